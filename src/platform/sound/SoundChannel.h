#pragma once
// One play of a sound. A default-constructed channel is idle: stopping it or setting
// its transform does nothing. A channel holds its backend weakly, so it turns idle
// when the backend is replaced.
#include <memory>
#include <string>

#include "platform/sound/SoundBackend.h"
#include "platform/sound/SoundTransform.h"

namespace vimo {

class SoundChannel {
public:
    SoundChannel() = default;
    SoundChannel(std::weak_ptr<SoundBackend> backend, VoiceId voice, std::string soundName,
                 const SoundTransform& t);

    void stop();
    // A copy: changing it changes nothing until it is assigned back.
    SoundTransform soundTransform() const { return transform_; }
    // Copies the values; later changes to `t` are not seen.
    void setSoundTransform(const SoundTransform& t);

    bool isPlaying() const;
    const std::string& soundName() const { return soundName_; }
    VoiceId voice() const { return voice_; }

private:
    std::weak_ptr<SoundBackend> backend_;
    VoiceId voice_ = 0;
    std::string soundName_;
    SoundTransform transform_;
};

} // namespace vimo
