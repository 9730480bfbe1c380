#pragma once
// The extensions of one run: the kits this platform offers (the desktop's own, see
// DesktopExtensions.h, or stand-ins a test puts in; none until installed) and what the
// desktop kits work with. The runtime
// owns it, so every run, and every test, starts without kits and with fresh settings.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vimo {

class GameCenter;
class RateBox;
class GoViral;
class ProgramLauncher;
class ScoreDatabase;

class Extensions {
public:
    // The current runtime's.
    static Extensions& current();
    Extensions();
    ~Extensions();
    Extensions(const Extensions&) = delete;
    Extensions& operator=(const Extensions&) = delete;

    // ---- the kits of this run ----
    std::shared_ptr<GameCenter> gameCenter;
    bool gameCenterCreated = false;
    std::shared_ptr<RateBox> rateBox;
    std::shared_ptr<GoViral> goViral;
    bool goViralCreated = false;

    // ---- what the desktop kits work with ----
    std::string dataFolder;        // the score database's folder (default: defaultDataFolder())
    std::string picturesFolder;    // saved share pictures (default: defaultPicturesFolder())
    std::string cacheFolder;       // pictures handed to programs (default: defaultCacheFolder())
    std::function<int64_t()> wallClock;            // seconds since 1970 (default: the system's)
    std::function<std::string()> language;         // the game's language code at the moment
    std::function<std::string()> pictureName;      // name of a saved share picture, without ".png"
    std::shared_ptr<ProgramLauncher> launcher;     // default: real processes
    int busyTimeoutMs = 5000;                      // wait for another game's lock on the store
    bool waitForWork = true;                       // false in the window: never wait for the store

    int64_t now() const;
    std::string languageNow() const;
    std::string pictureNameNow() const;
    ProgramLauncher& programs();
    // The score store's thread, started on first use with the settings above.
    ScoreDatabase& database();
    // The cache folder, made on first use so that only this user can read it (mode 0700);
    // "" (logged) when it cannot be made so. Pictures there outlive the game, so a mail
    // program may read them after the game has ended.
    std::string shareCache();
    // Removes the pictures of the cache folder that are older than a day.
    void cleanShareCache();
    // Ends the score store's thread and closes its file: after this nothing of the kits is
    // left to write. Also done when the run ends.
    void finish();
    // The score store starts closing in the background; finish() waits for it.
    void windDown();

private:
    std::unique_ptr<ScoreDatabase> database_;
};

// VIMO_DATA_DIR, else $XDG_DATA_HOME/vimo (default ~/.local/share/vimo).
std::string defaultDataFolder();
// XDG_PICTURES_DIR (environment or user-dirs.dirs), else ~/Pictures.
std::string defaultPicturesFolder();
// $XDG_CACHE_HOME/vimo (default ~/.cache/vimo).
std::string defaultCacheFolder();

} // namespace vimo
