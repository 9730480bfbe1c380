#include "extensions/ScoreStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <thread>
#include <utility>

namespace vimo {

namespace fs = std::filesystem;

namespace {

constexpr int kSchemaVersion = 2;

// A new file's tables, in their current shape.
constexpr const char* kTables = R"(
CREATE TABLE IF NOT EXISTS scores(
  id INTEGER PRIMARY KEY,
  board TEXT NOT NULL,
  player_id TEXT NOT NULL,
  player_name TEXT NOT NULL,
  score INTEGER NOT NULL,
  context INTEGER NOT NULL,
  reported_at INTEGER NOT NULL,
  repeats_at INTEGER);
CREATE TABLE IF NOT EXISTS counts(name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
)";
constexpr const char* kIndexes = R"(
CREATE INDEX IF NOT EXISTS scores_by_rank ON scores(board, score DESC, reported_at, id);
CREATE INDEX IF NOT EXISTS scores_by_player ON scores(board, player_id, score DESC, reported_at, id);
CREATE INDEX IF NOT EXISTS scores_by_report ON scores(board, player_id, id);
)";

// The columns the store reads and writes. `added`: how a file without the column gets it
// (nullptr: it cannot); `read`: the lists need it, so even a file that is only read must have it.
struct Column {
    const char* name;
    const char* affinity;
    const char* added;
    bool read;
};
const Column kScoreColumns[] = {
    {"id", "INTEGER", nullptr, true},
    {"board", "TEXT", nullptr, true},
    {"player_id", "TEXT", nullptr, true},
    {"player_name", "TEXT", nullptr, true},
    {"score", "INTEGER", nullptr, true},
    {"context", "INTEGER", "context INTEGER NOT NULL DEFAULT 0", false},
    // Reports of unknown time count as long ago: they show in the all-time list only.
    {"reported_at", "INTEGER", "reported_at INTEGER NOT NULL DEFAULT 0", true},
    // Version 2: `repeats_at` marks a report that repeats the player's last score on the board with
    // the time of that report.
    {"repeats_at", "INTEGER", "repeats_at INTEGER", false},
};
const Column kCountColumns[] = {
    {"name", "TEXT", nullptr, true},
    {"value", "INTEGER", nullptr, true},
};

// The reports already stored are marked as they would have been.
constexpr const char* kMarkRepeats = R"(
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
// What a file that is only read must answer.
constexpr bool isRead(int s) {
    return s == kBeginRead || s == kCommit || s == kTop || s == kOwnBest || s == kAhead || s == kCount;
}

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

// Steps a statement that answers no rows and resets it; SQLITE_DONE when it worked. The
// connection keeps the step's message through the reset.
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

// Runs one statement with an optional text argument (?1), calling `row` for each row.
// SQLITE_OK when it worked; else `why` holds the connection's message.
int eachRow(sqlite3* db, const char* sql, const std::string* arg, const std::function<void(sqlite3_stmt*)>& row,
            std::string* why) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        if (arg) bindText(s, 1, *arg);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            if (row) row(s);
    }
    if (rc != SQLITE_DONE && rc != SQLITE_OK && why) *why = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs one statement; `answer` gets the first column of its first row.
int singleValue(sqlite3* db, const char* sql, std::string* answer, std::string* why) {
    bool first = true;
    return eachRow(
        db, sql, nullptr,
        [&](sqlite3_stmt* s) {
            if (first && answer) *answer = columnText(s, 0);
            first = false;
        },
        why);
}

// The type affinity SQLite gives a column declared so.
std::string affinity(std::string declared) {
    for (char& c : declared) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto has = [&](const char* part) { return declared.find(part) != std::string::npos; };
    if (has("INT")) return "INTEGER";
    if (has("CHAR") || has("CLOB") || has("TEXT")) return "TEXT";
    if (declared.empty() || has("BLOB")) return "BLOB";
    if (has("REAL") || has("FLOA") || has("DOUB")) return "REAL";
    return "NUMERIC";
}

bool sameName(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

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

// A path as the file name of an SQLite URI.
std::string uriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

bool isBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

} // namespace

