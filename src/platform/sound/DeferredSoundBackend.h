#pragma once
// A sound backend whose device is opened on a thread of its own while the game starts:
// connecting to the sound server takes a while and nothing needs it before the first sound.
// The first call that needs the device waits for it; from then on every call goes straight
// through, so what is heard is exactly what the device backend would play.
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/sound/SoundBackend.h"

namespace vimo {

class DeferredSoundBackend : public SoundBackend {
public:
    // Runs on the other thread: the device backend, or nullptr with `why` set (not logged
    // there; the log is the main thread's).
    using Opener = std::function<std::unique_ptr<SoundBackend>(std::string& why)>;

    explicit DeferredSoundBackend(Opener open);
    ~DeferredSoundBackend() override;
    DeferredSoundBackend(const DeferredSoundBackend&) = delete;
    DeferredSoundBackend& operator=(const DeferredSoundBackend&) = delete;

    // Waits for the device (a silent backend, logged, when there is none) and answers it.
    SoundBackend& device() const;

    VoiceId play(const std::string& name, double startTimeMs, int loops, const SoundTransform& t) override;
    void stop(VoiceId voice) override;
    void setTransform(VoiceId voice, const SoundTransform& t) override;
    bool isPlaying(VoiceId voice) const override;
    void stopAll() override;
    void startPending() override;
    void pauseAll() override;
    void resumeAll() override;
    bool paused() const override;
    std::string description() const override;

private:
    Opener open_;
    // Written by the thread, read after the join.
    mutable std::unique_ptr<SoundBackend> opened_;
    mutable std::string why_;
    mutable std::thread thread_;
    mutable std::unique_ptr<SoundBackend> device_;
};

// The device backend, opened on another thread (see above).
std::unique_ptr<SoundBackend> openSoundBackendDeferred();

} // namespace vimo
