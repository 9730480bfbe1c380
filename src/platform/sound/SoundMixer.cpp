/*
 * Stops all sounds by passing the request on to the backend that soundBackend() answers.
 */
#include "platform/sound/SoundMixer.h"

#include "platform/sound/SoundBackend.h"

namespace vimo {

void SoundMixer::stopAll() { soundBackend().stopAll(); }

} // namespace vimo
