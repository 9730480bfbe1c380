// vimo: the game on the desktop (window) or headless (scripts, screenshots).
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/App.h"

namespace {

// The heap's first megabytes, mapped in one call and kept. A start fills a few megabytes of
// heap, and page by page each first touch is a fault; on a virtual machine a fault costs some
// ten microseconds, mapping the same pages in one call a tenth of that. What the first
// screen does not fill, the next ones do.
void prepareHeap(size_t bytes) {
    // From the heap rather than a mapping of its own, and not given back when freed.
    mallopt(M_MMAP_THRESHOLD, int(bytes + (1 << 20)));
    mallopt(M_TRIM_THRESHOLD, int(2 * bytes));
    char* block = static_cast<char*>(malloc(bytes));
    if (block) {
        size_t page = size_t(sysconf(_SC_PAGESIZE));
        uintptr_t from = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
        uintptr_t to = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
        // Where the system refuses, the pages come on first touch as before.
        if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
        free(block);
    }
    // Large blocks get mappings of their own again, from glibc's usual size (fixed from now
    // on; the large pixel buffers have mappings of their own anyway).
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
}

} // namespace

int main(int argc, char** argv) {
    // The helper threads that start with the game (art read ahead, fonts, scores) each get a
    // heap of their own: sharing one with the main thread had it wait for the heap's lock at
    // every other allocation while the content loads, and saved only half a megabyte.
    mallopt(M_ARENA_MAX, 8);
    prepareHeap(size_t(4) << 20);
    vimo::Options options;
    std::string error;
    if (!vimo::parseOptions(argc, argv, options, error)) {
        std::cerr << "vimo: " << error << "\n" << vimo::usage();
        return 2;
    }
    if (options.help) {
        std::cout << vimo::usage();
        return 0;
    }
    vimo::App app(options);
    if (!app.start()) return 1;
    int code = app.run();
    app.finish();
#if defined(__SANITIZE_ADDRESS__)
    // Sanitizer builds take everything apart, so the leak check sees the whole run.
    return code;
#else
    // Everything is written and closed: taking the display list, caches and libraries apart
    // one by one would only cost the player time.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
#endif
}
