#pragma once
// Writes 16-bit PCM WAV files.
#include <string>

#include "Synth.h"

namespace vimo::synth {

bool writeWav(const std::string& path, const Mono& samples);
bool writeWav(const std::string& path, const Stereo& samples);

} // namespace vimo::synth
