#pragma once
// Command line of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Preview.h"

namespace vimo {

struct Options {
    std::string profile = "phone";
    std::optional<std::string> language;
    std::optional<std::string> documents;
    std::optional<std::string> data;       // the score store's folder
    std::optional<std::string> assets;
    std::optional<uint64_t> seed;
    double zoom = 0;
    bool headless = false;
    std::string script;
    double runSeconds = 0;      // headless without a script: run this long
    std::string shot;           // headless: screenshot at the end
    std::string titleFrame;     // headless: the first uncovered title frame as a PPM, then exit
    bool drawAllFrames = false; // headless: every frame drawn as the window draws it
    std::string frameTimes;     // one line per frame with its times in ms
    bool realTime = false;      // headless: frames paced at the frame rate, as the window paces them
    bool redrawWhole = false;   // every frame that changed drawn whole (for comparison)
    bool demo = false;
    bool mute = false;
    bool help = false;
    std::vector<PreviewItem> preview;        // artist preview over the game
    std::vector<PreviewSetting> previewSet;
};

// Answers false with a message for a bad command line.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
std::string usage();

} // namespace vimo
