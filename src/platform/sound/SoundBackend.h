#pragma once
// What plays the sounds. Each run has one backend, chosen at start-up:
// SDL_mixer on an audio device, a silent one when there is no device, or a recorder
// in tests. Sound and SoundChannel talk to the current backend only through this.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound/SoundTransform.h"

namespace vimo {

// Identifies one play of a sound on a backend; 0 never names a voice.
using VoiceId = std::uint64_t;

class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    // Starts the sound `name` at `startTimeMs` into the file. `loops` counts like Flash:
    // 0 and 1 both play once, n plays n times, each time from startTimeMs.
    // Always answers a voice; a sound that cannot be played is a voice that is silent.
    // A device backend lets the voice sound only from the next startPending() on.
    virtual VoiceId play(const std::string& name, double startTimeMs, int loops, const SoundTransform& t) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setTransform(VoiceId voice, const SoundTransform& t) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    virtual void stopAll() = 0;
    // Lets the voices asked for since the last call sound, all at once. The runtime calls it
    // at the end of every frame, as the platform mixes sounds per frame: a voice stopped in
    // the same frame it was asked for (a click the effects switch silences) is never heard.
    virtual void startPending() {}

    // The system pause: all audio holds until resumeAll; sounds started meanwhile wait too.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual bool paused() const = 0;

    virtual std::string description() const = 0;
};

// Flash's loops count as a number of plays (at least one).
inline int playsForLoops(int loops) { return loops < 1 ? 1 : loops; }

// Volume and pan as the mixer applies them.
double mixerVolume(const SoundTransform& t);  // clamped to [0, 1]
double mixerPan(const SoundTransform& t);     // clamped to [-1, 1]

// Makes `backend` the current run's; nullptr puts back the silent default. Channels of the
// previous backend become idle (they hold it weakly). (Kept in the run's RunContext,
// answered by CurrentRun.cpp.)
void setSoundBackend(std::unique_ptr<SoundBackend> backend);
SoundBackend& soundBackend();
std::shared_ptr<SoundBackend> currentSoundBackend();

} // namespace vimo
