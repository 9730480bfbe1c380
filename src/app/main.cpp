// vimo: the game on the desktop (window) or headless (scripts, screenshots).
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
    // The helper threads (art read ahead, bands of large rasters, fonts, scores) share one heap
    // besides the main one: a heap per thread is fresh pages to fault in, and start-up is where
    // they all begin at once.
    mallopt(M_ARENA_MAX, 2);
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
