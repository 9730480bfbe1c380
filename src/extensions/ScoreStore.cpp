#include "extensions/ScoreStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <utility>

namespace vimo {

namespace fs = std::filesystem;

namespace {

constexpr int kSchemaVersion = 2;

// A new file's tables, as the first version made them; the steps below bring them up to date.
constexpr const char* kTables = R"(
CREATE TABLE IF NOT EXISTS scores(
  id INTEGER PRIMARY KEY,
  board TEXT NOT NULL,
  player_id TEXT NOT NULL,
  player_name TEXT NOT NULL,
  score INTEGER NOT NULL,
  context INTEGER NOT NULL,
  reported_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS scores_by_rank ON scores(board, score DESC, reported_at, id);
CREATE INDEX IF NOT EXISTS scores_by_player ON scores(board, player_id, score DESC, reported_at, id);
CREATE TABLE IF NOT EXISTS counts(name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
)";

// Version 2: `repeats_at` marks a report that repeats the player's last score on the board with
// the time of that report; the reports already stored are marked as they would have been.
constexpr const char* kRepeatsColumn = "ALTER TABLE scores ADD COLUMN repeats_at INTEGER";
constexpr const char* kMarkRepeats = R"(
CREATE INDEX IF NOT EXISTS scores_by_report ON scores(board, player_id, id);
UPDATE scores SET repeats_at = (
  SELECT CASE WHEN p.score = scores.score THEN p.reported_at END FROM scores AS p
  WHERE p.board = scores.board AND p.player_id = scores.player_id AND p.id < scores.id
  ORDER BY p.id DESC LIMIT 1);
)";

// Cached statements, by index.
enum Statement {
    kBeginWrite,
    kBeginRead,
    kCommit,
    kRollback,
    kInsert,
    kTop,
    kOwnBest,
    kAhead,
    kCount,
    kAddCount,
    kSetCount,
    kAllCounts,
    kStatementCount
};

// A list names each score of a player once per board and scope, at its first report in the
// scope: the titles report the last or the best score again, and a repeat is no new entry.
// `s` is the row in question; ?1 the board, ?2 the start of the scope.
const std::string kFirstOfItsKind =
    " AND NOT EXISTS (SELECT 1 FROM scores AS p WHERE p.board = ?1 AND p.player_id = s.player_id "
    "AND p.score = s.score AND p.reported_at >= ?2 "
    "AND (p.reported_at < s.reported_at OR (p.reported_at = s.reported_at AND p.id < s.id)))";

const std::string kSql[kStatementCount] = {
    "BEGIN IMMEDIATE",
    "BEGIN",
    "COMMIT",
    "ROLLBACK",
    // repeats_at is no longer read here; it is kept up to date for builds that list by it.
    "INSERT INTO scores(board, player_id, player_name, score, context, reported_at, repeats_at) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, (SELECT CASE WHEN score = ?4 THEN reported_at END FROM scores "
    "WHERE board = ?1 AND player_id = ?2 ORDER BY id DESC LIMIT 1))",
    "SELECT id, player_id, player_name, score, reported_at FROM scores AS s WHERE board = ?1 AND reported_at >= ?2" +
        kFirstOfItsKind + " ORDER BY score DESC, reported_at, id LIMIT ?3",
    // The best is the first report of its score in the scope, so it is one of the listed kind.
    "SELECT id, player_id, player_name, score, reported_at FROM scores WHERE board = ?1 AND reported_at >= ?2 "
    "AND player_id = ?3 ORDER BY score DESC, reported_at, id LIMIT 1",
    "SELECT COUNT(*) FROM scores AS s WHERE board = ?1 AND reported_at >= ?2" + kFirstOfItsKind +
        " AND (score > ?3 OR (score = ?3 AND (reported_at < ?4 OR (reported_at = ?4 AND id < ?5))))",
    "SELECT COUNT(*) FROM scores WHERE board = ?1",
    // A sum past the 64-bit range stays at its end; SQL would turn it into a REAL. A value that
    // is no whole number (a REAL or text put there by someone) counts as its integer part.
    "INSERT INTO counts(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = CASE "
    "WHEN excluded.value > 0 AND CAST(value AS INTEGER) > 9223372036854775807 - excluded.value "
    "THEN 9223372036854775807 "
    "WHEN excluded.value < 0 AND CAST(value AS INTEGER) < -9223372036854775807 - 1 - excluded.value "
    "THEN -9223372036854775807 - 1 "
    "ELSE CAST(value AS INTEGER) + excluded.value END",
    "INSERT INTO counts(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = excluded.value",
    "SELECT name, value FROM counts",
};

// Steps a statement that answers no rows and resets it; SQLITE_DONE when it worked.
int runToEnd(sqlite3_stmt* s) {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    sqlite3_reset(s);
    return rc;
}

void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
}

// Runs one statement; `answer` gets the first column of its first row. SQLITE_OK when it worked.
int singleValue(sqlite3* db, const char* sql, std::string* answer) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW && answer) *answer = columnText(s, 0);
        if (rc == SQLITE_ROW) rc = SQLITE_DONE;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

