#pragma once
// Everything that belongs to one run of the game. A Runtime owns one, so a test, a
// benchmark or a second run in the same process starts clean by constructing a runtime.
// The platform's process-style accessors (clock(), SymbolLibrary::global(), Capabilities,
// File::documentsDirectory(), soundBackend(), urlOpener(), ...) forward to the context of
// the current runtime; they are answered in one place, platform/CurrentRun.cpp, so the
// parts held here never include the runtime.
//
// Layers above the platform keep their per-run objects (the tween engine, the catalogue
// accessor, the extensions of the run) in Runtime::local<T>(); the renderer keeps its pass
// and its caches (render/RunCaches.h) there too.
#include <cstdint>
#include <memory>

#include "platform/ClassRegistry.h"
#include "platform/Clock.h"
#include "platform/Config.h"
#include "platform/DisplayDamage.h"
#include "platform/Log.h"
#include "platform/RunServices.h"
#include "platform/Symbol.h"
#include "platform/sound/SoundMixer.h"
#include "platform/system/Capabilities.h"
#include "platform/system/System.h"

namespace vimo {

class SoundBackend;
class Stage;
class UrlOpener;

struct RunContext {
    Clock clock;
    uint64_t displayVersion = 1;         // bumped by every change that can alter the picture
    DisplayDamage damage;                // where those changes are, for the screen renderer
    unsigned long long instanceCount = 0;  // names "instanceN" of unnamed display objects
    Stage* pendingRoot = nullptr;        // whose root is being constructed (Stage::constructRoot)
    SymbolLibrary library;
    ClassRegistry classes;
    std::unique_ptr<Config> config;      // read from the assets folder on first use
    CapabilityValues capabilities;
    RunOverrides overrides;              // what the command line or a test sets
    std::shared_ptr<SoundBackend> soundBackend;  // silent until one is chosen
    AudioPlaybackMode audioPlaybackMode = AudioPlaybackMode::MEDIA;
    std::shared_ptr<UrlOpener> urlOpener;        // records addresses until one is installed
    SystemRunState system;               // pause listeners, collections asked for
    LogCaptures log;                     // the captures of this run's trace lines
};

} // namespace vimo
