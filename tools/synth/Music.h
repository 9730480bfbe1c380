#pragma once
// The three music loops. Each renders exactly one loop; note tails and reverb that run
// past the end are wrapped round to the start, so the file loops without a seam.
#include "Synth.h"

namespace vimo::synth {

Stereo titleMusic();     // sound_loop: title and quiz, bouncy, C major
Stereo infoMusic();      // sound_info: calm, F major
Stereo gameOverMusic();  // sound_falsch: slow, A minor, a little comic

} // namespace vimo::synth
