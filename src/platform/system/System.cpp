#include "platform/system/System.h"

#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/RunServices.h"

namespace vimo {

namespace {

uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    long page = ::sysconf(_SC_PAGESIZE);
    return resident * static_cast<uint64_t>(page > 0 ? page : 4096);
}

// The heaps' figures: mallinfo2 from glibc 2.33 on, the older mallinfo (which counts in int
// and so saturates past 2 GiB) before.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
uint64_t heapFreeBytes() { return ::mallinfo2().fordblks; }
uint64_t heapUsedBytes() {
    struct mallinfo2 mi = ::mallinfo2();
    return uint64_t(mi.uordblks) + uint64_t(mi.hblkhd);
}
#else
uint64_t heapFreeBytes() { return uint64_t(unsigned(::mallinfo().fordblks)); }
uint64_t heapUsedBytes() {
    struct mallinfo mi = ::mallinfo();
    return uint64_t(unsigned(mi.uordblks)) + uint64_t(unsigned(mi.hblkhd));
}
#endif

} // namespace

void System::pause() {
    setRunPaused(true);
    tellListeners(true);
}

void System::resume() {
    setRunPaused(false);
    tellListeners(false);
}

void System::tellListeners(bool paused) {
    auto snapshot = run().pauseListeners;  // a listener may add or remove listeners
    for (const auto& l : snapshot) guarded("pause listener", [&] { l.fn(paused); });
}

int System::addPauseListener(std::function<void(bool)> listener) {
    SystemRunState& r = run();
    r.pauseListeners.push_back({r.nextPauseListener, std::move(listener)});
    return r.nextPauseListener++;
}

void System::removePauseListener(int id) {
    std::erase_if(run().pauseListeners, [id](const SystemRunState::PauseListener& l) { return l.id == id; });
}

void System::gc() {
    ++run().gcCalls;
    // The heaps' ends and large blocks go back on their own when freed. Trimming also gives
    // back every free page inside them, a system call per range and a fault per page when it
    // is used again: worth it only when much lies free (a screen left behind), not at every
    // transition or at the start.
    releaseFreeHeap(size_t(8) << 20);
}

void System::releaseFreeHeap(size_t bytes) {
    if (heapFreeBytes() >= bytes) ::malloc_trim(0);
}

int System::gcCount() { return run().gcCalls; }

uint64_t System::totalMemory() {
    if (auto o = runOverrides().totalMemory) return *o;
    return processMemory();
}

void System::setTotalMemoryOverride(std::optional<uint64_t> bytes) { runOverrides().totalMemory = bytes; }

uint64_t System::processMemory() {
    uint64_t inUse = heapUsedBytes();
    return inUse > 0 ? inUse : residentBytes();
}

} // namespace vimo