ScoreRow readRow(sqlite3_stmt* s) {
    ScoreRow r;
    r.id = sqlite3_column_int64(s, 0);
    r.playerId = columnText(s, 1);
    r.playerName = columnText(s, 2);
    r.score = sqlite3_column_int64(s, 3);
    r.time = sqlite3_column_int64(s, 4);
    return r;
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

} // namespace

ScoreStore::ScoreStore(std::string folder, int busyTimeoutMs)
    : folder_(std::move(folder)), path_((fs::path(folder_) / kFileName).string()), busyTimeoutMs_(busyTimeoutMs) {}

ScoreStore::~ScoreStore() { close(); }

std::vector<std::string> ScoreStore::takeNotes() { return std::exchange(notes_, {}); }

bool ScoreStore::open() {
    error_.clear();
    return db_ || openOnce();
}

bool ScoreStore::openOnce() {
    Outcome o = openFile();
    if (o == Outcome::Damaged) {
        std::string why = error_;
        close();
        if (!moveAside(why)) return false;
        o = openFile();
    }
    if (o != Outcome::Ok) {
        close();
        return false;
    }
    error_.clear();
    return true;
}

ScoreStore::Outcome ScoreStore::openFile() {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        error_ = "cannot create the data folder " + folder_ + ": " + ec.message();
        return Outcome::Failed;
    }
    // A file that cannot be read or written is as good as damaged.
    if (fs::exists(path_, ec) && ::access(path_.c_str(), R_OK | W_OK) != 0) {
        error_ = std::string("cannot read and write it: ") + std::strerror(errno);
        return Outcome::Damaged;
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        fail(rc, "cannot open the score store " + path_);
        return classify(rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, &ScoreStore::busyHandler, this);
    return setUp();
}

ScoreStore::Outcome ScoreStore::setUp() {
    std::string check, version;
    int rc = singleValue(db_, "PRAGMA journal_mode = WAL", nullptr);
    if (rc == SQLITE_OK) rc = singleValue(db_, "PRAGMA synchronous = NORMAL", nullptr);
    if (rc == SQLITE_OK) rc = singleValue(db_, "PRAGMA quick_check(1)", &check);
    if (rc == SQLITE_OK && check != "ok") {
        error_ = "integrity check: " + check;
        return Outcome::Damaged;
    }
    if (rc == SQLITE_OK) rc = singleValue(db_, "PRAGMA user_version", &version);
    // A current file is not written at start-up; a new or older one is brought up to date.
    if (rc == SQLITE_OK && std::atoi(version.c_str()) < kSchemaVersion) {
        rc = upgrade();
        if (rc != SQLITE_OK) return classify(rc);  // upgrade() said why
    }
    if (rc != SQLITE_OK) {
        fail(rc, "cannot use the score store " + path_);
        return classify(rc);
    }
    return Outcome::Ok;
}

int ScoreStore::upgrade() {
    auto run = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    std::string version, hasRepeats;
    int rc = run("BEGIN IMMEDIATE");
    // Read again under the lock: another game may have done it while this one waited.
    if (rc == SQLITE_OK) rc = singleValue(db_, "PRAGMA user_version", &version);
    const int from = std::atoi(version.c_str());
    if (rc == SQLITE_OK && from < 1) rc = run(kTables);
    if (rc == SQLITE_OK && from < 2) {
        // An older build that opens a newer file sets its version back but keeps the column.
        rc = singleValue(db_, "SELECT COUNT(*) FROM pragma_table_info('scores') WHERE name = 'repeats_at'",
                         &hasRepeats);
        if (rc == SQLITE_OK && hasRepeats == "0") rc = run(kRepeatsColumn);
        if (rc == SQLITE_OK) rc = run(kMarkRepeats);
    }
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
    if (rc == SQLITE_OK && from < kSchemaVersion) rc = run(setVersion.c_str());
    if (rc == SQLITE_OK) rc = run("COMMIT");
    if (rc != SQLITE_OK) {
        fail(rc, "cannot bring the score store " + path_ + " up to date");
        if (sqlite3_get_autocommit(db_) == 0) run("ROLLBACK");
    }
    return rc;
}

