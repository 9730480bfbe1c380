#pragma once
// The test backend: silent timing plus a log of everything the game asked of the
// mixer, stamped with the virtual clock. Volumes are logged as the game set them,
// before the mixer clamps them.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/SilentSoundBackend.h"

namespace vimo {

struct SoundEvent {
    // Start: a played voice reached the mixer at the end of its frame (see startPending).
    enum class Kind { Play, Stop, Transform, PauseAll, ResumeAll, Start };
    Kind kind = Kind::Play;
    double time = 0;   // clock().now() when it happened
    std::string name;  // the sound; empty for PauseAll / ResumeAll
    VoiceId voice = 0;
    int loops = 0;            // Play: as passed to play()
    double startTimeMs = 0;   // Play
    double volume = 1;        // Play, Transform
    double pan = 0;           // Play, Transform
};

class RecordingSoundBackend : public SilentSoundBackend {
public:
    VoiceId play(const std::string& name, double startTimeMs, int loops, const SoundTransform& t) override;
    // Logged only when the voice was still sounding.
    void stop(VoiceId voice) override;
    // Every assignment is logged, also one that repeats the current values.
    void setTransform(VoiceId voice, const SoundTransform& t) override;
    void stopAll() override;
    // Logs a Start for every voice played since the last call that still sounds.
    void startPending() override;
    void pauseAll() override;
    void resumeAll() override;
    std::string description() const override { return "recording"; }

    using SilentSoundBackend::isPlaying;

    const std::vector<SoundEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }

    int playCount(const std::string& name) const;
    int stopCount(const std::string& name) const;
    // Plays of `name` that reached the mixer: a voice stopped within its frame never does.
    int heardCount(const std::string& name) const;
    // Names in the order they were played, one entry per play.
    std::vector<std::string> playedNames() const;
    // Volume of the latest play or transform of `name`; nullopt when never played.
    std::optional<double> lastVolumeOf(const std::string& name) const;
    // The latest event of `name` of the given kind, or nullptr.
    const SoundEvent* lastEventOf(const std::string& name, SoundEvent::Kind kind) const;

private:
    void log(SoundEvent e);

    std::vector<SoundEvent> events_;
    std::map<VoiceId, std::string> names_;  // every voice ever played, ended ones too
    std::vector<VoiceId> pending_;          // played since the last startPending
};

// Makes a fresh recorder the current backend and answers it (it lives until replaced).
RecordingSoundBackend& installRecordingSoundBackend();

} // namespace vimo
