#pragma once
// Rasters made on helper threads while the frames go on: art about to show gets its pixels
// before the frame that shows it (see ArtAhead.h). Drawing that needs a raster still in the
// making waits for it instead of making it again; one still queued it makes itself, so it
// never waits for the rest of the queue.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vimo::render {

class RasterWork {
public:
    // One piece of work handed to the helper threads.
    class Ticket {
    public:
        // Returns once the work has run (or was called off before it started); work that has
        // not started yet runs on the calling thread.
        void wait();
        bool done() const;
        // Calls the work off unless it has started; answers whether it had.
        bool callOff();

    private:
        friend class RasterWork;
        enum class State { Waiting, Running, Done, CalledOff };
        mutable std::mutex mutex_;
        std::condition_variable changed_;
        State state_ = State::Waiting;
        std::function<void()> work_;
    };

    static RasterWork& instance();

    // Helper threads: a screen's rasters are many, and most are too small to be drawn in bands.
    static constexpr int kHelpers = 2;

    // Queues `work` for the helper threads; without a thread to spare it runs here and now.
    std::shared_ptr<Ticket> post(std::function<void()> work);

private:
    RasterWork() = default;
    void serve();
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<Ticket>> queue_;
    bool started_ = false;
};

} // namespace vimo::render
