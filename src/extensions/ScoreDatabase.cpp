#include "extensions/ScoreDatabase.h"

#include <chrono>
#include <exception>
#include <vector>

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace vimo {

ScoreDatabase::ScoreDatabase(Runtime& rt, std::string folder, int busyTimeoutMs, bool waitForWork)
    : rt_(rt), store_(std::move(folder), busyTimeoutMs), waitForWork_(waitForWork) {
    path_ = store_.path();
    hook_ = rt_.addFrameHook([this] { deliver(); });
    thread_ = std::thread([this] { run(); });
}

ScoreDatabase::~ScoreDatabase() {
    rt_.removeFrameHook(hook_);
    windDown();
    thread_.join();
    // The thread is gone: what its last write met is told here.
    for (const auto& note : store_.takeNotes()) trace(note);
    if (size_t left = store_.pending())
        trace("Score store: " + std::to_string(left) + (left == 1 ? " score was" : " scores were") +
              " not stored before the end: " + store_.error());
}

void ScoreDatabase::windDown() {
    // Reports still queued are written before the thread ends, so a score made just before
    // quitting is not lost; a wait for another program's lock is still bounded by the busy
    // timeout. Their replies are not delivered: nobody is left to hear them.
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
}

void ScoreDatabase::post(Work work) {
    {
        std::lock_guard<std::mutex> lock(m_);
        queue_.push_back({std::move(work), rt_.frameCount()});
    }
    cv_.notify_all();
}

void ScoreDatabase::waitIdle() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return queue_.empty() && !working_; });
}

void ScoreDatabase::run() {
    std::unique_lock<std::mutex> lock(m_);
    while (true) {
        cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) {
            // Stopping, and nothing left to write: closed here, where the store is used, after a
            // last try at the reports kept while another program held the file.
            lock.unlock();
            store_.flush();
            store_.close();
            return;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        working_ = true;
        workingFrame_ = job.frame;
        lock.unlock();
        Reply reply;
        try {
            reply = job.work(store_);
        } catch (const std::exception& e) {
            std::string what = e.what();
            reply = [what] { trace("Score store work failed: " + what); };
        }
        reply = withReport(std::move(reply));
        lock.lock();
        if (reply) done_.push_back({std::move(reply), job.frame});
        working_ = false;
        cv_.notify_all();
    }
}

ScoreDatabase::Reply ScoreDatabase::withReport(Reply reply) {
    // One line per kind of problem in a run, not one per piece of work that meets it.
    std::vector<std::string> lines = store_.takeNotes();
    std::string error = store_.error();
    if (!error.empty() && reported_.insert(error).second) lines.push_back("Score store: " + error);
    if (lines.empty()) return reply;
    return [lines, reply] {
        for (const auto& line : lines) trace(line);
        if (reply) reply();
    };
}

void ScoreDatabase::deliver() {
    const uint64_t frame = rt_.frameCount();
    std::vector<Reply> ready;
    {
        std::unique_lock<std::mutex> lock(m_);
        if (waitForWork_) {
            // Bounded: a store stuck behind another program's lock answers within its busy timeout.
            cv_.wait_for(lock, std::chrono::seconds(30), [&] {
                bool runningEarlier = working_ && workingFrame_ < frame;
                bool queuedEarlier = !queue_.empty() && queue_.front().frame < frame;
                return !runningEarlier && !queuedEarlier;
            });
        }
        while (!done_.empty() && done_.front().frame < frame) {
            ready.push_back(std::move(done_.front().reply));
            done_.pop_front();
        }
    }
    for (auto& reply : ready) guarded("a score store reply", reply);
}

} // namespace vimo
