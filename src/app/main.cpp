// vimo: the game on the desktop (window) or headless (scripts, screenshots).
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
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
