// vimo_synth <outdir>: renders every game sound into <outdir>/<name>.wav.
// Runs at build time; the output is the same on every run.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "Effects.h"
#include "Music.h"
#include "Wav.h"

using namespace vimo::synth;

// Exits with 2 on a wrong argument count, and with 1 if the folder cannot be created or any file
// fails.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vimo_synth <output folder>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // An existing folder is not an error here; only a real failure sets ec.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "vimo_synth: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }

    int failures = 0;
    // A failed file is reported and counted, but rendering carries on with the rest.
    auto save = [&](const std::string& name, bool ok) {
        if (!ok) {
            std::fprintf(stderr, "vimo_synth: cannot write %s.wav\n", name.c_str());
            ++failures;
        }
    };
    auto path = [&](const std::string& name) { return (dir / (name + ".wav")).string(); };

    const std::vector<std::pair<std::string, std::function<Stereo()>>> music = {
        {"sound_loop", titleMusic}, {"sound_info", infoMusic}, {"sound_falsch", gameOverMusic}};
    // Music renders Stereo and so picks the stereo writeWav; each loop is rendered once, right
    // before it is written.
    for (const auto& [name, render] : music) save(name, writeWav(path(name), render()));

    std::vector<std::pair<std::string, std::function<Mono()>>> effects = {
        {"sound_button", buttonPop}, {"sound_toc", clockTick}, {"sound_wusch", cardWhoosh}};
    for (int i = 1; i <= 4; ++i) {
        // The lambdas capture i by value, so each entry renders its own variant when the list is
        // run, after this loop has ended.
        effects.push_back({"sound_ja_" + std::to_string(i), [i] { return yesJingle(i); }});
        effects.push_back({"sound_nein_" + std::to_string(i), [i] { return noJingle(i); }});
    }
    for (int i = 1; i <= 3; ++i)
        effects.push_back({"sound_next_" + std::to_string(i), [i] { return themeFanfare(i); }});
    for (int i = 1; i <= 12; ++i)
        effects.push_back({"sound_ouh_" + std::to_string(i), [i] { return monsterGroan(i); }});
    // With the three fixed effects, 8 jingles, 3 fanfares and 12 groans, 26 mono files are
    // written.
    for (const auto& [name, render] : effects) save(name, writeWav(path(name), render()));

    return failures == 0 ? 0 : 1;
}