void ScoreStore::close() {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    statements_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool ScoreStore::moveAside(const std::string& why) {
    std::error_code ec;
    std::string target = path_ + ".damaged-" + timeStamp();
    for (int n = 2; fs::exists(target, ec); ++n) target = path_ + ".damaged-" + timeStamp() + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        error_ = "the score store " + path_ + " is damaged (" + why + ") and cannot be moved aside: " + ec.message();
        return false;
    }
    // The journal belongs to the damaged file; the shared-memory index is rebuilt.
    if (fs::exists(path_ + "-wal", ec)) fs::rename(path_ + "-wal", target + "-wal", ec);
    fs::remove(path_ + "-shm", ec);
    notes_.push_back("Score store " + path_ + " was damaged (" + why + "); moved it to " + target +
                     " and started a new one");
    return true;
}

ScoreStore::Outcome ScoreStore::classify(int rc) const {
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW: return Outcome::Ok;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Outcome::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return Outcome::Damaged;
    default: break;
    }
    // A short read is a truncated file.
    if (rc == SQLITE_IOERR_SHORT_READ) return Outcome::Damaged;
    return Outcome::Failed;
}

bool ScoreStore::fail(int rc, const std::string& what) {
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        error_ = "the score store " + path_ + " is locked by another program";
    else
        error_ = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return false;
}

int ScoreStore::busyHandler(void* self, int attempts) {
    auto* store = static_cast<ScoreStore*>(self);
    // Short steps first: another game's transaction takes well under a millisecond.
    static const int steps[] = {1, 1, 2, 5, 10, 15};
    int waited = 0;
    for (int i = 0; i < attempts; ++i) waited += i < 6 ? steps[i] : 20;
    int next = attempts < 6 ? steps[attempts] : 20;
    if (waited + next > store->busyTimeoutMs_) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(next));
    return 1;
}

sqlite3_stmt* ScoreStore::statement(int index, const std::string& sql) {
    if (statements_.empty()) statements_.assign(kStatementCount, nullptr);
    sqlite3_stmt*& s = statements_[static_cast<size_t>(index)];
    if (!s && sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) s = nullptr;
    if (s) sqlite3_clear_bindings(s);
    return s;
}

template <class F>
bool ScoreStore::write(const std::string& what, F&& body) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!db_) {
            if (!openOnce()) return false;
        }
        int rc = SQLITE_ERROR;
        sqlite3_stmt* begin = statement(kBeginWrite, kSql[kBeginWrite]);
        if (begin) rc = runToEnd(begin);
        if (rc == SQLITE_DONE) {
            rc = body();
            if (rc == SQLITE_DONE || rc == SQLITE_OK) {
                sqlite3_stmt* commit = statement(kCommit, kSql[kCommit]);
                rc = commit ? runToEnd(commit) : SQLITE_ERROR;
            }
            if (rc != SQLITE_DONE && sqlite3_get_autocommit(db_) == 0) {
                if (sqlite3_stmt* rollback = statement(kRollback, kSql[kRollback])) runToEnd(rollback);
            }
        }
        if (rc == SQLITE_DONE) {
            error_.clear();  // a damaged file met on the way was replaced
            return true;
        }
        if (rc == SQLITE_ERROR && !begin) rc = sqlite3_errcode(db_);
        fail(rc, what);
        if (classify(rc) != Outcome::Damaged || attempt > 0) return false;
        // Damaged while running: replace the file and try once more on the new one.
        std::string why = error_;
        close();
        if (!moveAside(why)) return false;
    }
    return false;
}

bool ScoreStore::report(const ScoreEntry& e) {
    if (!open()) return false;
    return write("cannot store the score in " + path_, [&]() -> int {
        sqlite3_stmt* s = statement(kInsert, kSql[kInsert]);
        if (!s) return sqlite3_errcode(db_);
        bindText(s, 1, e.board);
        bindText(s, 2, e.playerId);
        bindText(s, 3, e.playerName);
        sqlite3_bind_int64(s, 4, e.score);
        sqlite3_bind_int(s, 5, e.context);
        sqlite3_bind_int64(s, 6, e.time);
        return runToEnd(s);
    });
}

