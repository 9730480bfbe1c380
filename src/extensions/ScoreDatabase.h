#pragma once
// The score store of a run, worked on a thread of its own so that a slow, locked or
// damaged file never holds up a frame. Work goes in as a function of the store; the
// function it answers runs on the main thread, on a later frame, in posting order.
//
// What the store meets (a file moved aside, a kind of failure) is logged once a run, with
// the reply. On the virtual clock (tests, headless runs) a frame first waits for the work posted
// before it, so results arrive on the next frame every time; the window does not wait.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "extensions/ScoreStore.h"

namespace vimo {

class Runtime;

class ScoreDatabase {
public:
    using Reply = std::function<void()>;
    using Work = std::function<Reply(ScoreStore&)>;

    ScoreDatabase(Runtime& rt, std::string folder, int busyTimeoutMs, bool waitForWork);
    ~ScoreDatabase();
    ScoreDatabase(const ScoreDatabase&) = delete;
    ScoreDatabase& operator=(const ScoreDatabase&) = delete;

    // Runs on the store's thread; must not touch the display list or the log.
    void post(Work work);
    // Blocks until every posted piece of work has run (its reply may still be waiting).
    void waitIdle();
    // Lets the thread finish the work posted so far (and the reports the store kept while it
    // was locked) and close the file while the caller does other things; nothing may be posted
    // after it.
    void windDown();
    const std::string& path() const { return path_; }

private:
    struct Job {
        Work work;
        uint64_t frame;
    };
    struct Done {
        Reply reply;
        uint64_t frame;
    };
    void run();
    void deliver();
    // The reply, preceded by log lines for what the store met (worker thread).
    Reply withReport(Reply reply);

    Runtime& rt_;
    std::string path_;
    ScoreStore store_;       // the worker's alone
    std::set<std::string> reported_;  // the worker's alone
    bool waitForWork_;
    int hook_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Job> queue_;
    std::deque<Done> done_;
    bool working_ = false;
    uint64_t workingFrame_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace vimo
