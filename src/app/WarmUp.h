#pragma once
// Font configuration sets itself up on first use, which takes tens of milliseconds; a second
// thread does that while the content loads, off the way to the first frame. What it set up is
// process-wide, so the renderer finds it ready.
#include <thread>

namespace vimo {

class WarmUp {
public:
    WarmUp();
    ~WarmUp() { finish(); }
    WarmUp(const WarmUp&) = delete;
    WarmUp& operator=(const WarmUp&) = delete;
    // Waits until the thread is done (at once when it already is).
    void finish();

private:
    std::thread thread_;
};

} // namespace vimo
