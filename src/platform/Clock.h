#pragma once
// The one virtual clock. The frame loop, tween time, delayed calls, getTimer and
// the sound recorder all read it; the window backend advances it in real time,
// tests and the headless runner advance it explicitly.

namespace vimo {

class Clock {
public:
    double now() const { return now_; }   // seconds since start
    void advance(double seconds) { if (!paused_) now_ += seconds; }
    int getTimer() const { return static_cast<int>(now_ * 1000.0 + 1e-6); } // whole ms
    void setPaused(bool p) { paused_ = p; }
    bool paused() const { return paused_; }
    void reset() { now_ = 0; paused_ = false; }
    void set(double seconds) { now_ = seconds; }

private:
    double now_ = 0;
    bool paused_ = false;
};

// The current runtime's clock (kept in its RunContext, answered by CurrentRun.cpp).
Clock& clock();

// Milliseconds since start, on the virtual clock.
inline int getTimer() { return clock().getTimer(); }

} // namespace vimo
