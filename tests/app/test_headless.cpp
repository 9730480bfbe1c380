// The headless runner: scripts drive the app on the virtual clock and write screenshots.
#include <cairo.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <iterator>
#include <set>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "FilePermissions.h"
#include "shell/ShellFixture.h"
#include "app/App.h"
#include "app/Options.h"
#include "extensions/Extensions.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/render/Renderer.h"
#include "platform/Config.h"
#include "platform/net/Assets.h"
#include "platform/system/Navigate.h"
#include "platform/system/Process.h"
#include "services/GoViralExample.h"
#include "shell/Info.h"

namespace vimo {
namespace {

// Size and number of distinct colours of a PNG file.
struct PngInfo {
    // Pixel size, and distinct sampled pixel values capped at 64.
    int width = 0, height = 0, colours = 0;
};
// Loads the PNG with cairo and gives all zeros if loading fails. It samples every 7th pixel in
// both directions as 4-byte words and stops at 64 distinct values, so a one-colour image gives 1.
// Example: 640 x 1136 samples at most 92 x 163 points.
PngInfo inspectPng(const std::string& path) {
    PngInfo info;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        info.width = cairo_image_surface_get_width(s);
        info.height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        std::set<uint32_t> seen;
        for (int y = 0; y < info.height && seen.size() < 64; y += 7)
            for (int x = 0; x < info.width && seen.size() < 64; x += 7)
                seen.insert(*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4));
        info.colours = static_cast<int>(seen.size());
    }
    // The surface is destroyed whether or not loading succeeded.
    cairo_surface_destroy(s);
    return info;
}

class HeadlessTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder; the error_code keeps a failed removal from
    // throwing.
    void SetUp() override { dir = test::makeTempDir("vimo-headless"); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A headless run in this test's folders.
    Options headless(std::optional<std::string> language = std::nullopt) const {
        Options o;
        o.headless = true;
        o.documents = dir;
        o.data = dir + "/data";
        o.language = std::move(language);
        return o;
    }
    std::string dir;
};

TEST_F(HeadlessTest, DemoScriptTapsSwipesAndWritesAScreenshot) {
    Options o = headless();
    o.demo = true;
    App app(o);
    ASSERT_TRUE(app.start());
    std::ostringstream out;
    ScriptRunner runner(app.runtime(), app.renderer(), out);
    runner.setShotDirectory(dir);
    // The script lives in the source tree, found relative to VIMO_SOURCE_ASSETS.
    ASSERT_TRUE(runner.runFile(std::string(VIMO_SOURCE_ASSETS) + "/../tests/scripts/demo.txt")) << runner.error();
    EXPECT_NE(out.str().find("demo script"), std::string::npos);
    EXPECT_NE(out.str().find("tap_me"), std::string::npos);  // the tree names the demo's clips
    ASSERT_EQ(runner.shots().size(), 1u);
    PngInfo png = inspectPng(runner.shots()[0]);
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 1136);
    EXPECT_GT(png.colours, 8);  // not blank
}

TEST_F(HeadlessTest, ScriptErrorsNameTheLine) {
    Options o = headless();
    o.demo = true;
    App app(o);
    ASSERT_TRUE(app.start());
    std::ostringstream out;
    ScriptRunner runner(app.runtime(), app.renderer(), out);
    const std::pair<const char*, const char*> cases[] = {
        {"wait 1\nbogus 3\n", "test.txt:2: unknown command 'bogus'"},
        {"wait\n", "test.txt:1: wait needs SECONDS"},
        {"say ok\n\ntap\n", "test.txt:3: tap needs X Y or PATH"},
        {"tap nowhere.button\n", "test.txt:1: no object at 'nowhere.button'"},
        {"swipe 1 2 3 4\n", "test.txt:1: swipe needs X1 Y1 X2 Y2 SECONDS"},
        {"key\n", "test.txt:1: key needs escape, enter, space, a letter or a digit"},
        {"key f1\n", "test.txt:1: key needs escape, enter, space, a letter or a digit"},
        {"key escape now\n", "test.txt:1: key needs escape, enter, space, a letter or a digit"},
    };
    for (const auto& [script, message] : cases) {
        EXPECT_FALSE(runner.runText(script, "test.txt"));
        EXPECT_NE(runner.error().find(message), std::string::npos) << runner.error();
    }
}

