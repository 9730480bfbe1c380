#pragma once
// SDL_mixer on the audio device. Every sound, music included, is a decoded chunk
// played on one of a fixed set of mixing channels, so effects overlap freely and
// the music's volume can be changed every frame like any other channel's.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sound/SoundBackend.h"

struct Mix_Chunk;

namespace vimo {

class SdlSoundBackend : public SoundBackend {
public:
    static constexpr int kDefaultChannels = 32;

    // Opens the audio device; nullptr (with a log line) when there is none.
    static std::unique_ptr<SdlSoundBackend> open(int channels = kDefaultChannels);
    // The same without logging, for another thread: `why` tells what failed.
    static std::unique_ptr<SdlSoundBackend> tryOpen(int channels, std::string& why);
    ~SdlSoundBackend() override;
    SdlSoundBackend(const SdlSoundBackend&) = delete;
    SdlSoundBackend& operator=(const SdlSoundBackend&) = delete;

    VoiceId play(const std::string& name, double startTimeMs, int loops, const SoundTransform& t) override;
    void stop(VoiceId voice) override;
    void setTransform(VoiceId voice, const SoundTransform& t) override;
    bool isPlaying(VoiceId voice) const override;
    void stopAll() override;
    void startPending() override;
    void pauseAll() override;
    void resumeAll() override;
    bool paused() const override { return paused_; }
    std::string description() const override { return "SDL_mixer"; }

    int channelCount() const { return static_cast<int>(channelVoice_.size()); }

private:
    SdlSoundBackend(int channels, int frameBytes, int frequency);
    // The decoded sound, loaded once; nullptr when it cannot be played.
    Mix_Chunk* chunk(const std::string& name);
    // The part of the sound from startTimeMs on, sharing the decoded samples.
    Mix_Chunk* chunkFrom(const std::string& name, double startTimeMs);
    int channelOf(VoiceId voice) const;
    int freeChannel() const;
    void apply(int channel, const SoundTransform& t);
    void start(VoiceId id, int channel, Mix_Chunk* c, int loops, const SoundTransform& t, const std::string& name);

    // Asked for, not yet handed to the mixer; the channel is kept for it.
    struct Pending {
        VoiceId id;
        int channel;
        Mix_Chunk* chunk;
        int loops;
        SoundTransform transform;
        std::string name;
    };
    std::vector<Pending> pending_;
    const Pending* pendingOf(VoiceId voice) const;

    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::pair<std::string, long long>, Mix_Chunk*> partChunks_;
    std::vector<VoiceId> channelVoice_;
    int frameBytes_;
    int frequency_;
    VoiceId nextId_ = 1;
    bool paused_ = false;
};

} // namespace vimo
