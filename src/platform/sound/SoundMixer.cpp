#include "platform/sound/SoundMixer.h"

#include "platform/sound/SoundBackend.h"

namespace vimo {

namespace {
AudioPlaybackMode g_mode = AudioPlaybackMode::MEDIA;
} // namespace

void SoundMixer::setAudioPlaybackMode(AudioPlaybackMode mode) { g_mode = mode; }
AudioPlaybackMode SoundMixer::audioPlaybackMode() { return g_mode; }
void SoundMixer::stopAll() { soundBackend().stopAll(); }

} // namespace vimo