TEST_F(HeadlessTest, TitleScreenshotsOnPhoneAndTablet) {
    // The phone profile is 640 pixels wide and the tablet 768. The 1.2 second wait comes before
    // the title shot.
    for (const char* profile : {"phone", "tablet"}) {
        SCOPED_TRACE(profile);
        Options o = headless("de");
        o.profile = profile;
        App app(o);
        ASSERT_TRUE(app.start());
        std::ostringstream out;
        ScriptRunner runner(app.runtime(), app.renderer(), out);
        runner.setShotDirectory(dir);
        // Lets scripts tap dotted paths such as titel_screen.share_btn by resolving them through
        // app.namedObject.
        runner.setPathResolver([&app](const std::string& n) { return app.namedObject(n); });
        ASSERT_TRUE(runner.runText("wait 1.2\nshot title.png\ntap titel_screen.share_btn\nwait 0.1\n", "t"))
            << runner.error();
        PngInfo png = inspectPng(dir + "/title.png");
        EXPECT_EQ(png.width, std::string(profile) == "phone" ? 640 : 768);
        EXPECT_GT(png.colours, 16);
        EXPECT_TRUE(app.main()->viral->visible());  // the share button opened the share menu
    }
}

// Start-up timing stops at the first frame that shows the title with its cover gone, and
// that frame is what the file holds.
TEST_F(HeadlessTest, TitleFrameIsTheFirstUncoveredTitleAndIsSavedAsIs) {
    // Parsing --title-frame alone must switch on headless.
    const char* args[] = {"vimo", "--title-frame", "t.ppm"};
    Options parsed;
    std::string error;
    ASSERT_TRUE(parseOptions(3, args, parsed, error)) << error;
    EXPECT_TRUE(parsed.headless);

    Options o = headless("de");
    o.titleFrame = dir + "/title.ppm";
    App app(o);
    ASSERT_TRUE(app.start());
    // The run ends by itself once the frame is written. It must take fewer than 120 frames, with
    // the title fully opaque and blende cleared.
    ASSERT_EQ(app.run(), 0);
    Main* main = app.main();
    ASSERT_TRUE(main->titel_screen);
    EXPECT_EQ(main->titel_screen->alpha(), 1);
    EXPECT_FALSE(main->blende);
    EXPECT_LT(app.runtime().frameCount(), 2 * 60u);

    // Reads the PPM header (magic, width, height, maxval) and the single whitespace byte after it.
    // The raw RGB triples follow.
    std::ifstream in(o.titleFrame, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, depth = 0;
    in >> magic >> w >> h >> depth;
    in.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 1136);
    EXPECT_EQ(depth, 255);
    std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(pixels.size(), size_t(w) * size_t(h) * 3);
    // Compares three points with the renderer's current pixels, so the file holds the last frame
    // drawn. Example: ARGB 0xFF112233 must appear as bytes 0x11, 0x22, 0x33.
    for (auto [x, y] : {std::pair{10, 10}, {320, 700}, {600, 1100}}) {
        uint32_t argb = app.renderer().pixelAt(x, y);
        size_t at = (size_t(y) * size_t(w) + size_t(x)) * 3;
        EXPECT_EQ(uint8_t(pixels[at]), (argb >> 16) & 0xFF) << x << "," << y;
        EXPECT_EQ(uint8_t(pixels[at + 1]), (argb >> 8) & 0xFF) << x << "," << y;
        EXPECT_EQ(uint8_t(pixels[at + 2]), argb & 0xFF) << x << "," << y;
    }
}