// What a file holds of the tables the store uses.
struct ScoreStore::Shape {
    int rc = SQLITE_OK;
    std::string why;                      // the message when rc is not SQLITE_OK
    std::string problem;                  // why the store cannot use the file; empty when it can
    bool scoresMissing = false, countsMissing = false;
    std::vector<const Column*> missing;   // columns of `scores` to add
};

ScoreStore::ScoreStore(std::string folder, int busyTimeoutMs)
    : folder_(std::move(folder)), path_((fs::path(folder_) / kFileName).string()), busyTimeoutMs_(busyTimeoutMs) {}

ScoreStore::~ScoreStore() { close(); }

std::vector<std::string> ScoreStore::takeNotes() { return std::exchange(notes_, {}); }

bool ScoreStore::open() {
    error_.clear();
    return db_ || openOnce() == Outcome::Ok;
}

ScoreStore::Outcome ScoreStore::openOnce() {
    Outcome o = openFile();
    if (o == Outcome::Damaged || o == Outcome::Unusable) {
        std::string why = error_;
        close();
        if (!moveAside(o, why)) return Outcome::Failed;
        o = openFile();
    }
    if (o != Outcome::Ok) {
        close();
        return o;
    }
    error_.clear();
    return o;
}

ScoreStore::Outcome ScoreStore::openFile() {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        error_ = "cannot create the data folder " + folder_ + ": " + ec.message();
        return Outcome::Failed;
    }
    const bool exists = fs::exists(path_, ec);
    if (exists) {
        // A file that cannot even be read is as good as damaged.
        int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error_ = std::string("cannot read it: ") + std::strerror(errno);
            return Outcome::Damaged;
        }
        ::close(fd);
    }
    // A file that can be read but not written (nor its folder) is only read. Without a folder
    // to write, the journal's index cannot be made: the file is then read as it stands.
    std::string whyReadOnly;
    for (Mode mode : {Mode::Write, Mode::Read, Mode::Snapshot}) {
        Outcome o = openAs(mode, exists);
        if (o != Outcome::ReadOnly) {
            if (o == Outcome::Ok && mode != Mode::Write)
                notes_.push_back("Score store " + path_ + " can only be read (" + whyReadOnly +
                                 "): its scores show, new ones are not stored");
            return o;
        }
        if (whyReadOnly.empty()) {
            whyReadOnly = error_;
            if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0)
                whyReadOnly = std::string("the file cannot be written: ") + std::strerror(errno);
            else if (::faccessat(AT_FDCWD, folder_.c_str(), W_OK, AT_EACCESS) != 0)
                whyReadOnly = std::string("its folder cannot be written: ") + std::strerror(errno);
        }
        close();
        if (!exists) break;
    }
    return Outcome::Failed;
}

