/*
 * Clamps a transform's volume and pan to the mixer's ranges; NaN, the only value unequal to
 * itself, maps to 0.
 */
#include "platform/sound/SoundBackend.h"

#include <algorithm>

namespace vimo {

double mixerVolume(const SoundTransform& t) {
    return t.volume == t.volume ? std::clamp(t.volume, 0.0, 1.0) : 0.0;  // NaN is silence
}

double mixerPan(const SoundTransform& t) { return t.pan == t.pan ? std::clamp(t.pan, -1.0, 1.0) : 0.0; }

} // namespace vimo