TEST_F(HeadlessTest, TapByPathRefusesWhatTheDeviceScreenDoesNotShow) {
    Options o = headless("de");
    o.profile = "phone";
    App app(o);
    ASSERT_TRUE(app.start());
    std::ostringstream out;
    ScriptRunner runner(app.runtime(), app.renderer(), out);
    runner.setPathResolver([&app](const std::string& n) { return app.namedObject(n); });
    ASSERT_TRUE(runner.runText("wait 1.2\n", "t")) << runner.error();
    // Below the 1136 pixels of the phone's screen: the centre of the button is off it.
    app.main()->titel_screen->getChildByName("share_btn")->setY(1200);
    EXPECT_FALSE(runner.runText("tap titel_screen.share_btn\n", "t.txt"));
    EXPECT_NE(runner.error().find("t.txt:1: 'titel_screen.share_btn' has its centre at ("), std::string::npos)
        << runner.error();
    EXPECT_NE(runner.error().find("outside the 640 x 1136 device screen"), std::string::npos) << runner.error();
    // The refused tap must not reach the button.
    EXPECT_FALSE(app.main()->viral->visible());  // nothing was pressed
}

// A headless run never starts a program for a link: it records and logs the address.
// The window run opens links with xdg-open and logs them the same way.
TEST_F(HeadlessTest, LinksAreRecordedHeadlessAndOpenedWithXdgOpenInAWindow) {
    // One capture spans both blocks.
    LogCapture log;
    {
        App app(headless("en"));
        ASSERT_TRUE(app.start());
        app.runtime().advance(1.0);
        app.main()->play_info();
        app.runtime().advance(1.0);
        auto* info = dynamic_cast<Info*>(app.main()->info_screen.get());
        ASSERT_NE(info, nullptr);
        info->start_y = info->end_y = 0;
        info->mouse_up("web_btn");
        auto* recorder = dynamic_cast<RecordingUrlOpener*>(&urlOpener());
        ASSERT_NE(recorder, nullptr);
        ASSERT_EQ(recorder->opened.size(), 1u);
        // The recorded address is the config's maker_web_site value, and it must also appear in
        // the log.
        EXPECT_EQ(recorder->opened[0], Config::global().get("maker_web_site"));
        EXPECT_TRUE(log.contains("navigateToURL: recording (not opened) " + recorder->opened[0]));
    }
    {
        // A windowed, muted start; only the kind of URL opener is checked, and no link is opened.
        Options o = headless("en");
        o.headless = false;
        o.mute = true;
        App app(o);
        ASSERT_TRUE(app.start());
        EXPECT_NE(dynamic_cast<XdgOpenUrlOpener*>(&urlOpener()), nullptr);
    }
}

