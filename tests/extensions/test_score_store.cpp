// The score store on real files: standings, resubmissions, counts, a file of the first version,
// damaged, unusable and misshapen files, files that can only be read, another program's lock
// and two processes writing at once.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "FilePermissions.h"
#include "ForeignLock.h"
#include "extensions/ScoreStore.h"
#include "services/TempFolder.h"

namespace vimo {
namespace {

namespace fs = std::filesystem;

// Fixture for the score store tests: each test gets its own temporary folder, and the store works
// in a "data" subfolder inside it, so tests never see each other's files.
class ScoreStoreTest : public ::testing::Test {
protected:
    std::string folder() const { return dir.path() + "/data"; }
    // The store is handed only the folder. The tests name the file vimo.db themselves so they can
    // damage it, lock it, change its mode or read it directly with SQLite.
    std::string file() const { return folder() + "/vimo.db"; }
    // Builds a report whose player name is "player " followed by the id, which is why standings
    // read back "player A". The fifth field is always 10.
    static ScoreEntry entry(const std::string& board, const std::string& id, int64_t score, int64_t time) {
        return {board, id, "player " + id, score, 10, time};
    }
    // Reduces a standing's listed rows to (player id, score) pairs in rank order, so checks ignore
    // names, times and row ids.
    static std::vector<std::pair<std::string, int64_t>> listed(const Standing& s) {
        std::vector<std::pair<std::string, int64_t>> out;
        for (const auto& r : s.top) out.push_back({r.playerId, r.score});
        return out;
    }
    // Lists the moved-aside copies in the data folder: names containing ".damaged-". Names ending
    // in .db-wal are skipped, so a copy's log file lying beside it does not count as a second
    // copy.
    std::vector<std::string> damagedCopies() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder()))
            if (e.path().filename().string().find(".damaged-") != std::string::npos &&
                e.path().extension() != ".db-wal")
                out.push_back(e.path().string());
        return out;
    }
    test::TempFolder dir{"scores"};
};

// Ranking on one board: higher score first, and on equal scores the earlier report first. A
// player's own best keeps its true rank whatever the list limit or scope.
TEST_F(ScoreStoreTest, StandingsRankBestFirstAndFindTheOwnBest) {
    ScoreStore store(folder());
    for (const ScoreEntry& e : {entry("vimo_highscore", "A", 5, 100), entry("vimo_highscore", "A", 9, 200),
                                entry("vimo_highscore", "B", 9, 150), entry("vimo_highscore", "B", 3, 300),
                                entry("vimo_highscore", "C", 12, 50), entry("vimo_brain_highscore", "A", 40, 120)})
        ASSERT_TRUE(store.report(e)) << store.error();

    // Equal scores: the earlier one ranks first. Other boards stay apart.
    auto all = store.standing("vimo_highscore", "A", INT64_MIN, 10);
    ASSERT_TRUE(all);
    using L = std::vector<std::pair<std::string, int64_t>>;
    // Trace: C 12 leads. B's 9 at time 150 comes before A's 9 at 200. Then A 5, then B 3. The
    // brain board's 40 is absent.
    EXPECT_EQ(listed(*all), (L{{"C", 12}, {"B", 9}, {"A", 9}, {"A", 5}, {"B", 3}}));
    ASSERT_TRUE(all->own);
    EXPECT_EQ(all->own->score, 9);
    // A's best is 9, at rank 3, because B's equal 9 was reported earlier and so ranks ahead of it.
    EXPECT_EQ(all->own->rank, 3);
    EXPECT_EQ(all->own->playerName, "player A");

    // Below the listed entries the own best still has its rank.
    auto top2 = store.standing("vimo_highscore", "A", INT64_MIN, 2);
    // With a limit of 2, only C and B are listed, yet A's rank is still 3: it is counted over the
    // whole board, not over the shortened list.
    ASSERT_TRUE(top2 && top2->own);
    EXPECT_EQ(top2->top.size(), 2u);
    EXPECT_EQ(top2->own->rank, 3);

    // A scope starts at a moment.
    auto late = store.standing("vimo_highscore", "A", 160, 10);
    // A scope starting at 160 drops every report before that time: C at 50, A 5 at 100 and B 9 at
    // 150. Only A 9 at 200 and B 3 at 300 remain, so A ranks first.
    ASSERT_TRUE(late && late->own);
    EXPECT_EQ(listed(*late), (L{{"A", 9}, {"B", 3}}));
    EXPECT_EQ(late->own->rank, 1);

    auto stranger = store.standing("vimo_highscore", "Z", INT64_MIN, 10);
    ASSERT_TRUE(stranger);
    // A player with no reports still gets a standing, just one without an own entry.
    EXPECT_FALSE(stranger->own);
    EXPECT_EQ(store.count("vimo_brain_highscore"), 1);
}

