#pragma once
// The local game service's database (SQLite, one file in the data folder): scores by
// leaderboard and a few named counts of the rating prompt. Several running games may
// share the file: WAL journal, one short transaction per change, a busy wait with a cap.
// A damaged or unreadable file, or one whose tables the store cannot use, is moved aside and
// a fresh one made; a file of an older version is brought up to date in place. A file that
// can be read but not written is only read: the scores show, new ones are not stored.
// A report that meets another program's lock is kept and written with the next change
// (or by flush()).
//
// One ScoreStore is used by one thread.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vimo {

struct ScoreEntry {
    std::string board;
    std::string playerId;
    std::string playerName;
    int64_t score = 0;
    int context = 0;
    int64_t time = 0;  // seconds since 1970
};

struct ScoreRow {
    int64_t id = 0;
    int rank = 0;  // 1 for the best entry of the scope
    std::string playerId;
    std::string playerName;
    int64_t score = 0;
    int64_t time = 0;
};

// The best entries of a leaderboard since a moment, and a player's own best among them.
struct Standing {
    std::vector<ScoreRow> top;
    std::optional<ScoreRow> own;  // also in `top` when it ranks there
};

class ScoreStore {
public:
    static constexpr const char* kFileName = "vimo.db";

    explicit ScoreStore(std::string folder, int busyTimeoutMs = 5000);
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    const std::string& path() const { return path_; }
    // Opens the file unless it is open. False when no database can be had; error() says why
    // (empty after an operation that worked). Every operation below opens it first.
    bool open();
    bool isOpen() const { return db_ != nullptr; }
    // Open, but only for reading: the file or its folder cannot be written.
    bool readOnly() const { return db_ != nullptr && readOnly_; }
    const std::string& error() const { return error_; }
    // Things worth a log line that happened on the way (a file moved aside); taken once.
    std::vector<std::string> takeNotes();
    // Closes the file (writing out its journal); the next operation opens it again.
    void close();

    // Stores every report, also those that repeat a score: the game reports its last or best
    // score again on every title. False when it is not stored yet: while another program holds
    // the lock it is kept (pending()) and goes in with the next change, in the order reported.
    bool report(const ScoreEntry& entry);
    // Reports kept while the file was locked.
    size_t pending() const { return pending_.size(); }
    // Writes the kept reports now; true when none is left.
    bool flush();
    // The entries of a board reported since a moment: each score of a player once, at its first
    // report in the scope, so a title's resubmission is no entry of its own. A list that starts
    // after a repeated report shows the first repeat in it instead.
    std::optional<Standing> standing(const std::string& board, const std::string& playerId, int64_t since,
                                     int limit);
    // Every report stored for a board, resubmissions too.
    int64_t count(const std::string& board);

    // Named counts: `add` adds to each (missing ones start at 0), `set` replaces; both in one
    // transaction, answering every count afterwards.
    std::optional<std::map<std::string, int64_t>> updateCounts(const std::map<std::string, int64_t>& add,
                                                               const std::map<std::string, int64_t>& set);
    // Every named count as stored, without writing: also for a file that can only be read.
    std::optional<std::map<std::string, int64_t>> counts();

private:
    // Unusable: a database, but not of the shape the store reads and writes. ReadOnly: it
    // cannot be written here.
    enum class Outcome { Ok, Busy, Damaged, Unusable, ReadOnly, Failed };
    enum class Mode { Write, Read, Snapshot };
    struct Shape;
    Outcome openOnce();
    Outcome openFile();
    Outcome openAs(Mode mode, bool exists);
    Outcome setUp(Mode mode);
    Shape inspect();
    int upgrade();
    Outcome prepareAll(bool writing);
    bool moveAside(Outcome why, const std::string& reason);
    Outcome classify(int rc) const;
    // The connection's message for `rc`: read before anything else touches the connection.
    std::string message(int rc) const;
    bool fail(int rc, const std::string& what, const std::string& why);
    // Runs `body` in an immediate transaction; a damaged file is replaced and `body` tried once more.
    template <class F>
    Outcome write(const std::string& what, F&& body);
    // Inserts the kept reports, oldest first (inside write()).
    int insertPending();
    void storedPending(size_t kept);
    sqlite3_stmt* statement(int index);
    static int busyHandler(void* self, int attempts);

    std::string folder_, path_;
    int busyTimeoutMs_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    std::vector<sqlite3_stmt*> statements_;
    std::vector<ScoreEntry> pending_;
    std::string error_;
    std::vector<std::string> notes_;
};

} // namespace vimo
