// The accessors of the current run. The platform's process-style calls (clock(),
// SymbolLibrary::global(), Capabilities, urlOpener(), soundBackend(), ...) and what its parts
// ask of their run (platform/RunServices.h) are declared with the parts and answered here,
// from the RunContext of the current runtime. This is the one file of the runtime that
// knows them all; none of them includes the runtime.
#include "platform/ClassRegistry.h"
#include "platform/Clock.h"
#include "platform/Config.h"
#include "platform/DisplayObject.h"
#include "platform/RunContext.h"
#include "platform/RunServices.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/Symbol.h"
#include "platform/net/Assets.h"
#include "platform/sound/SilentSoundBackend.h"
#include "platform/sound/SoundBackend.h"
#include "platform/sound/SoundMixer.h"
#include "platform/system/Capabilities.h"
#include "platform/system/Navigate.h"
#include "platform/system/System.h"

namespace vimo {

namespace {
RunContext& run() { return Runtime::current().context(); }
} // namespace

// ---- what the run holds ----

Clock& clock() { return run().clock; }
SymbolLibrary& SymbolLibrary::global() { return run().library; }
ClassRegistry& ClassRegistry::global() { return run().classes; }

Config& Config::global() {
    auto& config = run().config;
    if (!config) {
        config = std::make_unique<Config>();
        config->load(assetsDirectory() + "/config/vimo.conf");
    }
    return *config;
}

CapabilityValues& Capabilities::values() { return run().capabilities; }
RunOverrides& runOverrides() { return run().overrides; }
SystemRunState& System::run() { return vimo::run().system; }

void SoundMixer::setAudioPlaybackMode(AudioPlaybackMode mode) { run().audioPlaybackMode = mode; }
AudioPlaybackMode SoundMixer::audioPlaybackMode() { return run().audioPlaybackMode; }

// A run plays nothing until a backend is chosen, and records addresses until an opener is.
void setSoundBackend(std::unique_ptr<SoundBackend> backend) {
    if (!backend) backend = std::make_unique<SilentSoundBackend>();
    run().soundBackend = std::shared_ptr<SoundBackend>(std::move(backend));
}

std::shared_ptr<SoundBackend> currentSoundBackend() {
    auto& slot = run().soundBackend;
    if (!slot) slot = std::make_shared<SilentSoundBackend>();
    return slot;
}

SoundBackend& soundBackend() { return *currentSoundBackend(); }

void setUrlOpener(std::shared_ptr<UrlOpener> opener) { run().urlOpener = std::move(opener); }

UrlOpener& urlOpener() {
    auto& slot = run().urlOpener;
    if (!slot) slot = std::make_shared<RecordingUrlOpener>();
    return *slot;
}

// ---- the display list ----

DisplayRun activeDisplayRun() {
    Runtime* rt = Runtime::active();
    if (!rt) return {};
    return {&rt->context().displayVersion, &rt->context().damage, rt->stagePtr().get(), rt->frameCount()};
}

uint64_t displayVersion() { return run().displayVersion; }

void markDisplayDirty() {
    // Objects may die after their runtime: with none left there is nothing to redraw.
    if (Runtime* rt = Runtime::active()) {
        ++rt->context().displayVersion;
        rt->context().damage.everything = true;
    }
}

unsigned long long nextInstanceNumber() { return ++run().instanceCount; }
Stage*& Stage::pendingRoot() { return run().pendingRoot; }
Point pointerStagePosition() { return Runtime::current().pointerStagePosition(); }
void registerEnterFrame(DisplayObject* object) { Runtime::current().registerEnterFrame(object); }

// ---- the frame loop ----

void postToRun(std::function<void()> task, std::string label) {
    Runtime::current().post(std::move(task), std::move(label));
}

void setRunPaused(bool paused) {
    if (paused) Runtime::current().pause();
    else Runtime::current().resume();
}

} // namespace vimo