// The share menu of a headless run: the browser and the folder addresses are recorded and
// logged like every link, and mail and clipboard go to a recording launcher.
TEST_F(HeadlessTest, SharingHeadlessStartsNoProgram) {
    LogCapture log;
    App app(headless("en"));
    // Set before start so that anything sharing writes lands inside the test folder.
    Extensions& ext = app.runtime().local<Extensions>();
    ext.picturesFolder = dir + "/pictures";
    ext.cacheFolder = dir + "/cache";
    ASSERT_TRUE(app.start());
    std::ostringstream out;
    ScriptRunner runner(app.runtime(), app.renderer(), out);
    runner.setPathResolver([&app](const std::string& n) { return app.namedObject(n); });
    // Opens the share menu, then taps three share targets, each followed by a short wait.
    ASSERT_TRUE(runner.runText("wait 1.5\ntap titel_screen.share_btn\nwait 0.1\n"
                               "tap viral.twitter\nwait 0.1\ntap viral.whatsapp\nwait 0.1\n"
                               "tap viral.email\nwait 0.1\n",
                               "t"))
        << runner.error();

    auto* recorder = dynamic_cast<RecordingUrlOpener*>(&urlOpener());
    ASSERT_NE(recorder, nullptr);
    // Exactly two addresses are recorded: a Twitter intent URL and the pictures folder.
    ASSERT_EQ(recorder->opened.size(), 2u);
    EXPECT_EQ(recorder->opened[0].rfind("https://twitter.com/intent/tweet?text=", 0), 0u) << recorder->opened[0];
    EXPECT_EQ(recorder->opened[1], ext.picturesFolder);
    for (const auto& address : recorder->opened)
        EXPECT_TRUE(log.contains("GoViral: recording (not opened) " + address)) << address;
    // Whatever helper programs this machine has, the run only wrote down how it would start them.
    auto* launcher = dynamic_cast<RecordingLauncher*>(ext.launcher.get());
    ASSERT_NE(launcher, nullptr);
    // Passes with no launcher calls at all. Each call made must be a mail or clipboard helper and
    // must be logged as not started.
    for (const auto& call : launcher->calls) {
        ASSERT_FALSE(call.argv.empty());
        EXPECT_TRUE(call.argv[0] == "xdg-email" || call.argv[0] == "xclip" || call.argv[0] == "xsel" ||
                    call.argv[0] == "wl-copy")
            << call.argv[0];
        EXPECT_TRUE(log.contains(call.argv[0] + ": recording (not started)"));
    }
}

// The shell's symbol library missing or broken: the game still starts and runs (without its
// title artwork), and one log line names the file and what is wrong with it.
TEST_F(HeadlessTest, AMissingOrBrokenShellLibraryIsNamedInOneLine) {
    namespace fs = std::filesystem;
    // Absolute, so the symlinks made from the temporary content folder resolve.
    const fs::path shipped = fs::absolute(assetsDirectory());
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;  // given the shell library's path
        std::string says;
        // Only the unreadable case needs root's file capabilities dropped; otherwise root could
        // read a file with no permissions.
        bool permissionsBind = false;
    };
    auto write = [](const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; };
    // Each case plants one fault into the copied shell.xml and names the text the single log line
    // must contain.
    const std::vector<Case> cases = {
        {"missing", [](const fs::path& p) { fs::remove(p); }, "shell.xml: missing from "},
        {"a folder", [](const fs::path& p) { fs::remove(p), fs::create_directory(p); }, "shell.xml: a folder; skipped"},
        {"a FIFO", [](const fs::path& p) { fs::remove(p), ::mkfifo(p.c_str(), 0644); },
         "shell.xml: not a regular file; skipped"},
        {"unreadable", [](const fs::path& p) { fs::permissions(p, fs::perms::none); },
         "shell.xml: cannot be read (Permission denied); file skipped", true},
        {"empty", [&](const fs::path& p) { write(p, ""); },
         "shell.xml:1: XML error: No document element found (column 1, byte 0); file skipped"},
        {"cut short", [&](const fs::path& p) { write(p, "<library>\n  <symbol name=\"Titel\" frames=\"3\">\n"); },
         "shell.xml:2: XML error: Start-end tags mismatch (column 35, byte 44); file skipped"},
        {"another root", [&](const fs::path& p) { write(p, "<?xml version=\"1.0\"?>\n<symbols/>\n"); },
         "shell.xml:2: root element is <symbols>, not <library>; file skipped"},
        {"no symbols", [&](const fs::path& p) { write(p, "<library>\n</library>\n"); }, "shell.xml:1: holds no <symbol>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh content folder. Art, catalogues, config and sounds are linked to
        // the shipped ones, and only the library is copied, so only the copy is altered.
        const fs::path content = test::makeTempDir("vimo-content");
        for (const char* part : {"art", "catalogues", "config", "sounds"})
            fs::create_directory_symlink(shipped / part, content / part);
        fs::copy(shipped / "library", content / "library", fs::copy_options::recursive);
        c.plant(content / "library" / "shell.xml");
        Options o = headless("en");
        o.assets = content.string();
        LogCapture log;
        {
            // The capabilities stay dropped through construction and start and come back before
            // the run advances.
            std::optional<test::FilePermissionsBind> permissions;
            if (c.permissionsBind) {
                permissions.emplace();
                ASSERT_TRUE(permissions->binding());
            }
            App app(o);
            ASSERT_TRUE(app.start());
            permissions.reset();
            app.runtime().advance(1.5);
            ASSERT_NE(app.main(), nullptr);
            EXPECT_TRUE(app.main()->xml_spielbereit);  // the game goes on without the artwork
            EXPECT_NE(app.main()->titel_screen, nullptr);
        }
        // Exactly one "Library: " line may name shell.xml in each case.
        std::vector<std::string> naming;
        for (const auto& l : log.lines())
            if (l.rfind("Library: ", 0) == 0 && l.find("shell.xml") != std::string::npos) naming.push_back(l);
        EXPECT_EQ(naming.size(), 1u) << ::testing::PrintToString(naming);
        for (const auto& line : naming) EXPECT_NE(line.find(c.says), std::string::npos) << line;
        std::error_code ec;
        // Gives the file owner rights back before removal; errors are ignored.
        fs::permissions(content / "library" / "shell.xml", fs::perms::owner_all, ec);
        fs::remove_all(content, ec);
    }
}

