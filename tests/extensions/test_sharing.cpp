// Sharing on the desktop, on its own: which folders of the environment count, what reaches
// the helper programs, a picture saved once however often it is shared, and the mail's
// picture kept in the private cache folder past the game's end until a day has passed.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Recorders.h"
#include "TestRuntime.h"
#include "extensions/DesktopExtensions.h"
#include "extensions/Extensions.h"
#include "extensions/GoViral.h"
#include "platform/Bitmap.h"
#include "platform/system/Navigate.h"
#include "platform/system/Process.h"
#include "services/TempFolder.h"

namespace vimo {
namespace {

namespace fs = std::filesystem;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Sets a file's time to `secondsAgo` before now.
void age(const std::string& path, int secondsAgo) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
    return names;
}

// The share kit with xdg-open, xdg-email and xclip replaced by recorders on the PATH.
class SharingTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        recorders = std::make_unique<test::Recorders>(tmp.path() + "/bin",
                                                      std::vector<std::string>{"xdg-open", "xdg-email", "xclip"});
        path.reset();  // the next run's PATH saves the original, not the recorders'
        path = std::make_unique<test::ScopedEnv>("PATH", recorders->path().c_str());
        opener = std::make_shared<XdgOpenUrlOpener>();
        setUrlOpener(opener);
        launcher = std::make_shared<SpawningLauncher>();
        Extensions& ext = Extensions::current();
        ext.launcher = launcher;
        ext.pictureName = [this] { return name; };
    }
    static std::unique_ptr<BitmapData> picture(uint32_t colour) {
        return std::make_unique<BitmapData>(40, 80, true, colour);
    }
    // The WhatsApp button's share: the picture's path in the pictures folder.
    std::string share(const BitmapData& p) {
        GoViral kit;
        kit.shareGenericMessageWithImage("subject", "message", true, p, 400, 800);
        launcher->waitIdle();
        opener->waitIdle();
        auto calls = recorders->calls("xdg-open");
        return calls.empty() || calls.back().empty() ? "" : lastSaved();
    }
    // The mail button's: the attachment's path.
    std::string mail(const BitmapData& p) {
        GoViral kit;
        kit.showEmailComposerWithBitmap("subject", "", "body", false, p);
        launcher->waitIdle();
        auto calls = recorders->calls("xdg-email");
        return calls.empty() || calls.back().empty() ? "" : calls.back().back();
    }
    // The file named in the kit's last "saved to" log line.
    std::string lastSaved() const {
        const std::string mark = "GoViral: share picture saved to ";
        std::string found;
        for (const auto& l : log.lines())
            if (l.rfind(mark, 0) == 0) found = l.substr(mark.size());
        return found;
    }

    test::TempFolder tmp{"sharing"};
    std::unique_ptr<test::Recorders> recorders;
    std::unique_ptr<test::ScopedEnv> path;
    std::shared_ptr<XdgOpenUrlOpener> opener;
    std::shared_ptr<SpawningLauncher> launcher;
    std::string name = "vimo-best-42";
};

TEST_F(SharingTest, FoldersFromTheEnvironmentCountOnlyWhenAbsolute) {
    const std::string t = tmp.path(), home = t + "/home", config = t + "/config";
    tmp.write("home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    tmp.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    using Env = std::optional<std::string>;
    struct Case {
        const char* what;
        Env home, pictures, configHome, cacheHome;
        std::string wantPictures, wantCache;
    };
    const Case cases[] = {
        {"all absolute", home, t + "/pics", config, t + "/cache", t + "/pics", t + "/cache/vimo"},
        {"option-like pictures folder", home, "--help", config, t + "/cache", home + "/Fotos", t + "/cache/vimo"},
        {"relative pictures folder", home, "Pictures", std::nullopt, t + "/cache", home + "/Bilder",
         t + "/cache/vimo"},
        {"option-like config folder", home, std::nullopt, "-c", t + "/cache", home + "/Bilder", t + "/cache/vimo"},
        {"option-like cache folder", home, t + "/pics", config, "-x", t + "/pics", home + "/.cache/vimo"},
        {"relative cache folder", home, t + "/pics", config, "cache", t + "/pics", home + "/.cache/vimo"},
        {"nothing set but the home", t + "/bare", std::nullopt, std::nullopt, std::nullopt, t + "/bare/Pictures",
         t + "/bare/.cache/vimo"},
    };
    auto picturePtr = picture(0xFF3366CC);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto value = [](const Env& e) { return e ? e->c_str() : nullptr; };
        test::ScopedEnv h("HOME", value(c.home)), p("XDG_PICTURES_DIR", value(c.pictures)),
            cf("XDG_CONFIG_HOME", value(c.configHome)), ca("XDG_CACHE_HOME", value(c.cacheHome));
        EXPECT_EQ(defaultPicturesFolder(), c.wantPictures);
        EXPECT_EQ(defaultCacheFolder(), c.wantCache);

        Extensions& ext = Extensions::current();
        ext.picturesFolder.clear();
        ext.cacheFolder.clear();
        std::string saved = share(*picturePtr);
        EXPECT_EQ(recorders->calls("xdg-open").back(), std::vector<std::string>{c.wantPictures});
        EXPECT_EQ(saved, c.wantPictures + "/vimo-best-42.png");
        std::string attached = mail(*picturePtr);
        EXPECT_EQ(recorders->calls("xdg-email").back(),
                  (std::vector<std::string>{"--utf8", "--subject", "subject", "--body", "body", "--attach",
                                            c.wantCache + "/vimo-best-42.png"}));
        EXPECT_TRUE(fs::exists(attached));
    }

    // A home that reads as an option: the account's own home, never "-h/Pictures".
    const std::string nothing = t + "/nothing";
    test::ScopedEnv h("HOME", "-h"), p("XDG_PICTURES_DIR", nullptr), cf("XDG_CONFIG_HOME", nothing.c_str()),
        ca("XDG_CACHE_HOME", nullptr);
    const passwd* account = getpwuid(getuid());
    const std::string accountHome = account && account->pw_dir && account->pw_dir[0] == '/' ? account->pw_dir : "/tmp";
    EXPECT_EQ(defaultPicturesFolder(), accountHome + "/Pictures");
    EXPECT_EQ(defaultCacheFolder(), accountHome + "/.cache/vimo");
    // Whatever hands it a path, xdg-open never gets an option.
    size_t opened = recorders->calls("xdg-open").size();
    EXPECT_FALSE(opener->open("-h/Pictures"));
    EXPECT_FALSE(opener->open("--help"));
    opener->waitIdle();
    EXPECT_EQ(recorders->calls("xdg-open").size(), opened);
}