ScoreStore::Outcome ScoreStore::openAs(Mode mode, bool exists) {
    readOnly_ = mode != Mode::Write;
    int flags = SQLITE_OPEN_NOMUTEX | (readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    std::string name = path_;
    if (mode == Mode::Snapshot) {
        flags |= SQLITE_OPEN_URI;
        name = "file:" + uriPath(path_) + "?immutable=1";
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc, "cannot open the score store " + path_, message(rc));
        int primary = rc & 0xFF;
        if (exists && (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM))
            return Outcome::ReadOnly;
        return classify(rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, &ScoreStore::busyHandler, this);
    if (!readOnly_ && sqlite3_db_readonly(db_, "main") == 1) {
        error_ = "the file cannot be written";
        return Outcome::ReadOnly;
    }
    return setUp(mode);
}

ScoreStore::Outcome ScoreStore::setUp(Mode mode) {
    const bool writing = mode == Mode::Write;
    std::string check, version, why;
    int rc = SQLITE_OK;
    if (writing) rc = singleValue(db_, "PRAGMA journal_mode = WAL", nullptr, &why);
    if (writing && rc == SQLITE_OK) rc = singleValue(db_, "PRAGMA synchronous = NORMAL", nullptr, &why);
    if (rc == SQLITE_OK) rc = singleValue(db_, "PRAGMA quick_check(1)", &check, &why);
    if (rc == SQLITE_OK && check != "ok") {
        error_ = "integrity check: " + check;
        return Outcome::Damaged;
    }
    if (rc == SQLITE_OK) rc = singleValue(db_, "PRAGMA user_version", &version, &why);
    Shape shape;
    if (rc == SQLITE_OK) {
        shape = inspect();
        rc = shape.rc;
        why = shape.why;
    }
    if (rc != SQLITE_OK) {
        fail(rc, "cannot use the score store " + path_, why);
        return classify(rc);
    }
    if (!shape.problem.empty()) {
        error_ = shape.problem;
        return Outcome::Unusable;
    }
    if (writing) {
        // A current file is not written at start-up; a new, older or incomplete one is brought up to date.
        if (std::atoi(version.c_str()) < kSchemaVersion || shape.scoresMissing || shape.countsMissing ||
            !shape.missing.empty()) {
            rc = upgrade();  // it says why
            Outcome o = classify(rc);
            if (o == Outcome::Failed && ((rc & 0xFF) == SQLITE_ERROR || (rc & 0xFF) == SQLITE_CONSTRAINT))
                o = Outcome::Unusable;
            if (o != Outcome::Ok) return o;
        }
    } else {
        // Nothing can be added to a file that is only read.
        if (shape.scoresMissing) {
            error_ = "no such table: scores";
            return Outcome::Unusable;
        }
        for (const Column* c : shape.missing) {
            if (!c->read) continue;
            error_ = std::string("no such column: scores.") + c->name;
            return Outcome::Unusable;
        }
    }
    return prepareAll(writing);
}

ScoreStore::Shape ScoreStore::inspect() {
    Shape out;
    auto check = [&](const std::string& table, const Column* columns, size_t count, bool& missing) {
        std::string type;
        out.rc = eachRow(
            db_, "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", &table,
            [&](sqlite3_stmt* s) { type = columnText(s, 0); }, &out.why);
        if (out.rc != SQLITE_OK || !out.problem.empty()) return;
        if (type.empty()) {
            missing = true;
            return;
        }
        if (type != "table") {
            out.problem = table + " is a " + type + ", not a table";
            return;
        }
        struct Info {
            std::string name, type;
            bool notNull, hasDefault;
            int pk;
        };
        std::vector<Info> infos;
        out.rc = eachRow(
            db_, "SELECT name, type, \"notnull\", dflt_value IS NOT NULL, pk FROM pragma_table_info(?1)", &table,
            [&](sqlite3_stmt* s) {
                infos.push_back({columnText(s, 0), columnText(s, 1), sqlite3_column_int(s, 2) != 0,
                                 sqlite3_column_int(s, 3) != 0, sqlite3_column_int(s, 4)});
            },
            &out.why);
        if (out.rc != SQLITE_OK) return;
        for (size_t i = 0; i < count && out.problem.empty(); ++i) {
            const Column& c = columns[i];
            auto it = std::find_if(infos.begin(), infos.end(), [&](const Info& f) { return sameName(f.name, c.name); });
            if (it == infos.end()) {
                if (c.added) out.missing.push_back(&c);
                else out.problem = "no such column: " + table + "." + c.name;
            } else if (affinity(it->type) != c.affinity) {
                out.problem = "column " + table + "." + it->name + " is declared '" + it->type + "', not " + c.affinity;
            } else if (c.added && !std::strstr(c.added, "NOT NULL") && it->notNull && !it->hasDefault) {
                out.problem = "column " + table + "." + it->name + " is NOT NULL, and the store leaves it empty";
            }
        }
        for (const Info& f : infos) {
            if (!out.problem.empty()) break;
            bool known = std::any_of(columns, columns + count, [&](const Column& c) { return sameName(f.name, c.name); });
            if (!known && f.notNull && !f.hasDefault && f.pk == 0)
                out.problem = "column " + table + "." + f.name + " is NOT NULL without a default, and the store "
                                                                  "does not fill it";
        }
    };
    check("scores", kScoreColumns, std::size(kScoreColumns), out.scoresMissing);
    if (out.rc == SQLITE_OK && out.problem.empty() && !out.scoresMissing) {
        // Each report's id comes from the row id: the column must be that id.
        bool rowId = true;
        std::string ignored;
        int idIsRowId = 0;
        eachRow(
            db_,
            "SELECT COUNT(*) FROM pragma_table_info('scores') WHERE name = 'id' COLLATE NOCASE "
            "AND type = 'INTEGER' COLLATE NOCASE AND pk = 1 "
            "AND (SELECT COUNT(*) FROM pragma_table_info('scores') WHERE pk > 0) = 1",
            nullptr, [&](sqlite3_stmt* s) { idIsRowId = sqlite3_column_int(s, 0); }, &ignored);
        // Older libraries lack the table list; their files are checked by the insert instead.
        eachRow(
            db_, "SELECT wr FROM pragma_table_list('scores') WHERE schema = 'main'", nullptr,
            [&](sqlite3_stmt* s) { rowId = rowId && sqlite3_column_int(s, 0) == 0; }, &ignored);
        if (!idIsRowId || !rowId) out.problem = "scores.id is not its INTEGER PRIMARY KEY row id";
    }
    if (out.rc == SQLITE_OK && out.problem.empty())
        check("counts", kCountColumns, std::size(kCountColumns), out.countsMissing);
    return out;
}

int ScoreStore::upgrade() {
    auto run = [&](const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); };
    std::string version, why;
    int rc = run("BEGIN IMMEDIATE");
    // Read again under the lock: another game may have done it while this one waited.
    if (rc == SQLITE_OK) rc = singleValue(db_, "PRAGMA user_version", &version, &why);
    const int from = std::atoi(version.c_str());
    Shape shape;
    if (rc == SQLITE_OK) {
        shape = inspect();
        rc = shape.rc;
        why = shape.why;
    }
    if (rc == SQLITE_OK && !shape.problem.empty()) {
        rc = SQLITE_ERROR;
        why = shape.problem;
    }
    bool repeatsAdded = shape.scoresMissing;
    if (rc == SQLITE_OK) rc = run(kTables);
    for (const Column* c : shape.missing) {
        if (rc != SQLITE_OK) break;
        rc = run(std::string("ALTER TABLE scores ADD COLUMN ") + c->added);
        repeatsAdded = repeatsAdded || std::strcmp(c->name, "repeats_at") == 0;
    }
    if (rc == SQLITE_OK) rc = run(kIndexes);
    // An older build that opens a newer file sets its version back but keeps the column.
    if (rc == SQLITE_OK && (from < 2 || repeatsAdded)) rc = run(kMarkRepeats);
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
    if (rc == SQLITE_OK && from < kSchemaVersion) rc = run(setVersion);
    if (rc == SQLITE_OK) rc = run("COMMIT");
    if (rc != SQLITE_OK) {
        if (why.empty()) why = message(rc);
        fail(rc, "cannot bring the score store " + path_ + " up to date", why);
        if (sqlite3_get_autocommit(db_) == 0) run("ROLLBACK");
    }
    return rc;
}

