#pragma once
// What the platform's own parts ask of the run they belong to, without knowing the runtime.
// The runtime answers: these functions are defined with the other accessors of the current
// run in platform/CurrentRun.cpp, so the runtime depends on the parts and not the other way
// round. Code that is handed a Runtime (the drivers, the layers above) asks it directly.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Geom.h"

namespace vimo {

class DisplayObject;
struct DisplayDamage;

// ---- what the command line or a test sets instead of what the machine says ----

struct RunOverrides {
    std::string documentsDirectory;              // empty: none
    std::optional<std::string> assetsDirectory;  // empty or unset: none
    std::optional<std::string> language;         // taken as given
    std::optional<uint64_t> totalMemory;
};

// The current run's.
RunOverrides& runOverrides();

// ---- the display list ----

// Where the display list reports its changes: the active run's display version, damage
// and stage.
struct DisplayRun {
    uint64_t* version = nullptr;  // bumped by every change that can alter the picture
    DisplayDamage* damage = nullptr;
    const DisplayObject* stage = nullptr;
    uint64_t frame = 0;  // frames the run has finished
};
// The active run's; all null when no run is active (objects may die after their run).
DisplayRun activeDisplayRun();
// The number of the current run's next unnamed display object ("instanceN").
unsigned long long nextInstanceNumber();
// Where the pointer is on the current run's stage.
Point pointerStagePosition();
// `object` gets ENTER_FRAME from the current run's frame loop from now on.
void registerEnterFrame(DisplayObject* object);

// ---- the frame loop ----

// Runs `task` before the current run's next frame.
void postToRun(std::function<void()> task, std::string label);
// Stops (or restarts) the current run's clock, tweens and timed frame work.
void setRunPaused(bool paused);

} // namespace vimo
