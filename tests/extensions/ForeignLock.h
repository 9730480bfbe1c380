#pragma once
// Another program holding the write lock of a database file until released: a child
// process, so the lock is a real file lock that this process's connections must respect.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace vimo::test {

class ForeignLock {
public:
    explicit ForeignLock(const std::string& path) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            sqlite3* db = nullptr;
            if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) ::_exit(2);
            sqlite3_busy_timeout(db, 5000);
            if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(3);
            char c = 1;
            if (::write(ready[1], &c, 1) != 1) ::_exit(4);
            while (::read(go[0], &c, 1) > 0) {
            }
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char c = 0;
        held_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~ForeignLock() { release(); }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    bool held() const { return held_; }
    // The other program lets go and ends.
    void release() {
        if (go_ >= 0) ::close(go_);
        go_ = -1;
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        held_ = false;
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool held_ = false;
};

} // namespace vimo::test