// Pressed again and again, a share saves its picture once; another picture of the same name
// (another language's caption, or a file of the player's) gets a name of its own beside it.
TEST_F(SharingTest, APictureIsSavedOnceAndADifferentOneBesideIt) {
    const std::string folder = tmp.path() + "/pics";
    Extensions::current().picturesFolder = folder;
    tmp.write("pics/vimo-best-7.png", "the player's own file");
    auto english = picture(0xFF33FFFF), german = picture(0xFFFF3333);
    struct Step {
        const BitmapData* picture;
        const char* name;
        const char* file;
    };
    const Step steps[] = {
        {english.get(), "vimo-best-42", "vimo-best-42.png"},   {english.get(), "vimo-best-42", "vimo-best-42.png"},
        {german.get(), "vimo-best-42", "vimo-best-42-2.png"},  {german.get(), "vimo-best-42", "vimo-best-42-2.png"},
        {english.get(), "vimo-best-42", "vimo-best-42.png"},   {english.get(), "vimo-best-7", "vimo-best-7-2.png"},
        {english.get(), "vimo-best-7", "vimo-best-7-2.png"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.name) + " -> " + s.file);
        name = s.name;
        EXPECT_EQ(share(*s.picture), folder + "/" + s.file);
    }
    EXPECT_EQ(filesIn(folder),
              (std::set<std::string>{"vimo-best-42.png", "vimo-best-42-2.png", "vimo-best-7.png", "vimo-best-7-2.png"}));
    EXPECT_EQ(contents(folder + "/vimo-best-7.png"), "the player's own file");
    const auto english42 = english->encodePng();
    EXPECT_EQ(contents(folder + "/vimo-best-42.png"), std::string(english42.begin(), english42.end()));
}

TEST_F(SharingTest, TheMailPictureOutlivesTheGameInAPrivateFolderUntilADayHasPassed) {
    const std::string cache = tmp.path() + "/cache/vimo";
    fs::create_directories(cache);
    fs::permissions(cache, fs::perms(0755));
    Extensions::current().cacheFolder = cache;
    auto pic = picture(0xFF33FFFF);
    const std::string attached = mail(*pic);
    EXPECT_EQ(attached, cache + "/vimo-best-42.png");
    EXPECT_EQ(modeOf(cache), 0700u);
    EXPECT_EQ(modeOf(attached), 0600u);

    // The game ends (and another starts): the picture stays for the mail program.
    newRun();
    EXPECT_TRUE(fs::exists(attached));

    // A later start clears the pictures older than a day, and only those.
    Extensions& ext = Extensions::current();
    ext.cacheFolder = cache;
    const std::string old = tmp.write("cache/vimo/vimo-best-3.png", "old"),
                      recent = tmp.write("cache/vimo/vimo-best-5.png", "recent"),
                      other = tmp.write("cache/vimo/notes.txt", "not ours to judge");
    age(old, 25 * 3600);
    age(recent, 23 * 3600);
    age(other, 48 * 3600);
    age(attached, 48 * 3600);
    // Mailed again, the same picture is the same file, and counts as new.
    ext.cacheFolder = cache;
    EXPECT_EQ(mail(*pic), attached);
    installDesktopExtensions();
    EXPECT_EQ(filesIn(cache), (std::set<std::string>{"vimo-best-42.png", "vimo-best-5.png", "notes.txt"}));

    // The same cache folder, made where none was: private from the start.
    const std::string fresh = tmp.path() + "/fresh/cache/vimo";
    ext.cacheFolder = fresh;
    EXPECT_EQ(mail(*pic), fresh + "/vimo-best-42.png");
    EXPECT_EQ(modeOf(fresh), 0700u);
    EXPECT_EQ(modeOf(tmp.path() + "/fresh/cache"), 0700u);
}

} // namespace
} // namespace vimo