std::optional<Standing> ScoreStore::standing(const std::string& board, const std::string& playerId, int64_t since,
                                             int limit) {
    if (!open()) return std::nullopt;
    Standing out;
    auto query = [&]() -> int {
        out = Standing{};
        sqlite3_stmt* top = statement(kTop, kSql[kTop]);
        sqlite3_stmt* own = statement(kOwnBest, kSql[kOwnBest]);
        if (!top || !own) return sqlite3_errcode(db_);
        bindText(top, 1, board);
        sqlite3_bind_int64(top, 2, since);
        sqlite3_bind_int(top, 3, limit);
        int rc;
        while ((rc = sqlite3_step(top)) == SQLITE_ROW) {
            out.top.push_back(readRow(top));
            out.top.back().rank = static_cast<int>(out.top.size());
        }
        sqlite3_reset(top);
        if (rc != SQLITE_DONE) return rc;

        bindText(own, 1, board);
        sqlite3_bind_int64(own, 2, since);
        bindText(own, 3, playerId);
        rc = sqlite3_step(own);
        if (rc == SQLITE_ROW) out.own = readRow(own);
        sqlite3_reset(own);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
        if (!out.own) return SQLITE_DONE;
        for (const ScoreRow& r : out.top)
            if (r.id == out.own->id) out.own->rank = r.rank;
        if (out.own->rank) return SQLITE_DONE;

        sqlite3_stmt* ahead = statement(kAhead, kSql[kAhead]);
        if (!ahead) return sqlite3_errcode(db_);
        bindText(ahead, 1, board);
        sqlite3_bind_int64(ahead, 2, since);
        sqlite3_bind_int64(ahead, 3, out.own->score);
        sqlite3_bind_int64(ahead, 4, out.own->time);
        sqlite3_bind_int64(ahead, 5, out.own->id);
        rc = sqlite3_step(ahead);
        if (rc == SQLITE_ROW) out.own->rank = static_cast<int>(sqlite3_column_int64(ahead, 0)) + 1;
        sqlite3_reset(ahead);
        return rc == SQLITE_ROW ? SQLITE_DONE : rc;
    };
    // One read transaction: the list and the own rank come from the same moment.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!db_ && !openOnce()) return std::nullopt;
        int rc = SQLITE_ERROR;
        if (sqlite3_stmt* begin = statement(kBeginRead, kSql[kBeginRead])) rc = runToEnd(begin);
        if (rc == SQLITE_DONE) rc = query();
        if (sqlite3_get_autocommit(db_) == 0)
            if (sqlite3_stmt* commit = statement(kCommit, kSql[kCommit])) runToEnd(commit);
        if (rc == SQLITE_DONE) {
            error_.clear();
            return out;
        }
        fail(rc, "cannot read the scores in " + path_);
        if (classify(rc) != Outcome::Damaged || attempt > 0) return std::nullopt;
        std::string why = error_;
        close();
        if (!moveAside(why)) return std::nullopt;
    }
    return std::nullopt;
}

int64_t ScoreStore::count(const std::string& board) {
    if (!open()) return 0;
    sqlite3_stmt* s = statement(kCount, kSql[kCount]);
    if (!s) return 0;
    bindText(s, 1, board);
    int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    return n;
}

std::optional<std::map<std::string, int64_t>> ScoreStore::updateCounts(const std::map<std::string, int64_t>& add,
                                                                       const std::map<std::string, int64_t>& set) {
    if (!open()) return std::nullopt;
    std::map<std::string, int64_t> counts;
    bool ok = write("cannot store the prompt's counts in " + path_, [&]() -> int {
        for (const auto& [list, index] : {std::pair{&add, kAddCount}, std::pair{&set, kSetCount}}) {
            for (const auto& [name, value] : *list) {
                sqlite3_stmt* s = statement(index, kSql[index]);
                if (!s) return sqlite3_errcode(db_);
                bindText(s, 1, name);
                sqlite3_bind_int64(s, 2, value);
                int rc = runToEnd(s);
                if (rc != SQLITE_DONE) return rc;
            }
        }
        counts.clear();
        sqlite3_stmt* all = statement(kAllCounts, kSql[kAllCounts]);
        if (!all) return sqlite3_errcode(db_);
        int rc;
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) counts[columnText(all, 0)] = sqlite3_column_int64(all, 1);
        sqlite3_reset(all);
        return rc;
    });
    if (!ok) return std::nullopt;
    return counts;
}

} // namespace vimo