// Frames as the window draws them, from the command line: every frame drawn and timed, and the
// redraw of what changed showing the very pixels of whole redraws at every screenshot (taken
// mid-fade, mid-scroll and while a card pops up).
TEST_F(HeadlessTest, EveryFrameDrawnIsTimedAndRedrawingWhatChangedShowsWhatWholeRedrawsShow) {
    // An unknown --redraw value and a --frame-times with no value must both fail, and the error
    // must name the option. A null third argument means argc is 2.
    const char* bad[][3] = {{"vimo", "--redraw", "sideways"}, {"vimo", "--frame-times", nullptr}};
    for (auto& args : bad) {
        Options parsed;
        std::string error;
        EXPECT_FALSE(parseOptions(args[2] ? 3 : 2, args, parsed, error)) << args[1];
        EXPECT_NE(error.find(args[1]), std::string::npos) << error;
    }
    // Shots are taken on the title, mid-fade after the info tap, right after the swipe, and while
    // a card pops up. The say lines become "# " notes in the times file.
    auto session = [](const std::string& folder) {
        return "wait 1.4\nshot " + folder + "/title.png\nsay to info\ntap titel_screen.info_btn\nwait 0.55\nshot " +
               folder + "/fade.png\nwait 0.9\nswipe 320 900 320 300 0.2\nshot " + folder +
               "/scroll.png\nwait 0.8\nsay to the quiz\ntap info_screen.back_btn\nwait 1.5\n"
               "tap titel_screen.play_btn\nwait 1.5\ntap spiel_screen.startmeldung_mc\nwait 1\n"
               "tap spiel_screen.wahr_btn\nwait 0.5\nshot " + folder + "/card.png\n";
    };
    const char* shots[] = {"title.png", "fade.png", "scroll.png", "card.png"};
    struct Run {
        std::string folder;
        uint64_t frames = 0;
    };
    // Both runs draw every frame with seed 3 and differ only in the redraw mode. Each writes to
    // its own folder.
    auto play = [&](const std::string& redraw) {
        Run r{dir + "/" + redraw};
        std::filesystem::create_directories(r.folder);
        const std::string script = r.folder + "/session.txt", times = r.folder + "/times.txt";
        std::ofstream(script) << session(r.folder);
        const char* args[] = {"vimo", "--headless", "--draw-all-frames", "--seed", "3", "--redraw", redraw.c_str(),
                              "--frame-times", times.c_str(), "--script", script.c_str()};
        Options o = headless("de");
        std::string error;
        // Parsed on top of headless("de"), so the command line adds to those options.
        EXPECT_TRUE(parseOptions(int(std::size(args)), args, o, error)) << error;
        o.documents = r.folder;
        o.data = r.folder + "/data";
        App app(o);
        EXPECT_TRUE(app.start());
        EXPECT_EQ(app.run(), 0);
        r.frames = app.runtime().frameCount();
        return r;
    };
    Run changed = play("changed"), whole = play("whole");
    ASSERT_EQ(changed.frames, whole.frames);

    // One line per frame, what the script said in its place.
    std::ifstream times(changed.folder + "/times.txt");
    std::vector<std::string> notes;
    uint64_t lines = 0;
    // Lines starting "# " are notes. Every other line holds the frame's draw time and its whole
    // time, with whole >= draw, and there is one such line per frame.
    for (std::string line; std::getline(times, line);) {
        if (line.rfind("# ", 0) == 0) {
            notes.push_back(line.substr(2));
            continue;
        }
        std::istringstream in(line);
        double draw = -1, all = -1;
        ASSERT_TRUE(in >> draw >> all) << line;
        EXPECT_GE(draw, 0);
        EXPECT_GE(all, draw) << line;
        ++lines;
    }
    EXPECT_EQ(lines, changed.frames);
    EXPECT_EQ(notes, (std::vector<std::string>{"to info", "to the quiz"}));

    // Takes the surface's raw bytes (height x stride) for an exact comparison, or an empty string
    // if loading fails.
    auto pixels = [](const std::string& path) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        std::string bytes;
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            int h = cairo_image_surface_get_height(s), stride = cairo_image_surface_get_stride(s);
            bytes.assign(reinterpret_cast<const char*>(cairo_image_surface_get_data(s)), size_t(h) * size_t(stride));
        }
        cairo_surface_destroy(s);
        return bytes;
    };
    for (const char* shot : shots) {
        std::string a = pixels(changed.folder + "/" + shot), b = pixels(whole.folder + "/" + shot);
        ASSERT_FALSE(a.empty()) << shot;
        EXPECT_TRUE(a == b) << shot << ": the redraw of what changed differs from whole redraws";
    }
}

