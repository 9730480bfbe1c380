/*
 * Holds one run's kit settings and resolves them on demand: an empty folder or unset function
 * falls back to its default when first read, and the score store starts only in database(). The
 * cache folder is made private before pictures go in, and cleanShareCache judges age by now(), so
 * a test's wallClock decides which pictures are old.
 */
#include "extensions/Extensions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "extensions/ScoreDatabase.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/files/UserDirs.h"
#include "platform/system/Capabilities.h"
#include "platform/system/Process.h"

namespace vimo {

namespace fs = std::filesystem;

namespace {

// Share pictures in the cache folder are kept this long after their last use.
constexpr int64_t kSharePictureSeconds = 24 * 60 * 60;

// Makes `folder` and its missing parents with mode 0700, as the XDG base directories ask,
// and answers whether it is a folder of this user that no one else may enter.
bool makePrivateFolder(const std::string& folder, std::string& error) {
    // Each pass makes the prefix up to the next slash after the first character, so "/a/b" makes
    // "/a" and then "/a/b"; the last pass has npos, so substr takes the whole path.
    for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        std::string prefix = folder.substr(0, at);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + prefix + ": " + std::strerror(errno);
            return false;
        }
        if (at == std::string::npos) break;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = folder + " is not a folder";
        return false;
    }
    // A folder that already exists but is owned by someone else is refused, not reused.
    if (st.st_uid != ::getuid()) {
        error = folder + " belongs to another user";
        return false;
    }
    // chmod runs only when some group or other permission bit is set.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        error = "cannot make " + folder + " private: " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

Extensions& Extensions::current() { return Runtime::current().local<Extensions>(); }

Extensions::Extensions() = default;

Extensions::~Extensions() { finish(); }

void Extensions::finish() { database_.reset(); }

void Extensions::windDown() {
    if (database_) database_->windDown();
}

int64_t Extensions::now() const {
    if (wallClock) return wallClock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Extensions::languageNow() const { return language ? language() : Capabilities::language(); }

std::string Extensions::pictureNameNow() const { return pictureName ? pictureName() : "vimo-best"; }

ProgramLauncher& Extensions::programs() {
    if (!launcher) launcher = std::make_shared<SpawningLauncher>();
    return *launcher;
}

ScoreDatabase& Extensions::database() {
    // The store is built once with the settings of this moment, so later changes to dataFolder,
    // busyTimeoutMs or waitForWork take effect only after finish() drops it.
    if (!database_) {
        if (dataFolder.empty()) dataFolder = defaultDataFolder();
        database_ = std::make_unique<ScoreDatabase>(Runtime::current(), dataFolder, busyTimeoutMs, waitForWork);
    }
    return *database_;
}

std::string Extensions::shareCache() {
    if (cacheFolder.empty()) cacheFolder = defaultCacheFolder();
    std::string error;
    if (makePrivateFolder(cacheFolder, error)) return cacheFolder;
    trace("Share pictures: " + error);
    return "";
}

void Extensions::cleanShareCache() {
    if (cacheFolder.empty()) cacheFolder = defaultCacheFolder();
    std::error_code ec;
    fs::directory_iterator it(cacheFolder, ec);
    if (ec) return;  // none yet: nothing to clean
    // Example: now() = 100000 gives oldest = 13600, so a picture last changed at 13599 is removed
    // and one changed at 13600 stays.
    const int64_t oldest = now() - kSharePictureSeconds;
    std::vector<fs::path> old;
    // An error while iterating ends the scan, but the pictures already collected are still
    // removed.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path& p = it->path();
        struct stat st {};
        // lstat does not follow links, so a symbolic link ending in ".png" is not a regular file
        // here and is kept.
        if (p.extension() == ".png" && ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < oldest)
            old.push_back(p);
    }
    int removed = 0;
    // Only successful unlinks are counted; a failed removal is neither counted nor logged.
    for (const fs::path& p : old) removed += ::unlink(p.c_str()) == 0;
    if (removed) trace("Share pictures: removed " + std::to_string(removed) + " older than a day from " + cacheFolder);
}

std::string defaultDataFolder() {
    // An empty VIMO_DATA_DIR counts as unset.
    if (const char* dir = std::getenv("VIMO_DATA_DIR"); dir && *dir) return dir;
    return dataHome() + "/vimo";
}

std::string defaultPicturesFolder() { return userDirectory("XDG_PICTURES_DIR", "Pictures"); }

std::string defaultCacheFolder() { return cacheHome() + "/vimo"; }

} // namespace vimo
