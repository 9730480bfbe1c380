// vimo: the game on the desktop (window) or headless (scripts, screenshots).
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
    return app.run();
}
