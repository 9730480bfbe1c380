// Bad files on disk and what becomes of each: the settings file, the catalogue and the
// art. Whatever the file, the game starts and reaches the title.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FilePermissions.h"
#include "ShellFixture.h"
#include "platform/net/Assets.h"
#include "shell/TextXML.h"

namespace vimo {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes so that binary settings compare exactly. A file that cannot be
// opened gives an empty string, because the stream yields no characters.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates missing parent folders first, so a case can plant a file under a folder the game has not
// made yet, such as the settings folder or art/title. Truncating means a second write replaces the
// earlier bytes instead of appending to them.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A minimal settings record holding a best score and language number 2, the number the language
// buttons pair with fragen_de.xml.
Value record(int best) {
    Value r = Value::object();
    r.set("spiel_score", Value::integer(best));
    r.set("sprache_nr", Value::integer(2));
    return r;
}

// AMF3 bytes as a string, so a case can cut them, compare them, or hand them to writeRawSettings.
std::string encoded(const Value& v) {
    std::vector<uint8_t> bytes = amf3::encode(v);
    return std::string(bytes.begin(), bytes.end());
}

// Each case gets its own documents folder and its own content root, whose parts link to
// the shipped content until a case takes a part to change it.
class BadFileTest : public test::ShellTest {
protected:
    // The shipped folder is made absolute so the symbolic links still resolve from inside the
    // temporary root. Only the parts named in the loop exist under the new root. The override then
    // points the game at this root instead of the shipped one.
    void SetUp() override {
        test::ShellTest::SetUp();
        shipped = fs::absolute(assetsDirectory());
        content = test::makeTempDir("vimo-content");
        for (const char* part : {"library", "art", "catalogues", "config", "sounds"})
            fs::create_directory_symlink(shipped / part, content / part);
        setAssetsDirectoryOverride(content.string());
    }
    // remove_all deletes the symbolic links without following them, so the shipped content is
    // never touched. The error_code overload keeps a failed removal from throwing inside the
    // teardown.
    void TearDown() override {
        setAssetsDirectoryOverride(std::nullopt);
        test::ShellTest::TearDown();
        std::error_code ec;
        fs::remove_all(content, ec);
    }

    // This case's own copy of a part of the content.
    fs::path ownPart(const std::string& part) {
        // fs::remove on the link deletes only the link. The recursive copy then gives the case
        // real files it can change without changing the shipped ones.
        fs::path p = content / part;
        fs::remove(p);
        fs::copy(shipped / part, p, fs::copy_options::recursive);
        return p;
    }
    fs::path settings() const { return settingsPath(); }
    // The place a damaged settings file is moved to: the settings path with ".damaged" appended,
    // which the log names as sprache.dat.damaged.
    fs::path damaged() const { return settingsPath() + ".damaged"; }
    // Turning brain on and calling brain_einstellungen makes the game write its settings. The
    // cases check afterwards whether "brain" reached the file or the file was left as it was.
    void save(Main& m) {
        m.brain = true;
        m.brain_einstellungen();
    }
    // The values a start holds when no settings could be used.
    void expectDefaults(const Main& m) {
        EXPECT_EQ(m.best_score, 0);
        EXPECT_TRUE(m.hg_sound_an);
        EXPECT_EQ(m.schrift, 2);
        EXPECT_EQ(m.land_name, "de");
    }
    // A failed catalogue load leaves the game not ready, with no accessor, and keeps the loading
    // clip on screen.
    void expectCatalogueFailed(const Main& m) {
        EXPECT_FALSE(m.xml_spielbereit);
        EXPECT_EQ(m.textXML, nullptr);
        EXPECT_TRUE(m.ladeclip->visible());
    }
    // A damaged file went aside whole; the defaults took its place.
    void expectMovedAside(const Main& m, const std::string& original) {
        // The third check shows that a fresh record with the default font setting of 2 was written
        // where the damaged file had been.
        expectDefaults(m);
        EXPECT_EQ(bytesOf(damaged()), original);
        EXPECT_EQ(readSettings().get("schrift").toInt(), 2);
    }

