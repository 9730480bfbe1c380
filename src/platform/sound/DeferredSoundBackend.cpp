/*
 * Runs the opener on a thread of its own, started by the constructor, which fills opened_ and
 * why_. device() joins that thread the first time any forwarding method needs the backend, then
 * moves the result into device_. When the open failed, device() logs the reason from the calling
 * thread and swaps in a silent backend. Every method except startPending goes through device(), so
 * the first of them blocks until the open has finished. After that, calls pass straight through.
 */
#include "platform/sound/DeferredSoundBackend.h"

#include <SDL.h>

#include <system_error>

#include "platform/Log.h"
#include "platform/sound/SdlSoundBackend.h"
#include "platform/sound/SilentSoundBackend.h"

namespace vimo {

DeferredSoundBackend::DeferredSoundBackend(Opener open) : open_(std::move(open)) {
    try {
        // The lambda only writes opened_ and why_. Those are read only after join, so no lock is
        // needed. If the thread cannot be created, thread_ stays unjoinable and device() opens on
        // its own thread instead.
        thread_ = std::thread([this] { opened_ = open_(why_); });
    } catch (const std::system_error&) {
        // No thread to spare: the device is opened when it is first needed.
    }
}

DeferredSoundBackend::~DeferredSoundBackend() {
    // Joining here keeps the thread from writing into members already destroyed. A joinable
    // std::thread left at destruction would also call std::terminate.
    if (thread_.joinable()) thread_.join();
}

SoundBackend& DeferredSoundBackend::device() const {
    if (device_) return *device_;
    // Without a thread, the open runs here, on the calling thread, at the first call that needs
    // the device.
    if (thread_.joinable()) thread_.join();
    else if (!opened_ && why_.empty()) opened_ = open_(why_);
    device_ = std::move(opened_);
    // A null result means the open failed. The trace is written here rather than in the opener
    // because the log belongs to this thread. The silent backend ensures callers always receive a
    // usable backend.
    if (!device_) {
        trace("Sound: " + (why_.empty() ? std::string("no audio device") : why_) + "; playing silently");
        device_ = std::make_unique<SilentSoundBackend>();
    }
    return *device_;
}

VoiceId DeferredSoundBackend::play(const std::string& name, double startTimeMs, int loops, const SoundTransform& t) {
    return device().play(name, startTimeMs, loops, t);
}

void DeferredSoundBackend::stop(VoiceId voice) { device().stop(voice); }

void DeferredSoundBackend::setTransform(VoiceId voice, const SoundTransform& t) { device().setTransform(voice, t); }

bool DeferredSoundBackend::isPlaying(VoiceId voice) const {
    return device().isPlaying(voice);
}

void DeferredSoundBackend::stopAll() { device().stopAll(); }

void DeferredSoundBackend::startPending() {
    // Nothing can be pending before the first play, which waited for the device.
    if (device_) device_->startPending();
}

void DeferredSoundBackend::pauseAll() { device().pauseAll(); }

void DeferredSoundBackend::resumeAll() { device().resumeAll(); }

bool DeferredSoundBackend::paused() const { return device().paused(); }

std::string DeferredSoundBackend::description() const {
    return device().description();
}

std::unique_ptr<SoundBackend> openSoundBackendDeferred() {
    return std::make_unique<DeferredSoundBackend>([](std::string& why) -> std::unique_ptr<SoundBackend> {
        auto device = SdlSoundBackend::tryOpen(SdlSoundBackend::kDefaultChannels, why);
        SDL_TLSCleanup();  // SDL's error text of this thread, which SDL would not free
        return device;
    });
}

} // namespace vimo
