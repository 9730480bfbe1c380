#include "platform/sound/SoundMixer.h"

#include "platform/RunContext.h"
#include "platform/Runtime.h"
#include "platform/sound/SoundBackend.h"

namespace vimo {

void SoundMixer::setAudioPlaybackMode(AudioPlaybackMode mode) { Runtime::current().context().audioPlaybackMode = mode; }
AudioPlaybackMode SoundMixer::audioPlaybackMode() { return Runtime::current().context().audioPlaybackMode; }
void SoundMixer::stopAll() { soundBackend().stopAll(); }

} // namespace vimo