    fs::path shipped, content;
    std::string planted;  // what a case put on disk, to compare with afterwards
};

// One entry of the table below. plant runs before the game starts. Every fragment in logSays must
// appear somewhere in that case's log. outcome runs after one second of play. With reloadsLibrary
// set, the symbol library is rebuilt from the planted art before the start.
struct BadFile {
    const char* name;
    std::function<void()> plant;
    std::vector<std::string> logSays;
    std::function<void(Main&, const LogCapture&)> outcome;
    bool permissionsBind = false;  // run as a player would, without root's powers over files
    bool reloadsLibrary = false;
};

TEST_F(BadFileTest, EveryBadFileHasItsOutcome) {
    // The first half of an encoded record. Integer division rounds an odd size down, so the cut
    // always lands inside the data.
    const std::string half = encoded(record(9)).substr(0, encoded(record(9)).size() / 2);
    // An element opening that is left unclosed, carrying 100,000 distinct attributes a0 to a99999.
    // Each case that uses it closes the element itself with "/>".
    const std::string manyAttributes = [] {
        std::string s = "  <extra";
        for (int i = 0; i < 100000; ++i) s += " a" + std::to_string(i) + "=\"x\"";
        return s;
    }();
    int held = -1;  // a descriptor the case holds a lock with, as a running game's save does
    // Replaces the German catalogue in this case's own copy of the catalogues folder.
    auto plantCatalogue = [this](const std::string& text) { writeFile(ownPart("catalogues") / "fragen_de.xml", text); };
    // Inserts the extra text before the last "</fragen>", so the whole shipped catalogue stays
    // intact around it.
    auto shippedCatalogueWith = [this](const std::string& extra) {
        std::string text = bytesOf(shipped / "catalogues" / "fragen_de.xml");
        return text.insert(text.rfind("</fragen>"), extra + "\n");
    };

    const std::vector<BadFile> cases = {
        {"settings file is a FIFO",
         [this] {
             // The settings folder may not exist yet. A failed ASSERT here returns only from this
             // lambda.
             fs::create_directories(settings().parent_path());
             ASSERT_EQ(mkfifo(settings().c_str(), 0644), 0);
         },
         {"not a regular file", "Settings stay in memory for this run"},
         [this](Main& m, const LogCapture& log) {
             expectDefaults(m);
             // Saving while the path is not a regular file must not replace the FIFO. It must also
             // not stop the start.
             save(m);
             EXPECT_TRUE(m.brain);
             EXPECT_TRUE(log.contains("could not be read and is not written"));
             EXPECT_TRUE(fs::is_fifo(settings()));
         }},
        {"settings file is a folder", [this] { fs::create_directories(settings() / "inside"); },
         {"not a regular file", "Settings stay in memory for this run"},
         [this](Main& m, const LogCapture&) {
             save(m);
             EXPECT_TRUE(fs::is_directory(settings() / "inside"));
         }},
        {"settings file cannot be read",
         [this] {
             // A real record is written first, then all permission bits are removed. The game may
             // read nothing, and planted keeps the bytes for a later comparison.
             writeSettings(record(37));
             planted = bytesOf(settings());
             fs::permissions(settings(), fs::perms::none);
         },
         {"Permission denied", "Settings stay in memory for this run"},
         [this](Main& m, const LogCapture&) {
             expectDefaults(m);
             save(m);
             EXPECT_TRUE(m.brain);
             // The mode the case set stays as it was. Read access is granted again only so the
             // test can read the file back.
             EXPECT_EQ(fs::status(settings()).permissions(), fs::perms::none);
             fs::permissions(settings(), fs::perms::owner_read);
             EXPECT_EQ(bytesOf(settings()), planted);  // the best score of 37 is still there
             // A file that cannot be read is not treated as damaged, so nothing is moved aside.
             EXPECT_FALSE(fs::exists(damaged()));
         },
         true},
        {"settings file is empty", [this] { writeRawSettings(planted = ""); },
         {"does not decode", "moved to", "sprache.dat.damaged"},
         [this](Main& m, const LogCapture&) { expectMovedAside(m, planted); }},
        {"settings file is cut short", [&] { writeRawSettings(planted = half); }, {"sprache.dat.damaged"},
         [this](Main& m, const LogCapture&) { expectMovedAside(m, planted); }},
        {"settings file is not AMF3", [this] { writeRawSettings(planted = "hello world"); }, {"sprache.dat.damaged"},
         [this](Main& m, const LogCapture&) { expectMovedAside(m, planted); }},
        {"settings file holds a number", [this] { writeRawSettings(planted = std::string("\x04\x05", 2)); },
         {"holds no record", "sprache.dat.damaged"},
         [this](Main& m, const LogCapture&) { expectMovedAside(m, planted); }},
        {"damaged copy of an earlier start",
         [this] {
             // An older damaged copy is already there. Because expectMovedAside compares against
             // the newer bytes, the newer damage must replace it.
             writeFile(damaged(), "older damage");
             writeRawSettings(planted = "newer damage");
         },
         {"sprache.dat.damaged"}, [this](Main& m, const LogCapture&) { expectMovedAside(m, planted); }},
        {"record with sealed traits",
         [this] {
             // A record whose two members are sealed traits rather than dynamic members. Language
             // number 3 should read as "ru".
             Value sealed = Value::typedObject("", {"spiel_score", "sprache_nr"}, false);
             sealed.set("spiel_score", Value::integer(7));
             sealed.set("sprache_nr", Value::integer(3));
             writeRawSettings(encoded(sealed));
         },
         {},
         [this](Main& m, const LogCapture& log) {
             EXPECT_EQ(m.best_score, 7);
             EXPECT_EQ(m.land_name, "ru");
             save(m);
             // The saved record is written back as a dynamic object with no sealed members. That
             // is why members the sealed record lacked, such as brain and swipe, could be added to
             // it.
             Value back = readSettings();
             EXPECT_EQ(back.get("spiel_score").toInt(), 7);
             EXPECT_TRUE(back.get("brain").toBoolean());
             EXPECT_FALSE(back.get("swipe").isNullish());
             EXPECT_TRUE(back.objectData()->dynamic);
             EXPECT_TRUE(back.objectData()->sealed.empty());
             EXPECT_FALSE(log.contains("cannot add member"));
         }},
        {"settings file of mode 0600",
         [this] {
             // A stricter mode than the 0644 used elsewhere. The outcome shows that a save keeps
             // it.
             writeSettings(record(4));
             fs::permissions(settings(), fs::perms(0600));
         },
         {},
         [this](Main& m, const LogCapture&) {
             save(m);
             EXPECT_EQ(m.best_score, 4);
             EXPECT_EQ(fs::status(settings()).permissions(), fs::perms(0600));
         }},
        {"temporary files of a killed save",
         [this] {
             // Only the names with exactly six characters after ".sprache.dat." count as leftovers
             // of an interrupted save: k9Xq2Z and AAAAAA. "keep" is four characters, ".bak" adds a
             // suffix, one name lacks the leading dot, and Dir123 is a folder. All of these are
             // expected to stay.
             writeSettings(record(5));
             fs::path folder = settings().parent_path();
             for (const char* name : {".sprache.dat.k9Xq2Z", ".sprache.dat.AAAAAA", ".sprache.dat.keep",
                                      ".sprache.dat.k9Xq2Z.bak", "sprache.dat.k9Xq2Z"})
                 writeFile(folder / name, "partial");
             fs::create_directories(folder / ".sprache.dat.Dir123");
         },
         {"left by an interrupted save"},
         [this](Main& m, const LogCapture&) {
             EXPECT_EQ(m.best_score, 5);
             fs::path folder = settings().parent_path();
             EXPECT_FALSE(fs::exists(folder / ".sprache.dat.k9Xq2Z"));
             EXPECT_FALSE(fs::exists(folder / ".sprache.dat.AAAAAA"));
             for (const char* kept :
                  {".sprache.dat.keep", ".sprache.dat.k9Xq2Z.bak", "sprache.dat.k9Xq2Z", ".sprache.dat.Dir123"})
                 EXPECT_TRUE(fs::exists(folder / kept)) << kept;
         }},
        {"temporary file of a save another running game is making",
         [&] {
             writeSettings(record(6));
             fs::path folder = settings().parent_path();
             writeFile(folder / ".sprache.dat.Lk3d9Q", "being written");
             writeFile(folder / ".sprache.dat.Zz0000", "partial");
             // Read-only access is enough for flock. The exclusive lock on this one file marks it
             // as being written, while the unlocked Zz0000 beside it counts as a leftover and is
             // removed.
             held = ::open((folder / ".sprache.dat.Lk3d9Q").c_str(), O_RDONLY | O_CLOEXEC);
             ASSERT_GE(held, 0);
             ASSERT_EQ(::flock(held, LOCK_EX), 0);
         },
         {"sprache.dat.Lk3d9Q is being written by another running game; left alone"},
         [&](Main& m, const LogCapture&) {
             fs::path folder = settings().parent_path();
             EXPECT_TRUE(fs::exists(folder / ".sprache.dat.Lk3d9Q"));
             EXPECT_FALSE(fs::exists(folder / ".sprache.dat.Zz0000"));
             EXPECT_EQ(m.best_score, 6);
             save(m);  // this game's own saves go on beside it
             EXPECT_TRUE(readSettings().get("brain").toBoolean());
             ::close(held);
         }},
        {"catalogue is empty", [&] { plantCatalogue(""); }, {"No root element"},
         [this](Main& m, const LogCapture&) { expectCatalogueFailed(m); }},
        {"catalogue is white space", [&] { plantCatalogue("  \n\t\n"); }, {"No root element"},
         [this](Main& m, const LogCapture&) { expectCatalogueFailed(m); }},
        {"catalogue holds only comments", [&] { plantCatalogue("<?xml version=\"1.0\"?>\n<!-- fragen -->\n"); },
         {"No root element"}, [this](Main& m, const LogCapture&) { expectCatalogueFailed(m); }},
        {"catalogue element with 100,000 attributes", [&] { plantCatalogue(shippedCatalogueWith(manyAttributes + "/>")); },
         {},
         [](Main& m, const LogCapture&) {
             ASSERT_TRUE(m.xml_spielbereit);
             EXPECT_EQ(m.textXML->getDaten("texte", "anzahl_fragen"), "24");
         }},
        {"catalogue element with 100,000 attributes, one twice",
         [&] { plantCatalogue(shippedCatalogueWith(manyAttributes + " a4711=\"y\"/>")); }, {"Duplicate attribute"},
         [this](Main& m, const LogCapture&) { expectCatalogueFailed(m); }},
        {"catalogue is a FIFO",
         [this] {
             // The copied file is removed first, because mkfifo fails on a path that already
             // exists.
             fs::path file = ownPart("catalogues") / "fragen_de.xml";
             fs::remove(file);
             ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
         },
         {"Stream Error"}, [this](Main& m, const LogCapture&) { expectCatalogueFailed(m); }},
        {"art with a DOCTYPE and an entity loop",
         [this] {
             // Two entities defined in terms of each other. The art loader is expected to refuse
             // the file for its DOCTYPE alone, while the catalogue still becomes ready.
             writeFile(ownPart("art") / "title" / "logo.svg",
                       "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><text>&a;</text></svg>\n");
         },
         {"broken SVG 'title/logo.svg': has a DOCTYPE"},
         [](Main& m, const LogCapture&) { EXPECT_TRUE(m.xml_spielbereit); }, false, true},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh run. The log capture is opened before planting, so lines
        // written while planting are captured too.
        newRun();
        LogCapture caseLog;
        c.plant();
        // The library is reloaded before the permissions bind, so it reads the planted art with
        // the test's full rights.
        if (c.reloadsLibrary) {
            SymbolLibrary::global().clear();
            loadLibrary(defaultLibraryDir(), defaultArtDir(), SymbolLibrary::global());
        }
        // The bind lives only until the end of this case. A failed ASSERT here ends the whole
        // test, including the cases after it.
        std::optional<test::FilePermissionsBind> permissions;
        if (c.permissionsBind) {
            permissions.emplace();
            ASSERT_TRUE(permissions->binding());
        }
        Main& m = start();
        // One second is enough for the start to reach the title in every case of the table.
        rt.advance(1);
        EXPECT_NE(m.titel_screen, nullptr);  // the game went on to the title
        for (const auto& line : c.logSays) EXPECT_TRUE(caseLog.contains(line)) << line;
        c.outcome(m, caseLog);
        if (c.reloadsLibrary) SymbolLibrary::global().clear();  // the next start loads the shipped art again
    }
}

} // namespace
} // namespace vimo