// A run at the window's pace takes the game's time on the wall clock, and it draws the very
// frames a run going as fast as it can draws.
TEST_F(HeadlessTest, ARunAtTheWindowsPaceTakesItsTimeAndDrawsTheSameFrames) {
    // The nullptr at the end of args is replaced by the shot path. --real-time must also switch on
    // drawAllFrames.
    auto run = [&](bool realTime, const std::string& name) {
        std::vector<const char*> args = {"vimo", "--headless", "--seed", "3", "--seconds", "0.5", "--shot", nullptr};
        const std::string shot = dir + "/" + name + ".png";
        args.back() = shot.c_str();
        if (realTime) args.push_back("--real-time");
        Options o = headless("de");
        std::string error;
        EXPECT_TRUE(parseOptions(int(args.size()), args.data(), o, error)) << error;
        EXPECT_EQ(o.realTime, realTime);
        EXPECT_EQ(o.drawAllFrames, realTime);
        o.documents = dir + "/" + name;
        o.data = dir + "/" + name + "/data";
        App app(o);
        EXPECT_TRUE(app.start());
        auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(app.run(), 0);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        return std::make_pair(seconds, shot);
    };
    auto [fastSeconds, fast] = run(false, "fast");
    auto [pacedSeconds, paced] = run(true, "paced");
    (void)fastSeconds;
    // Thirty frames a sixtieth of a second apart; only a lower bound holds on a busy machine.
    EXPECT_GE(pacedSeconds, 0.45);
    std::ifstream a(fast, std::ios::binary), b(paced, std::ios::binary);
    std::string fastBytes((std::istreambuf_iterator<char>(a)), {}), pacedBytes((std::istreambuf_iterator<char>(b)), {});
    ASSERT_FALSE(fastBytes.empty());
    // The two screenshot files must match byte for byte.
    EXPECT_TRUE(fastBytes == pacedBytes) << "the paced run shows another picture";
}

} // namespace
} // namespace vimo