ScoreStore::Outcome ScoreStore::prepareAll(bool writing) {
    // Every statement is made now: a file they cannot work on is found before the first report.
    for (int i = 0; i < kStatementCount; ++i) {
        if (!writing && !isRead(i)) continue;
        if (statement(i)) continue;
        const int rc = sqlite3_extended_errcode(db_);
        fail(rc, "cannot use the score store " + path_, message(rc));
        Outcome o = classify(rc);
        if (o == Outcome::Failed) {
            error_ = message(rc);
            o = Outcome::Unusable;
        }
        return o;
    }
    return Outcome::Ok;
}

void ScoreStore::close() {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    statements_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool ScoreStore::moveAside(Outcome why, const std::string& reason) {
    const std::string state = why == Outcome::Unusable ? "cannot be used" : "was damaged";
    std::error_code ec;
    std::string target = path_ + ".damaged-" + timeStamp();
    for (int n = 2; fs::exists(target, ec); ++n) target = path_ + ".damaged-" + timeStamp() + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        error_ = "the score store " + path_ + " " + state + " (" + reason + ") and cannot be moved aside: " +
                 ec.message();
        return false;
    }
    // The journal belongs to the old file; the shared-memory index is rebuilt.
    if (fs::exists(path_ + "-wal", ec)) fs::rename(path_ + "-wal", target + "-wal", ec);
    fs::remove(path_ + "-shm", ec);
    notes_.push_back("Score store " + path_ + " " + state + " (" + reason + "); moved it to " + target +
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
    case SQLITE_READONLY: return Outcome::ReadOnly;
    default: break;
    }
    // A short read is a truncated file.
    if (rc == SQLITE_IOERR_SHORT_READ) return Outcome::Damaged;
    return Outcome::Failed;
}

