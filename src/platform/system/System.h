#pragma once
// System: pause and resume of the whole runtime, garbage collection and the
// process's memory figure.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vimo {

// What System keeps per run.
struct SystemRunState {
    struct PauseListener {
        int id;
        std::function<void(bool paused)> fn;
    };
    std::vector<PauseListener> pauseListeners;
    int nextPauseListener = 1;
    int gcCalls = 0;
};

class System {
public:
    // Stops the clock, tweens and timed frame work of the current runtime, then tells
    // the pause listeners (the audio layer); resume() undoes it.
    static void pause();
    static void resume();
    // Called with true on pause and false on resume; answers an id for removal.
    // Listeners belong to the current run.
    static int addPauseListener(std::function<void(bool paused)> listener);
    static void removePauseListener(int id);

    // Returns freed memory to the system where the allocator allows and enough lies free.
    // Counted per runtime.
    static void gc();
    // Gives the heaps' free pages back to the system when at least `bytes` lie free (what the
    // heaps keep of freed pictures would otherwise stay resident).
    static void releaseFreeHeap(size_t bytes);
    static int gcCount();

    // Bytes in use by the process, or the override (per runtime) when one is set.
    static uint64_t totalMemory();
    static void setTotalMemoryOverride(std::optional<uint64_t> bytes);
    // What the allocator reports, or the resident size when it reports nothing.
    static uint64_t processMemory();

private:
    // The current run's (kept in its RunContext, answered by CurrentRun.cpp).
    static SystemRunState& run();
    static void tellListeners(bool paused);
};

} // namespace vimo
