#include "platform/system/System.h"

#include <exception>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace vimo {

namespace {

struct PauseListener {
    int id;
    std::function<void(bool)> fn;
};

struct Listeners {
    std::vector<PauseListener> list;
    int nextId = 1;
};

Listeners& pauseListeners() {
    static Listeners l;
    return l;
}

// The gc count and the memory override belong to one run: a new runtime starts afresh.
// Kept by generation, so a nested runtime does not wipe the state of the outer one.
struct RunState {
    int gcCalls = 0;
    std::optional<uint64_t> memoryOverride;
};

RunState& runState() {
    static std::map<uint64_t, RunState> states;
    return states[Runtime::current().generation()];
}

void tellListeners(bool paused) {
    auto snapshot = pauseListeners().list;  // a listener may add or remove listeners
    for (const auto& l : snapshot) {
        try {
            l.fn(paused);
        } catch (const std::exception& e) {
            trace(std::string("Error in pause listener: ") + e.what());
        } catch (...) {
            trace("Error in pause listener: unknown exception");
        }
    }
}

uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    long page = ::sysconf(_SC_PAGESIZE);
    return resident * static_cast<uint64_t>(page > 0 ? page : 4096);
}

} // namespace

void System::pause() {
    Runtime::current().pause();
    tellListeners(true);
}

void System::resume() {
    Runtime::current().resume();
    tellListeners(false);
}

int System::addPauseListener(std::function<void(bool)> listener) {
    auto& l = pauseListeners();
    l.list.push_back({l.nextId, std::move(listener)});
    return l.nextId++;
}

void System::removePauseListener(int id) {
    std::erase_if(pauseListeners().list, [id](const PauseListener& l) { return l.id == id; });
}

void System::gc() {
    ++runState().gcCalls;
    ::malloc_trim(0);
}

int System::gcCount() { return runState().gcCalls; }

uint64_t System::totalMemory() {
    if (auto o = runState().memoryOverride) return *o;
    return processMemory();
}

void System::setTotalMemoryOverride(std::optional<uint64_t> bytes) { runState().memoryOverride = bytes; }

uint64_t System::processMemory() {
    struct mallinfo2 mi = ::mallinfo2();
    uint64_t inUse = static_cast<uint64_t>(mi.uordblks) + static_cast<uint64_t>(mi.hblkhd);
    return inUse > 0 ? inUse : residentBytes();
}

} // namespace vimo