std::string ScoreStore::message(int rc) const {
    if (db_ && rc != SQLITE_OK && sqlite3_extended_errcode(db_) == rc) return sqlite3_errmsg(db_);
    return sqlite3_errstr(rc);
}

bool ScoreStore::fail(int rc, const std::string& what, const std::string& why) {
    // One text for every operation, so that a lock held for long is one line in the log.
    if (isBusy(rc))
        error_ = "the score store " + path_ +
                 " is locked by another program; scores reported meanwhile are kept and stored once it is free";
    else error_ = what + ": " + why;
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

sqlite3_stmt* ScoreStore::statement(int index) {
    if (statements_.empty()) statements_.assign(kStatementCount, nullptr);
    sqlite3_stmt*& s = statements_[static_cast<size_t>(index)];
    if (!s && sqlite3_prepare_v3(db_, kSql[index].c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        s = nullptr;
    if (s) sqlite3_clear_bindings(s);
    return s;
}

template <class F>
ScoreStore::Outcome ScoreStore::write(const std::string& what, F&& body) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!db_) {
            Outcome o = openOnce();
            if (o != Outcome::Ok) return o;
        }
        if (readOnly_) {
            error_ = "the score store " + path_ + " can only be read";
            return Outcome::ReadOnly;
        }
        int rc = SQLITE_ERROR;
        sqlite3_stmt* begin = statement(kBeginWrite);
        rc = begin ? runToEnd(begin) : sqlite3_extended_errcode(db_);
        if (rc == SQLITE_DONE) {
            rc = body();
            if (rc == SQLITE_DONE || rc == SQLITE_OK) {
                sqlite3_stmt* commit = statement(kCommit);
                rc = commit ? runToEnd(commit) : sqlite3_extended_errcode(db_);
            }
        }
        if (rc == SQLITE_OK) rc = SQLITE_ERROR;  // a failure that left no code
        // The message first: the rollback below leaves the connection with none.
        const std::string why = rc == SQLITE_DONE ? std::string() : message(rc);
        if (rc != SQLITE_DONE && sqlite3_get_autocommit(db_) == 0) {
            if (sqlite3_stmt* rollback = statement(kRollback)) runToEnd(rollback);
        }
        if (rc == SQLITE_DONE) {
            error_.clear();  // a damaged file met on the way was replaced
            return Outcome::Ok;
        }
        fail(rc, what, why);
        Outcome o = classify(rc);
        if (o != Outcome::Damaged || attempt > 0) return o;
        // Damaged while running: replace the file and try once more on the new one.
        std::string reason = error_;
        close();
        if (!moveAside(o, reason)) return Outcome::Failed;
    }
    return Outcome::Failed;
}

int ScoreStore::insertPending() {
    for (const ScoreEntry& e : pending_) {
        sqlite3_stmt* s = statement(kInsert);
        if (!s) return sqlite3_extended_errcode(db_);
        bindText(s, 1, e.board);
        bindText(s, 2, e.playerId);
        bindText(s, 3, e.playerName);
        sqlite3_bind_int64(s, 4, e.score);
        sqlite3_bind_int(s, 5, e.context);
        sqlite3_bind_int64(s, 6, e.time);
        int rc = runToEnd(s);
        if (rc != SQLITE_DONE) return rc;
    }
    return SQLITE_DONE;
}

void ScoreStore::storedPending(size_t kept) {
    pending_.clear();
    if (kept > 0)
        notes_.push_back("Score store " + path_ + ": stored " + std::to_string(kept) +
                         (kept == 1 ? " score" : " scores") + " kept while another program held it");
}

bool ScoreStore::report(const ScoreEntry& e) {
    error_.clear();
    const size_t kept = pending_.size();
    pending_.push_back(e);
    const Outcome o = write("cannot store the score in " + path_, [&] { return insertPending(); });
    if (o == Outcome::Ok) {
        storedPending(kept);
        return true;
    }
    if (o == Outcome::Busy) return false;  // kept
    // Not for want of time: this one is not stored (the error says why); those kept before stay kept.
    pending_.pop_back();
    if (o == Outcome::ReadOnly) error_ = "the score store " + path_ + " can only be read: the score is not stored";
    return false;
}

