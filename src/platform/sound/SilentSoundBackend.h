#pragma once
// Plays nothing but keeps time like a real mixer: a voice lasts the sound's real
// length (from its WAV header) times its plays, on the virtual clock, and holds
// while paused. Used when there is no audio device, and as the base of the recorder.
#include <map>
#include <string>
#include <vector>

#include "platform/sound/SoundBackend.h"

namespace vimo {

class SilentSoundBackend : public SoundBackend {
public:
    VoiceId play(const std::string& name, double startTimeMs, int loops, const SoundTransform& t) override;
    void stop(VoiceId voice) override;
    void setTransform(VoiceId voice, const SoundTransform& t) override;
    bool isPlaying(VoiceId voice) const override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    bool paused() const override { return paused_; }
    std::string description() const override { return "silent"; }

    // By sound name: is any play of it still sounding, and how many are.
    bool isPlaying(const std::string& name) const;
    int playingCount(const std::string& name) const;
    // Length of one play of the whole file in seconds; 0 for a missing or broken file.
    double durationOf(const std::string& name);

protected:
    // Voices still sounding, in start order.
    std::vector<VoiceId> playingVoices() const;

private:
    struct Voice {
        std::string name;
        double started = 0;  // clock time, moved on by pauses
        double length = 0;   // seconds of sound in all plays
        bool stopped = false;
        SoundTransform transform;
    };
    const Voice* voice(VoiceId id) const;
    bool sounding(const Voice& v) const;
    double now() const;
    void forgetEnded();

    std::map<VoiceId, Voice> voices_;
    std::map<std::string, double> durations_;
    VoiceId nextId_ = 1;
    bool paused_ = false;
    double pausedAt_ = 0;
};

} // namespace vimo