// When a player reports a score equal to one they already have on the same board within the scope,
// the list shows it once, at its earliest time. Yet every report stays in the file.
TEST_F(ScoreStoreTest, AReportRepeatingAScoreOfThePlayerIsNoNewEntry) {
    const char* const hs = "vimo_highscore";
    const char* const brain = "vimo_brain_highscore";
    const char* const kids = "vimo_kids_highscore";
    // kToday is day 100 counted in seconds, and kYesterday is one hour before it. A scope starting
    // at kToday therefore splits the "after a day" reports.
    constexpr int64_t kToday = 100 * 24 * 3600, kYesterday = kToday - 3600;
    struct Case {
        const char* name;
        std::vector<ScoreEntry> reports;
        const char* board;
        int64_t since;
        std::vector<std::tuple<std::string, int64_t, int64_t>> listed;  // player, score, time
        // Each case queries with a limit of one, so this checks rank above the list rather than
        // position in it.
        int ownRank;  // A's best, ranked below a list of one
    };
    // Reports for player A, defaulting to the main board when no board is given.
    auto a = [&](int64_t score, int64_t time, const char* board = nullptr) {
        return entry(board ? board : hs, "A", score, time);
    };
    // Trace of the alternating case: 5, 3, 5, 3 lists only 5 at time 1 and 3 at time 2, so it is
    // not only back-to-back repeats that collapse. In the "other player" case, B's three 9s count
    // as one row ahead of A, so A ranks 2, not 4.
    const Case cases[] = {
        {"the titles around one game", {a(0, 1), a(5, 2), a(5, 3), a(5, 4)}, hs, INT64_MIN, {{"A", 5, 2}, {"A", 0, 1}}, 1},
        {"zero before any game, then a game ending at zero", {a(0, 1), a(0, 2), a(0, 3)}, hs, INT64_MIN,
         {{"A", 0, 1}}, 1},
        {"alternating scores list each score once", {a(5, 1), a(3, 2), a(5, 3), a(3, 4)}, hs, INT64_MIN,
         {{"A", 5, 1}, {"A", 3, 2}}, 1},
        {"kids mode: the best again on every title, games between",
         {a(12, 1, kids), a(3, 2, kids), a(12, 3, kids), a(4, 4, kids), a(12, 5, kids)}, kids, INT64_MIN,
         {{"A", 12, 1}, {"A", 4, 4}, {"A", 3, 2}}, 1},
        {"another player between", {a(5, 1), entry(hs, "B", 5, 2), a(5, 3)}, hs, INT64_MIN,
         {{"A", 5, 1}, {"B", 5, 2}}, 1},
        {"another board between", {a(5, 1), a(5, 2, brain), a(5, 3)}, hs, INT64_MIN, {{"A", 5, 1}}, 1},
        {"the other board's first report is an entry", {a(5, 1), a(5, 2, brain), a(5, 3)}, brain, INT64_MIN,
         {{"A", 5, 2}}, 1},
        {"another player's resubmissions take no rank",
         {entry(hs, "B", 9, 1), entry(hs, "B", 9, 2), entry(hs, "B", 9, 3), a(5, 4)}, hs, INT64_MIN,
         {{"B", 9, 1}, {"A", 5, 4}}, 2},
        {"after a day, all time", {a(5, kYesterday), a(5, kToday + 1), a(5, kToday + 2)}, hs, INT64_MIN,
         {{"A", 5, kYesterday}}, 1},
        {"after a day, today lists the first of today", {a(5, kYesterday), a(5, kToday + 1), a(5, kToday + 2)},
         hs, kToday, {{"A", 5, kToday + 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty folder, so rows from the previous case do not leak into
        // counts or ranks.
        fs::remove_all(folder());
        ScoreStore store(folder());
        for (const ScoreEntry& e : c.reports) ASSERT_TRUE(store.report(e)) << store.error();
        // Counts over all three boards add up to the number of reports: repeats are hidden from
        // the list but never dropped from the file.
        EXPECT_EQ(store.count(hs) + store.count(brain) + store.count(kids),
                  static_cast<int64_t>(c.reports.size()));  // all kept

        auto s = store.standing(c.board, "A", c.since, 10);
        ASSERT_TRUE(s && s->own);
        std::vector<std::tuple<std::string, int64_t, int64_t>> shown;
        for (const ScoreRow& r : s->top) shown.emplace_back(r.playerId, r.score, r.time);
        EXPECT_EQ(shown, c.listed);
        // The own best is one of the listed entries, so the view highlights it.
        ASSERT_GE(s->own->rank, 1);
        // The rank is first checked to be at least 1, so subtracting one gives a valid index.
        // Matching ids show that the own best is the same row the list shows, for example top[0]
        // being A 5 at time 2 in the first case.
        EXPECT_EQ(s->top[static_cast<size_t>(s->own->rank - 1)].id, s->own->id);

        // The list is capped at one row here, so the own rank has to come from counting rather
        // than from the list's position.
        auto one = store.standing(c.board, "A", c.since, 1);
        ASSERT_TRUE(one && one->own);
        EXPECT_EQ(one->own->rank, c.ownRank);
    }
}

// A file as the first version of the store made it: every report an entry, the titles'
// resubmissions too. `repeatsColumn`: a later build has opened it before (and added the column).
void writeFirstVersionStore(const std::string& file, bool repeatsColumn) {
    // The parent folder is created first because sqlite3_open does not create directories.
    fs::create_directories(fs::path(file).parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Six rows, including A's 7 repeated at times 3 and 5, plus one count. The user version is set
    // to 1.
    std::string sql = R"(
PRAGMA journal_mode = WAL;
CREATE TABLE scores(id INTEGER PRIMARY KEY, board TEXT NOT NULL, player_id TEXT NOT NULL,
  player_name TEXT NOT NULL, score INTEGER NOT NULL, context INTEGER NOT NULL, reported_at INTEGER NOT NULL);
CREATE INDEX scores_by_rank ON scores(board, score DESC, reported_at, id);
CREATE INDEX scores_by_player ON scores(board, player_id, score DESC, reported_at, id);
CREATE TABLE counts(name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
INSERT INTO counts VALUES('rate.launches', 3);
INSERT INTO scores(board, player_id, player_name, score, context, reported_at) VALUES
  ('vimo_highscore', 'A', 'Anna', 0, 10, 1), ('vimo_highscore', 'A', 'Anna', 7, 10, 2),
  ('vimo_highscore', 'A', 'Anna', 7, 10, 3), ('vimo_highscore', 'B', 'Ben', 4, 10, 4),
  ('vimo_highscore', 'A', 'Anna', 7, 10, 5), ('vimo_highscore', 'A', 'Anna', 3, 10, 6);
PRAGMA user_version = 1;
)";
    // Adds repeats_at after the version was set, so the file keeps version 1 but already has that
    // column.
    if (repeatsColumn) sql += "ALTER TABLE scores ADD COLUMN repeats_at INTEGER;";
    char* error = nullptr;
    // The error text is printed only when the check fails. sqlite3_free accepts a null pointer, so
    // freeing is done unconditionally.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Runs SQL on a database file as another program would.
void runSql(const std::string& file, const std::string& sql) {
    fs::create_directories(fs::path(file).parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // The SQL itself goes into the failure message, so a failing setup shows which case's
    // statement broke.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// The scores of a file in the order stored.
std::vector<int64_t> scoresIn(const std::string& file) {
    std::vector<int64_t> out;
    sqlite3* db = nullptr;
    // Opened read-only so that inspecting a file never changes it. If the open fails, the result
    // is simply empty.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // If preparing fails, s stays null: the loop guard stops at once, and sqlite3_finalize on
        // null does nothing.
        sqlite3_prepare_v2(db, "SELECT score FROM scores ORDER BY id", -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW) out.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
    // Closed in both paths, because a failed sqlite3_open_v2 can still hand back a handle that
    // must be released.
    sqlite3_close(db);
    return out;
}

TEST_F(ScoreStoreTest, AFirstVersionFileIsBroughtUpToDateInPlace) {
    using L = std::vector<std::pair<std::string, int64_t>>;
    // Runs twice: once on the file as written, and once with repeats_at already present. Both must
    // end in the same state.
    for (bool repeatsColumn : {false, true}) {
        SCOPED_TRACE(repeatsColumn ? "opened by a later build before" : "as the first version left it");
        fs::remove_all(folder());
        writeFirstVersionStore(file(), repeatsColumn);
        {
            ScoreStore store(folder());
            ASSERT_TRUE(store.open()) << store.error();
            // The upgrade leaves no note, so it is not treated as damage or as an unusable file.
            EXPECT_TRUE(store.takeNotes().empty());
            auto s = store.standing("vimo_highscore", "A", INT64_MIN, 10);
            ASSERT_TRUE(s && s->own);
            // A's repeated 7s at times 3 and 5 collapse into the one at time 2. B's 4, A's 3 and
            // A's 0 follow in score order.
            EXPECT_EQ(listed(*s), (L{{"A", 7}, {"B", 4}, {"A", 3}, {"A", 0}}));
            EXPECT_EQ(s->own->time, 2);
            // All six stored rows still count, repeats included.
            EXPECT_EQ(store.count("vimo_highscore"), 6);

            // New reports carry on from the stored ones.
            ASSERT_TRUE(store.report(entry("vimo_highscore", "A", 3, 7))) << store.error();
            ASSERT_TRUE(store.report(entry("vimo_highscore", "A", 9, 8))) << store.error();
            s = store.standing("vimo_highscore", "A", INT64_MIN, 10);
            ASSERT_TRUE(s);
            EXPECT_EQ(listed(*s), (L{{"A", 9}, {"A", 7}, {"B", 4}, {"A", 3}, {"A", 0}}));
            // With nothing to add or set, updateCounts just returns the stored counts, which shows
            // the old file's rate.launches survived the upgrade.
            auto counts = store.updateCounts({}, {});
            ASSERT_TRUE(counts);
            EXPECT_EQ(*counts, (std::map<std::string, int64_t>{{"rate.launches", 3}}));
        }
        // No copy was made: the file was brought up to date in place.
        EXPECT_TRUE(damagedCopies().empty());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        // The file now carries version 2, which the store writes after the upgrade.
        EXPECT_EQ(sqlite3_column_int(s, 0), 2);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
}

TEST_F(ScoreStoreTest, NamesAreDataNeverSql) {
    ScoreStore store(folder());
    ScoreEntry e = entry("vimo_highscore", "A", 7, 1);
    // The quote and semicolons would end the statement if the name were pasted into SQL text. It
    // is stored verbatim, and the count of 1 shows the table still exists.
    e.playerName = "Robert'); DROP TABLE scores; --";
    ASSERT_TRUE(store.report(e));
    auto s = store.standing("vimo_highscore", "A", INT64_MIN, 10);
    ASSERT_TRUE(s && s->own);
    EXPECT_EQ(s->own->playerName, e.playerName);
    EXPECT_EQ(store.count("vimo_highscore"), 1);
}

TEST_F(ScoreStoreTest, CountsAddUpAndLastFromRunToRun) {
    {
        ScoreStore store(folder());
        // The first map adds to a count, the second sets it, and the full map comes back. So
        // events goes 1 then 3, while first is set to 1000.
        auto c = store.updateCounts({{"events", 1}, {"launches", 1}}, {{"first", 1000}});
        ASSERT_TRUE(c);
        c = store.updateCounts({{"events", 2}}, {});
        ASSERT_TRUE(c);
        EXPECT_EQ((*c)["events"], 3);
    }
    // A new store on the same folder reads the persisted counts. Setting first to 5 replaces the
    // 1000, and the other counts stay as they were.
    ScoreStore again(folder());
    auto c = again.updateCounts({}, {{"first", 5}});
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, (std::map<std::string, int64_t>{{"events", 3}, {"first", 5}, {"launches", 1}}));
}

// A valid store with some pages, closed, then cut to a part of its length.
void writeTruncatedStore(const std::string& folder, const std::string& file) {
    {
        // 300 rows with 200-character names make the file span several pages. The scope closes the
        // store before the file is cut.
        ScoreStore store(folder);
        for (int i = 0; i < 300; ++i)
            store.report({"vimo_highscore", "P" + std::to_string(i), std::string(200, 'x'), i, 10, i});
    }
    // Keeps two fifths of the file: a 100-page file would keep 40 pages, leaving a valid header
    // above missing pages.
    fs::resize_file(file, fs::file_size(file) * 2 / 5);
}

TEST_F(ScoreStoreTest, DamagedFilesAreMovedAsideAndAFreshStoreMade) {
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // Three kinds of damage: a run of one repeated byte followed by text, a valid file cut short,
    // and just the opening text of an SQLite header.
    const Case cases[] = {
        {"garbage", [&] { dir.write("data/vimo.db", std::string(4096, '\x5A') + "not a database"); }},
        {"truncated", [&] { writeTruncatedStore(folder(), file()); }},
        {"header only", [&] { dir.write("data/vimo.db", "SQLite format 3"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder());
        // The folder is recreated because the damage steps write data/vimo.db directly, not
        // through the store.
        fs::create_directories(folder());
        c.damage();
        // The size is taken before the store touches the file, so the copy can be compared with
        // the damaged original.
        uintmax_t damagedSize = fs::file_size(file());
        ScoreStore store(folder());
        // No explicit open: the first report opens the file, finds it damaged, moves it aside and
        // writes into a fresh one.
        ASSERT_TRUE(store.report(entry("vimo_highscore", "A", 3, 10))) << store.error();
        std::vector<std::string> notes = store.takeNotes();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find("was damaged"), std::string::npos) << notes[0];
        auto copies = damagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        // The note names the copy's path, so a user can find the moved file.
        EXPECT_NE(notes[0].find(copies[0]), std::string::npos);
        EXPECT_EQ(fs::file_size(copies[0]), damagedSize);  // kept as it was, for whoever wants it
        // The fresh store holds only the new report; nothing from the damaged file is carried
        // over.
        EXPECT_EQ(store.count("vimo_highscore"), 1);
    }
}

// Files that are databases, but not of the store's making: what the store can complete it
// completes in place, keeping the rows; a file it cannot use is moved aside with the reason
// and a fresh one made. Either way the next report is stored.
TEST_F(ScoreStoreTest, AFileOfAnotherShapeIsCompletedOrMovedAside) {
    // The closing parenthesis is left off so cases can either close the statement or append an
    // extra column first.
    const std::string scores =
        "CREATE TABLE scores(id INTEGER PRIMARY KEY, board TEXT NOT NULL, player_id TEXT NOT NULL, "
        "player_name TEXT NOT NULL, score INTEGER NOT NULL, context INTEGER NOT NULL, reported_at INTEGER NOT NULL";
    const std::string counts = "CREATE TABLE counts(name TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    const std::string oneRow =
        "INSERT INTO scores(board, player_id, player_name, score, context, reported_at) "
        "VALUES('vimo_highscore', 'A', 'Anna', 7, 10, 5);";
    struct Case {
        const char* name;
        std::string sql;
        const char* movedBecause;  // nullptr: kept in place
        std::vector<int64_t> stored;  // the board's scores afterwards, in the order stored
    };
    // Kept cases add what is missing and keep old rows: 7 then the new 4. Moved cases end with
    // only the new 4. Some reasons come from the store's own checks, others are SQLite's error
    // text passed on, such as the upsert or missing-column messages.
    const Case cases[] = {
        {"the current version, no tables", "PRAGMA user_version = 2;", nullptr, {4}},
        {"the current version, no counts", scores + "); " + oneRow + "PRAGMA user_version = 2;", nullptr, {7, 4}},
        {"an old file whose scores lack reported_at",
         "CREATE TABLE scores(id INTEGER PRIMARY KEY, board TEXT NOT NULL, player_id TEXT NOT NULL, "
         "player_name TEXT NOT NULL, score INTEGER NOT NULL, context INTEGER NOT NULL); " + counts +
             "INSERT INTO scores(board, player_id, player_name, score, context) VALUES('vimo_highscore', 'A', 'Anna', 7, 10);",
         nullptr, {7, 4}},
        {"an extra column that must be given", scores + ", extra TEXT NOT NULL); " + counts + "PRAGMA user_version = 2;",
         "column scores.extra is NOT NULL without a default", {4}},
        {"scores as a view", "CREATE VIEW scores AS SELECT 1 AS id; " + counts + "PRAGMA user_version = 2;",
         "scores is a view, not a table", {4}},
        {"scores as text", "CREATE TABLE scores(id INTEGER PRIMARY KEY, board TEXT NOT NULL, player_id TEXT NOT NULL, "
                           "player_name TEXT NOT NULL, score TEXT NOT NULL, context INTEGER NOT NULL, reported_at INTEGER "
                           "NOT NULL); " + counts + "PRAGMA user_version = 2;",
         "column scores.score is declared 'TEXT', not INTEGER", {4}},
        {"ids that are no row ids", "CREATE TABLE scores(id INT PRIMARY KEY, board TEXT NOT NULL, player_id TEXT NOT NULL, "
                                    "player_name TEXT NOT NULL, score INTEGER NOT NULL, context INTEGER NOT NULL, "
                                    "reported_at INTEGER NOT NULL); " + counts + "PRAGMA user_version = 2;",
         "scores.id is not its INTEGER PRIMARY KEY row id", {4}},
        {"counts without a key", scores + "); CREATE TABLE counts(name TEXT, value INTEGER); PRAGMA user_version = 2;",
         "ON CONFLICT clause does not match", {4}},
        {"no player names", "CREATE TABLE scores(id INTEGER PRIMARY KEY, board TEXT, player_id TEXT, score INTEGER, "
                            "context INTEGER, reported_at INTEGER); " + counts,
         "no such column: scores.player_name", {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder());
        runSql(file(), c.sql);
        ScoreStore store(folder());
        // Whatever the shape, opening, reporting and updating counts must all succeed, whether the
        // file was completed or replaced.
        ASSERT_TRUE(store.open()) << store.error();
        ASSERT_TRUE(store.report(entry("vimo_highscore", "A", 4, 10))) << store.error();
        ASSERT_TRUE(store.updateCounts({{"rate.launches", 1}}, {})) << store.error();
        auto s = store.standing("vimo_highscore", "A", INT64_MIN, 10);
        ASSERT_TRUE(s) << store.error();
        // Both 7 and 4 are distinct scores of A, so every stored row is listed and the list size
        // matches.
        EXPECT_EQ(s->top.size(), c.stored.size());
        EXPECT_EQ(scoresIn(file()), c.stored);

        std::vector<std::string> notes = store.takeNotes();
        auto copies = damagedCopies();
        if (c.movedBecause) {
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_NE(notes[0].find("cannot be used ("), std::string::npos) << notes[0];
            EXPECT_NE(notes[0].find(c.movedBecause), std::string::npos) << notes[0];
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_NE(notes[0].find(copies[0]), std::string::npos) << notes[0];
        } else {
            // The message after << is only evaluated when the check fails, which means notes is
            // non-empty then and notes[0] exists.
            EXPECT_TRUE(notes.empty()) << notes[0];
            EXPECT_TRUE(copies.empty());
        }
        // Closed explicitly so the next store opens the resulting file afresh rather than reusing
        // this connection.
        store.close();
        ScoreStore again(folder());  // the file it left is one it takes as it is
        ASSERT_TRUE(again.open()) << again.error();
        EXPECT_TRUE(again.takeNotes().empty());
    }
}

// A failing write says what SQLite said, not what the connection says after the rollback.
TEST_F(ScoreStoreTest, AFailedWriteNamesItsCause) {
    { ASSERT_TRUE(ScoreStore(folder()).report(entry("vimo_highscore", "A", 3, 10))); }
    // A trigger that aborts every insert, so the store's next write fails with SQLite's own
    // message.
    runSql(file(), "CREATE TRIGGER refuse BEFORE INSERT ON scores BEGIN SELECT RAISE(ABORT, 'no more scores'); END;");
    ScoreStore store(folder());
    EXPECT_FALSE(store.report(entry("vimo_highscore", "A", 4, 11)));
    // The error carries the trigger's text, so the message reflects the failed insert rather than
    // the later rollback.
    EXPECT_EQ(store.error(), "cannot store the score in " + file() + ": no more scores");
    EXPECT_EQ(store.pending(), 0u);  // not for want of time: not kept
    EXPECT_TRUE(damagedCopies().empty());
    // The file still holds only the first score; the refused one was neither written nor moved
    // aside.
    EXPECT_EQ(scoresIn(file()), std::vector<int64_t>{3});
}

// A file that can be read but not written (nor, in some cases, its folder) is read as it is:
// its scores are listed, reports are refused with a clear reason, nothing is moved or changed.
TEST_F(ScoreStoreTest, AReadableFileThatCannotBeWrittenIsOnlyRead) {
    struct Case {
        const char* name;
        std::function<bool()> protect;  // false when the case cannot be set up for this user
    };
    // Changing ownership to user 65534 needs root; for other users that case reports false and is
    // skipped.
    const Case cases[] = {
        {"a file of mode 0444", [&] { return ::chmod(file().c_str(), 0444) == 0; }},
        {"another user's file of mode 0644",
         [&] { return ::chown(file().c_str(), 65534, 65534) == 0 && ::chmod(file().c_str(), 0644) == 0; }},
        {"a folder of mode 0555", [&] { return ::chmod(folder().c_str(), 0555) == 0; }},
        {"both", [&] { return ::chmod(file().c_str(), 0444) == 0 && ::chmod(folder().c_str(), 0555) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(folder().c_str(), 0755);
        fs::remove_all(folder());
        {
            // Two rows are written while the file is still writable, and the scope closes the
            // writer before protection is applied.
            ScoreStore writer(folder());
            ASSERT_TRUE(writer.report(entry("vimo_highscore", "A", 5, 10)));
            ASSERT_TRUE(writer.report(entry("vimo_highscore", "B", 8, 11)));
        }
        if (!c.protect()) {
            std::cout << "skipped: " << c.name << " cannot be set up for this user\n";
            continue;
        }
        {
            test::FilePermissionsBind bind;
            ASSERT_TRUE(bind.binding());
            ScoreStore store(folder());
            ASSERT_TRUE(store.open()) << store.error();
            // The store opens anyway, in read-only mode, and leaves exactly one note saying so.
            EXPECT_TRUE(store.readOnly());
            std::vector<std::string> notes = store.takeNotes();
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_NE(notes[0].find("can only be read"), std::string::npos) << notes[0];
            auto s = store.standing("vimo_highscore", "A", INT64_MIN, 10);
            ASSERT_TRUE(s) << store.error();
            // The list still reads correctly: B's 8 ranks above A's 5.
            EXPECT_EQ(listed(*s), (std::vector<std::pair<std::string, int64_t>>{{"B", 8}, {"A", 5}}));
            EXPECT_FALSE(store.report(entry("vimo_highscore", "A", 9, 12)));
            EXPECT_EQ(store.error(), "the score store " + file() + " can only be read: the score is not stored");
            // A refused report in read-only mode is not kept for later, unlike one refused because
            // of a lock.
            EXPECT_EQ(store.pending(), 0u);
            EXPECT_FALSE(store.updateCounts({{"rate.launches", 1}}, {}));
            // Notes are handed out once: a second take is empty.
            EXPECT_TRUE(store.takeNotes().empty());
        }
        ::chmod(folder().c_str(), 0755);
        EXPECT_TRUE(damagedCopies().empty());
        // Both the file and folder modes are restored beforehand; the file still holds 5 and 8 in
        // stored order.
        EXPECT_EQ(scoresIn(file()), (std::vector<int64_t>{5, 8}));
    }
}

// Runs `body` in a child process as an unprivileged user, so that file modes bind even when
// the tests run as root; answers its exit code. `owned` are handed to that user first.
int unprivileged(const std::vector<std::string>& owned, const std::function<int()>& body) {
    constexpr uid_t kNobody = 65534;
    // Without root there is no one to switch to, so the body runs as the current user and the
    // handover is skipped.
    bool root = geteuid() == 0;
    for (const auto& p : owned)
        if (root && ::chown(p.c_str(), kNobody, kNobody) != 0) return 98;
    pid_t pid = ::fork();
    if (pid == 0) {
        // The group is dropped before the user id, because after giving up root setgid would no
        // longer be permitted. 97 means the switch failed.
        if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(97);
        ::_exit(body());
    }
    // _exit in the child skips atexit handlers and stdio flushing inherited from the test process.
    int status = -1;
    ::waitpid(pid, &status, 0);
    // 99 means the child did not exit normally, for example because it was killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(ScoreStoreTest, AnUnreadableFileIsMovedAside) {
    { ASSERT_TRUE(ScoreStore(folder()).report(entry("vimo_highscore", "A", 3, 10))); }
    // The temporary root must be searchable by the unprivileged user, or it could not reach the
    // data folder at all.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(file().c_str(), 0), 0);
    int rc = unprivileged({folder(), file()}, [&] {
        ScoreStore store(folder());
        bool stored = store.report(entry("vimo_highscore", "A", 4, 11));
        // A count of 1 shows the report went into a fresh store, not into the unreadable old file.
        return stored && store.count("vimo_highscore") == 1 ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(damagedCopies().size(), 1u);
}

TEST_F(ScoreStoreTest, AReadOnlyFolderKeepsItsStoreUntouched) {
    { ASSERT_TRUE(ScoreStore(folder()).report(entry("vimo_highscore", "A", 3, 10))); }
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Mode 0555 lets the folder be read and searched but not written, so nothing can be created or
    // moved inside it.
    ASSERT_EQ(::chmod(folder().c_str(), 0555), 0);
    int rc = unprivileged({folder(), file()}, [&] {
        ScoreStore store(folder());
        // Success here means the report was refused.
        return store.report(entry("vimo_highscore", "A", 4, 11)) ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(damagedCopies().empty());
    ::chmod(folder().c_str(), 0755);
    // The mode is restored first; the single row shows the store left the original file untouched.
    EXPECT_EQ(ScoreStore(folder()).count("vimo_highscore"), 1);
}

TEST_F(ScoreStoreTest, NoFolderToWriteMeansNoStore) {
    // A folder that cannot be made: below a file (root ignores a read-only folder's mode).
    dir.write("blocker", "a file, not a folder");
    ScoreStore store(dir.path() + "/blocker/vimo");
    // open fails because the folder cannot be created, and reports fail the same way without
    // leaving notes.
    EXPECT_FALSE(store.open());
    EXPECT_NE(store.error().find("cannot create the data folder"), std::string::npos) << store.error();
    EXPECT_FALSE(store.report(entry("vimo_highscore", "A", 3, 10)));
    EXPECT_TRUE(store.takeNotes().empty());
}

TEST_F(ScoreStoreTest, AnotherProgramsLockFailsTheReportWithoutHarm) {
    { ASSERT_TRUE(ScoreStore(folder()).report(entry("vimo_highscore", "A", 3, 10))); }
    test::ForeignLock lock(file());
    ASSERT_TRUE(lock.held());
    ScoreStore store(folder(), 150);
    // The lock blocks writes only, so opening and reading still work.
    EXPECT_TRUE(store.open()) << store.error();  // reading needs no lock
    EXPECT_FALSE(store.report(entry("vimo_highscore", "A", 4, 11)));
    EXPECT_NE(store.error().find("locked by another program"), std::string::npos) << store.error();
    EXPECT_TRUE(damagedCopies().empty());
    lock.release();
    EXPECT_TRUE(store.report(entry("vimo_highscore", "A", 5, 12))) << store.error();
    // The original row plus the kept report plus the new one gives 3: the report that met the lock
    // was stored along with the next.
    EXPECT_EQ(store.count("vimo_highscore"), 3);  // the one that met the lock was kept
}

// Reports that meet another program's lock are kept, in order, and go in with whatever the
// store writes next once the lock is gone, or when the run ends.
TEST_F(ScoreStoreTest, ReportsThatMeetALockAreKeptAndStoredLater) {
    struct Case {
        const char* name;
        std::function<bool(ScoreStore&)> next;
        std::vector<int64_t> stored;
    };
    // Each case triggers a write in a different way. Only the first adds its own score, 6; the
    // other two store just the two kept reports.
    const Case cases[] = {
        {"the next report", [&](ScoreStore& s) { return s.report(entry("vimo_highscore", "A", 6, 13)); }, {3, 4, 5, 6}},
        {"the prompt's counts", [](ScoreStore& s) { return s.updateCounts({{"rate.events", 1}}, {}).has_value(); },
         {3, 4, 5}},
        {"the end of the run", [](ScoreStore& s) { return s.flush(); }, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder());
        { ASSERT_TRUE(ScoreStore(folder()).report(entry("vimo_highscore", "A", 3, 10))); }
        ScoreStore store(folder(), 50);
        // Opened before the lock is taken, so the store already has the file when its writes begin
        // to fail.
        ASSERT_TRUE(store.open());
        {
            test::ForeignLock lock(file());
            ASSERT_TRUE(lock.held());
            EXPECT_FALSE(store.report(entry("vimo_highscore", "A", 4, 11)));
            EXPECT_FALSE(store.report(entry("vimo_highscore", "A", 5, 12)));
            EXPECT_EQ(store.error(), "the score store " + file() +
                                         " is locked by another program; scores reported meanwhile are kept and "
                                         "stored once it is free");
            // Both refused reports are kept in the order they came.
            EXPECT_EQ(store.pending(), 2u);
            EXPECT_FALSE(store.flush());  // still locked: still kept
            EXPECT_EQ(store.pending(), 2u);
        }
        // The lock's scope has ended, so this write finds the file free and stores the kept
        // reports along with it.
        ASSERT_TRUE(c.next(store)) << store.error();
        EXPECT_EQ(store.pending(), 0u);
        // Stored order follows report order: 4 and 5 land after 3 and before any new score.
        EXPECT_EQ(scoresIn(file()), c.stored);
        std::vector<std::string> notes = store.takeNotes();
        ASSERT_EQ(notes.size(), 1u);
        // One note reports the two kept scores once they are stored.
        EXPECT_NE(notes[0].find("stored 2 scores kept while another program held it"), std::string::npos) << notes[0];
    }
}

TEST_F(ScoreStoreTest, TwoProcessesReportingAtOnceLoseNothing) {
    constexpr int kEach = 250;
    { ASSERT_TRUE(ScoreStore(folder()).open()); }
    // The file was created above before forking, so the two children never race to create it.
    std::vector<pid_t> children;
    // Each child reports 250 distinct scores as its own player and exits 1 if any report fails.
    for (int p = 0; p < 2; ++p) {
        pid_t pid = ::fork();
        if (pid == 0) {
            int failures = 0;
            ScoreStore store(folder());
            for (int i = 0; i < kEach; ++i)
                if (!store.report(entry("vimo_highscore", "P" + std::to_string(p), i, i))) ++failures;
            ::_exit(failures > 0 ? 1 : 0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = -1;
        ::waitpid(pid, &status, 0);
        // Each child must have exited normally with 0, meaning all of its reports succeeded.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a report failed";
    }
    ScoreStore store(folder());
    // 500 rows show that no report from either process was lost.
    EXPECT_EQ(store.count("vimo_highscore"), 2 * kEach);
}

} // namespace
} // namespace vimo