bool ScoreStore::flush() {
    if (pending_.empty()) return true;
    error_.clear();
    const size_t kept = pending_.size();
    if (write("cannot store the kept scores in " + path_, [&] { return insertPending(); }) != Outcome::Ok) return false;
    storedPending(kept);
    return true;
}

std::optional<Standing> ScoreStore::standing(const std::string& board, const std::string& playerId, int64_t since,
                                             int limit) {
    if (!open()) return std::nullopt;
    Standing out;
    auto query = [&]() -> int {
        out = Standing{};
        sqlite3_stmt* top = statement(kTop);
        sqlite3_stmt* own = statement(kOwnBest);
        if (!top || !own) return sqlite3_extended_errcode(db_);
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

        sqlite3_stmt* ahead = statement(kAhead);
        if (!ahead) return sqlite3_extended_errcode(db_);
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
        if (!db_ && openOnce() != Outcome::Ok) return std::nullopt;
        int rc = SQLITE_ERROR;
        if (sqlite3_stmt* begin = statement(kBeginRead)) rc = runToEnd(begin);
        else rc = sqlite3_extended_errcode(db_);
        if (rc == SQLITE_DONE) rc = query();
        const std::string why = rc == SQLITE_DONE ? std::string() : message(rc);
        if (sqlite3_get_autocommit(db_) == 0)
            if (sqlite3_stmt* commit = statement(kCommit)) runToEnd(commit);
        if (rc == SQLITE_DONE) {
            error_.clear();
            return out;
        }
        fail(rc, "cannot read the scores in " + path_, why);
        if (classify(rc) != Outcome::Damaged || attempt > 0) return std::nullopt;
        std::string reason = error_;
        close();
        if (!moveAside(Outcome::Damaged, reason)) return std::nullopt;
    }
    return std::nullopt;
}

int64_t ScoreStore::count(const std::string& board) {
    if (!open()) return 0;
    sqlite3_stmt* s = statement(kCount);
    if (!s) return 0;
    bindText(s, 1, board);
    int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    return n;
}

std::optional<std::map<std::string, int64_t>> ScoreStore::updateCounts(const std::map<std::string, int64_t>& add,
                                                                       const std::map<std::string, int64_t>& set) {
    error_.clear();
    std::map<std::string, int64_t> counts;
    const size_t kept = pending_.size();
    // Scores kept from a locked moment go in first, in the same transaction.
    Outcome o = write("cannot store the prompt's counts in " + path_, [&]() -> int {
        int rc = insertPending();
        if (rc != SQLITE_DONE) return rc;
        for (const auto& [list, index] : {std::pair{&add, kAddCount}, std::pair{&set, kSetCount}}) {
            for (const auto& [name, value] : *list) {
                sqlite3_stmt* s = statement(index);
                if (!s) return sqlite3_extended_errcode(db_);
                bindText(s, 1, name);
                sqlite3_bind_int64(s, 2, value);
                rc = runToEnd(s);
                if (rc != SQLITE_DONE) return rc;
            }
        }
        counts.clear();
        sqlite3_stmt* all = statement(kAllCounts);
        if (!all) return sqlite3_extended_errcode(db_);
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) counts[columnText(all, 0)] = sqlite3_column_int64(all, 1);
        sqlite3_reset(all);
        return rc;
    });
    if (o != Outcome::Ok) return std::nullopt;
    storedPending(kept);
    return counts;
}

std::optional<std::map<std::string, int64_t>> ScoreStore::counts() {
    if (!open()) return std::nullopt;
    error_.clear();
    sqlite3_stmt* all = statement(kAllCounts);
    if (!all) {
        int code = sqlite3_extended_errcode(db_);
        fail(code, "cannot read the prompt's counts in " + path_, message(code));
        return std::nullopt;
    }
    std::map<std::string, int64_t> out;
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) out[columnText(all, 0)] = sqlite3_column_int64(all, 1);
    sqlite3_reset(all);
    if (rc != SQLITE_DONE) {
        fail(rc, "cannot read the prompt's counts in " + path_, message(rc));
        return std::nullopt;
    }
    return out;
}

} // namespace vimo
