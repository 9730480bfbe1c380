/*
 * Forwards stop, transform and playing queries for one play to its backend, only while that weakly
 * held backend still exists and the voice is nonzero.
 */
#include "platform/sound/SoundChannel.h"

#include <utility>

namespace vimo {

SoundChannel::SoundChannel(std::weak_ptr<SoundBackend> backend, VoiceId voice, std::string soundName,
                           const SoundTransform& t)
    : backend_(std::move(backend)), voice_(voice), soundName_(std::move(soundName)), transform_(t) {}

void SoundChannel::stop() {
    if (auto b = backend_.lock(); b && voice_) b->stop(voice_);
}

void SoundChannel::setSoundTransform(const SoundTransform& t) {
    // Stored even when idle, so soundTransform() returns the last value set.
    transform_ = t;
    if (auto b = backend_.lock(); b && voice_) b->setTransform(voice_, transform_);
}

bool SoundChannel::isPlaying() const {
    auto b = backend_.lock();
    return b && voice_ && b->isPlaying(voice_);
}

} // namespace vimo
