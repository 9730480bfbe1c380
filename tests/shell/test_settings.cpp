// The settings store: stored records with missing or unknown members, broken files,
// saves after the file vanished, and Main's save wrappers.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ShellFixture.h"
#include "shell/Save_Settings.h"

// The process environment, passed on to the spawned game.
extern char** environ;

namespace vimo {
namespace {

using SettingsTest = test::ShellTest;

// Builds an object Value with the given members, the shape of a stored settings record.
Value record(std::initializer_list<std::pair<const char*, Value>> members) {
    Value r = Value::object();
    for (const auto& [k, v] : members) r.set(k, v);
    return r;
}

TEST_F(SettingsTest, StoredRecordsAreReadAndCompleted) {
    struct Case {
        const char* what;
        Value stored;
        int best, kids, schrift;
        double language;
        bool music, effects, swipe, brain;
        const char* code;
    };
    // Members not stored come out 0 or false; a missing or null language takes the system
    // language, 2 ("de") here. The code follows the number: 2 de, 3 ru, 4 tr, and 7 gives en while
    // the number stays 7. Strings convert: " 42 " gives 42, "2a" gives 0.
    const Case cases[] = {
        {"full", record({{"spiel_score", Value::integer(12)}, {"hg_sound_an", Value::boolean(true)},
                         {"sound_fx_an", Value::boolean(false)}, {"kidsmode", Value::integer(2)},
                         {"schrift", Value::integer(1)}, {"sprache_nr", Value::integer(4)},
                         {"swipe", Value::boolean(true)}, {"brain", Value::boolean(true)}}),
         12, 2, 1, 4, true, false, true, true, "tr"},
        {"no sound switches, no font", record({{"spiel_score", Value::integer(3)}, {"sprache_nr", Value::integer(3)}}),
         3, 0, 0, 3, false, false, false, false, "ru"},
        {"no language: system language", record({{"spiel_score", Value::integer(1)}}), 1, 0, 0, 2, false, false,
         false, false, "de"},
        {"language 7 stays 7, code en", record({{"sprache_nr", Value::integer(7)}}), 0, 0, 0, 7, false, false, false,
         false, "en"},
        {"null members", record({{"sprache_nr", Value::null()}, {"swipe", Value::null()}}), 0, 0, 0, 2, false, false,
         false, false, "de"},
        {"strings convert", record({{"spiel_score", Value::string(" 42 ")}, {"kidsmode", Value::string("2a")}}), 42, 0,
         0, 2, false, false, false, false, "de"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newRun();
        writeSettings(c.stored);
        Main& m = start();
        EXPECT_EQ(m.best_score, c.best);
        EXPECT_EQ(m.kidsmode, c.kids);
        EXPECT_EQ(m.schrift, c.schrift);
        EXPECT_EQ(m.sprache_nr, c.language);
        EXPECT_EQ(m.hg_sound_an, c.music);
        EXPECT_EQ(m.sound_fx_an, c.effects);
        EXPECT_EQ(m.swipe, c.swipe);
        EXPECT_EQ(m.brain, c.brain);
        EXPECT_EQ(m.land_name, c.code);
        // The start rewrote the file with sprache_nr and swipe filled in.
        Value back = readSettings();
        // The rewritten file holds the final language number and a non-null swipe, even where the
        // stored record had neither.
        EXPECT_EQ(back.get("sprache_nr").toInt(), int(c.language));
        EXPECT_FALSE(back.get("swipe").isNullish());
    }
}

TEST_F(SettingsTest, UnknownMembersSurviveSaves) {
    // Members the game has no field for, an array and a fractional number, must come through a
    // save unchanged beside the members it writes.
    Value stored = record({{"spiel_score", Value::integer(5)}, {"sprache_nr", Value::integer(1)}});
    Value extra = Value::array();
    extra.push(Value::string("keep"));
    stored.set("from_elsewhere", extra);
    stored.set("ratio", Value::number(0.5));
    writeSettings(stored);
    Main& m = start();
    m.brain = true;
    m.brain_einstellungen();
    Value back = readSettings();
    EXPECT_TRUE(back.get("brain").toBoolean());
    EXPECT_EQ(back.get("from_elsewhere").at(0).stringValue(), "keep");
    EXPECT_DOUBLE_EQ(back.get("ratio").numberValue(), 0.5);
    EXPECT_EQ(back.get("spiel_score").toInt(), 5);
}

TEST_F(SettingsTest, BrokenFilesFallBackToDefaultsAndStartupGoesOn) {
    std::vector<uint8_t> good = amf3::encode(record({{"spiel_score", Value::integer(9)}}));
    // Half of a valid encoding, an empty file, plain text and two short byte strings each must
    // give the default record instead of stopping the start.
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", std::string(good.begin(), good.begin() + good.size() / 2)},
        {"empty", std::string()},
        {"not amf", std::string("hello world")},
        {"null", std::string("\x01", 1)},
        {"a number", std::string("\x04\x05", 2)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        newRun();
        writeRawSettings(bytes);
        Main& m = start();
        // These defaults differ from a readable record without these members, which gives music
        // off and schrift 0.
        EXPECT_EQ(m.best_score, 0);
        EXPECT_TRUE(m.hg_sound_an);
        EXPECT_EQ(m.schrift, 2);
        EXPECT_NE(m.sound_klasse, nullptr);  // start-up went on
        Value back = readSettings();         // and a good default record was written
        EXPECT_TRUE(back.isObject());
        EXPECT_EQ(back.get("schrift").toInt(), 2);
        // One second on, the title screen exists, so start-up went on past the failed read.
        rt.advance(1);
        EXPECT_NE(m.titel_screen, nullptr);
    }
}

TEST_F(SettingsTest, FileDeletedBetweenSavesLosesNothing) {
    Main& m = start();
    m.kidsmode = 2;
    m.kids_einstellungen();
    // The next save rebuilds the whole record from the game's values, so kidsmode and the language
    // are written again.
    std::filesystem::remove(settingsPath());
    m.swipe = true;
    m.swipe_einstellungen();
    Value back = readSettings();
    ASSERT_TRUE(back.isObject());
    EXPECT_EQ(back.get("kidsmode").toInt(), 2);  // saved before the file vanished
    EXPECT_TRUE(back.get("swipe").toBoolean());
    EXPECT_EQ(back.get("sprache_nr").toInt(), 2);
}

// A save that changes nothing leaves the file as it is (no write to wait for at game over);
// one that changes something replaces it.
TEST_F(SettingsTest, GameOverSavesAndNewBestScore) {
    Main& m = start();
    // The file's inode: a save that replaces the file gives a new one; a skipped write keeps the
    // old one.
    auto fileId = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(settingsPath().c_str(), &st), 0);
        return st.st_ino;
    };
    m.kidsmode = 2;  // a change is written
    auto before = fileId();
    m.kids_einstellungen();
    EXPECT_NE(fileId(), before);
    EXPECT_EQ(readSettings().get("kidsmode").toInt(), 2);
    // With the score equal to the best, einstellungen logs "data exists" three times and writes
    // nothing; a score of 1 raises the best, logs a fourth and replaces the file, keeping
    // kidsmode.
    m.spiel_score = 0;  // equal to the best: three saves, best unchanged, nothing written
    before = fileId();
    {
        LogCapture saves;
        m.einstellungen();
        int n = 0;
        for (const auto& l : saves.lines()) n += l == "data exists";
        EXPECT_EQ(n, 3);
    }
    EXPECT_EQ(fileId(), before);
    m.spiel_score = 1;
    {
        LogCapture saves;
        m.einstellungen();
        int n = 0;
        for (const auto& l : saves.lines()) n += l == "data exists";
        EXPECT_EQ(n, 4);
    }
    EXPECT_NE(fileId(), before);
    EXPECT_EQ(m.best_score, 1);
    Value back = readSettings();
    EXPECT_EQ(back.get("spiel_score").toInt(), 1);
    EXPECT_EQ(back.get("kidsmode").toInt(), 2);
}

TEST_F(SettingsTest, SystemLanguageOfANewRecord) {
    // Only exact codes map to their numbers; others, including "pt" and a code with a region, give
    // 1.
    const std::pair<const char*, int> cases[] = {{"de", 2}, {"ru", 3}, {"tr", 4}, {"sv", 5}, {"fr", 6},
                                                 {"en", 1}, {"pt", 1}, {"de_DE", 1}};
    for (const auto& [lang, number] : cases) {
        SCOPED_TRACE(lang);
        newRun();
        Capabilities::setLanguageOverride(std::string(lang));
        Main& m = start();
        EXPECT_EQ(m.sprache_nr, number);
        EXPECT_EQ(readSettings().get("sprache_nr").toInt(), number);
    }
}

// Games started beside a running one clean up the settings folder they share. The running
// game saves again and again (its music switch), one start-up clean-up after another runs
// meanwhile: every save goes through.
TEST_F(SettingsTest, CleanUpsOfStartingGamesLeaveARunningGamesSavesAlone) {
    constexpr int kSaves = 200;
    // The game runs as its own process: it waits for the title, opens the info screen and taps the
    // music switch 200 times, each tap a save.
    std::string script = "wait 1.5\ntap titel_screen.info_btn\nwait 1.2\n";
    for (int i = 0; i < kSaves; ++i) script += "tap info_screen.sound_btn\n";
    const std::string scriptFile = docs + "/saves.txt";
    const std::string gameLog = docs + "/game.log";
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args = {VIMO_BINARY, "--headless", "--profile", "phone", "--documents", docs,
                                     "--data",    docs + "/data", "--script", scriptFile};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t output;
    posix_spawn_file_actions_init(&output);
    // The game's error output goes to game.log, where the toggles and any failed save are counted.
    posix_spawn_file_actions_addopen(&output, 2, gameLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], &output, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&output);

    const File settings(settingsPath());
    int status = -1;
    while (::waitpid(pid, &status, WNOHANG) == 0) FileStream::removeStaleTemporaries(settings);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    std::ifstream in(gameLog);
    std::string line, failed;
    int toggles = 0;
    while (std::getline(in, line)) {
        // Each toggle logs "Sound Loop war"; all 200 must appear, and no line may report a save
        // that failed.
        toggles += line.find("Sound Loop war") != std::string::npos;
        if (failed.empty() && line.find("could not be saved") != std::string::npos) failed = line;
    }
    EXPECT_EQ(toggles, kSaves);
    EXPECT_EQ(failed, "");
    EXPECT_TRUE(readSettings().get("hg_sound_an").toBoolean());  // an even number of toggles
}

} // namespace
} // namespace vimo
