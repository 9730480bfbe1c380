/*
 * Runs posted work on kHelpers detached threads that take tickets from one shared queue. A ticket
 * moves from Waiting to Running to Done, or from Waiting to CalledOff, under its own mutex.
 * Whichever thread takes it out of Waiting runs it: a helper, or a caller inside wait(). The
 * queue's mutex guards the queue and started_. A ticket that was called off or already taken stays
 * queued until a helper pops it and drops it.
 */
#include "platform/render/RasterWork.h"

#include <system_error>

namespace vimo::render {

RasterWork& RasterWork::instance() {
    // Never deleted, so the detached helpers never wait on a destroyed queue.
    static RasterWork* work = new RasterWork();  // its thread serves until the process ends
    return *work;
}

void RasterWork::Ticket::wait() {
    std::unique_lock lock(mutex_);
    if (state_ == State::Waiting) {
        // Not started: made here at once rather than after all that was queued before it.
        state_ = State::Running;
        std::function<void()> work = std::move(work_);
        lock.unlock();
        work();
        lock.lock();
        state_ = State::Done;
        changed_.notify_all();
        return;
    }
    // Another thread is running it, or it is already finished; this waits for Done or CalledOff.
    changed_.wait(lock, [this] { return state_ == State::Done || state_ == State::CalledOff; });
}

bool RasterWork::Ticket::done() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Done || state_ == State::CalledOff;
}

bool RasterWork::Ticket::callOff() {
    std::lock_guard lock(mutex_);
    // Running work cannot be stopped; finished work also answers false.
    if (state_ != State::Waiting) return false;
    state_ = State::CalledOff;
    work_ = nullptr;
    changed_.notify_all();
    return true;
}

std::shared_ptr<RasterWork::Ticket> RasterWork::post(std::function<void()> work) {
    auto ticket = std::make_shared<Ticket>();
    ticket->work_ = std::move(work);
    {
        std::lock_guard lock(mutex_);
        // Threads start on the first post. started_ becomes true once any thread starts; if none
        // could be made, the next post tries again.
        if (!started_) {
            for (int i = 0; i < kHelpers; ++i) {
                try {
                    std::thread([this] { serve(); }).detach();
                    started_ = true;
                } catch (const std::system_error&) {
                }
            }
        }
        if (started_) {
            queue_.push_back(ticket);
            queued_.notify_one();
            return ticket;
        }
    }
    // No helper thread: the ticket runs here. No other thread has it yet, so no lock is taken.
    ticket->work_();
    ticket->work_ = nullptr;
    ticket->state_ = Ticket::State::Done;
    return ticket;
}

void RasterWork::serve() {
    for (;;) {
        std::shared_ptr<Ticket> t;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return !queue_.empty(); });
            t = std::move(queue_.front());
            queue_.pop_front();
        }
        std::function<void()> work;
        {
            std::lock_guard lock(t->mutex_);
            // Skips tickets that were called off or already taken by wait().
            if (t->state_ != Ticket::State::Waiting) continue;  // called off
            t->state_ = Ticket::State::Running;
            work = std::move(t->work_);
        }
        // Runs with neither lock held, so waiters and new posts are not held up.
        work();
        std::lock_guard lock(t->mutex_);
        t->state_ = Ticket::State::Done;
        t->changed_.notify_all();
    }
}

} // namespace vimo::render
