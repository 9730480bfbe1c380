#include "platform/sound/SoundBackend.h"

#include <algorithm>

#include "platform/RunContext.h"
#include "platform/Runtime.h"
#include "platform/sound/SdlSoundBackend.h"
#include "platform/sound/SilentSoundBackend.h"

namespace vimo {

namespace {
std::shared_ptr<SoundBackend>& slot() { return Runtime::current().context().soundBackend; }
} // namespace

double mixerVolume(const SoundTransform& t) {
    return t.volume == t.volume ? std::clamp(t.volume, 0.0, 1.0) : 0.0;  // NaN is silence
}

double mixerPan(const SoundTransform& t) { return t.pan == t.pan ? std::clamp(t.pan, -1.0, 1.0) : 0.0; }

void setSoundBackend(std::unique_ptr<SoundBackend> backend) {
    if (!backend) backend = std::make_unique<SilentSoundBackend>();
    slot() = std::shared_ptr<SoundBackend>(std::move(backend));
}

std::shared_ptr<SoundBackend> currentSoundBackend() {
    if (!slot()) slot() = std::make_shared<SilentSoundBackend>();
    return slot();
}

SoundBackend& soundBackend() { return *currentSoundBackend(); }

std::unique_ptr<SoundBackend> openSoundBackend() {
    if (auto device = SdlSoundBackend::open()) return device;
    return std::make_unique<SilentSoundBackend>();
}

} // namespace vimo
