#pragma once
// Everything that belongs to one run of the game. A Runtime owns one, so a test, a
// benchmark or a second run in the same process starts clean by constructing a runtime.
// The platform's process-style accessors (clock(), SymbolLibrary::global(), Capabilities,
// File::documentsDirectory(), soundBackend(), urlOpener(), ...) forward to the context of
// the current runtime.
//
// Layers above the platform keep their per-run objects (the tween engine, the catalogue
// accessor, the extensions of the run) in Runtime::local<T>(); the renderer keeps its pass
// there too.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ClassRegistry.h"
#include "platform/Clock.h"
#include "platform/Config.h"
#include "platform/DisplayDamage.h"
#include "platform/Log.h"
#include "platform/Symbol.h"
#include "platform/sound/SoundMixer.h"
#include "platform/system/Capabilities.h"

namespace vimo {

class SoundBackend;
class UrlOpener;

// What the command line or a test sets instead of what the machine says.
struct RunOverrides {
    std::string documentsDirectory;              // empty: none
    std::optional<std::string> assetsDirectory;  // empty or unset: none
    std::optional<std::string> language;         // taken as given
    std::optional<uint64_t> totalMemory;
};

struct PauseListener {
    int id;
    std::function<void(bool paused)> fn;
};

struct RunContext {
    Clock clock;
    uint64_t displayVersion = 1;         // bumped by every change that can alter the picture
    DisplayDamage damage;                // where those changes are, for the screen renderer
    unsigned long long instanceCount = 0;  // names "instanceN" of unnamed display objects
    SymbolLibrary library;
    ClassRegistry classes;
    std::unique_ptr<Config> config;      // read from the assets folder on first use
    CapabilityValues capabilities;
    RunOverrides overrides;
    std::shared_ptr<SoundBackend> soundBackend;  // silent until one is chosen
    AudioPlaybackMode audioPlaybackMode = AudioPlaybackMode::MEDIA;
    std::shared_ptr<UrlOpener> urlOpener;        // records addresses until one is installed
    std::vector<PauseListener> pauseListeners;
    int nextPauseListener = 1;
    int gcCalls = 0;
    LogCaptures log;                     // the captures of this run's trace lines
};

} // namespace vimo
