#pragma once
// The runtime: stage, the one clock and frame loop, pointer input, the random
// generator, the application's lifecycle dispatcher and tasks queued between frames.
//
// One frame tick, in order:
//   1. tasks queued since the last tick (loader events, backend events)
//   2. advance the clock by one frame
//   3. ENTER_FRAME to every object listening for it, on or off the display list
//   4. frame hooks (the tween engine: renders, completions, delayed calls)
//   5. playheads and frame scripts of the clips on the stage
//   6. render hook
//   7. the sounds asked for since the last tick start (a sound stopped before is never heard)
// An exception in any handler, hook or task is caught and logged; the loop goes on.
//
// Everything that belongs to one run (clock, libraries, registry, configuration,
// capabilities, backends, opener, overrides, log captures) lives in the runtime's
// RunContext (platform/RunContext.h); constructing a runtime starts clean. The parts it
// holds never include this file: they reach their run through the accessors answered in
// platform/CurrentRun.cpp.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/EventDispatcher.h"
#include "platform/Geom.h"
#include "platform/Random.h"

namespace vimo {

class Stage;
class DisplayObject;
class InteractiveObject;
struct DeviceProfile;
struct RunContext;

// NativeApplication.nativeApplication: ACTIVATE, DEACTIVATE, EXITING.
class NativeApplication : public EventDispatcher {
public:
    std::string debugName() const override { return "NativeApplication"; }
};

namespace MultitouchInputMode {
inline const std::string NONE = "none";
inline const std::string TOUCH_POINT = "touchPoint";
inline const std::string GESTURE = "gesture";
} // namespace MultitouchInputMode

class Runtime {
public:
    Runtime();   // becomes the current runtime; the clock starts at 0
    ~Runtime();  // the previous runtime becomes current again
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current runtime; a process that never made one gets one for its whole life.
    static Runtime& current();
    static bool exists();
    // The current runtime or nullptr, never making one (for destructors and hot paths).
    static Runtime* active();
    // Unique per runtime, so a holder can tell a new runtime at an old address.
    uint64_t generation() const { return generation_; }

    RunContext& context() { return *context_; }
    Clock& clock();

    // One T per run for the layers above the platform; made on first use and destroyed
    // with the runtime, newest first. T may keep its constructor private to Runtime.
    template <class T>
    T& local() {
        static const size_t id = nextLocalId();
        if (id >= locals_.size()) locals_.resize(id + 1);
        if (!locals_[id]) {
            locals_[id] = std::shared_ptr<T>(new T());
            localOrder_.push_back(id);
        }
        return *static_cast<T*>(locals_[id].get());
    }

    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    Random& random() { return random_; }
    NativeApplication& nativeApplication() { return *nativeApp_; }
    double frameRate() const;
    uint64_t frameCount() const { return frames_; }
    double now() const;

    void tick();
    // Advances whole frames covering `seconds` (rounded to the nearest frame).
    void advance(double seconds);
    void advanceFrames(int frames);

    // Runs before the next tick's frame work, in order.
    void post(std::function<void()> task, std::string label = "task");
    bool hasPendingTasks() const { return !tasks_.empty(); }
    void runPendingTasks();

    // Frame hooks run in step 4 in registration order; answers an id for removal.
    int addFrameHook(std::function<void()> hook);
    void removeFrameHook(int id);
    void setRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    void registerEnterFrame(DisplayObject* obj);

    // Pointer input in stage coordinates. One finger (or the mouse) yields the touch
    // event first, then the matching mouse event, both at the object under the point.
    // Touch events go out only while the input mode is MultitouchInputMode::TOUCH_POINT
    // (the platform starts in GESTURE, so the game must ask for it); mouse events always do.
    void pointerDown(double x, double y);
    void pointerMove(double x, double y);
    void pointerUp(double x, double y);
    void wheel(double x, double y, int delta);
    Point pointerStagePosition() const { return pointer_; }
    bool pointerPressed() const { return pressed_; }
    // The deepest interactive, mouse-enabled object under the point, or the stage.
    InteractiveObject* hitTest(double x, double y) const;

    bool supportsTouchEvents() const { return supportsTouch_; }
    void setSupportsTouchEvents(bool v) { supportsTouch_ = v; }
    const std::string& inputMode() const { return inputMode_; }
    void setInputMode(const std::string& m) { inputMode_ = m; }

    // System.pause / resume: the clock, tweens and frame work stop; input and rendering go on.
    void pause();
    void resume();
    bool paused() const { return paused_; }
    int pauseCount() const { return pauseCalls_; }
    int resumeCount() const { return resumeCalls_; }

    // Lifecycle, as the window backend (or a test) reports it.
    void activate();
    void deactivate();
    void exiting();

    // A key pressed on the keyboard: KeyboardEvent.KEY_DOWN to the stage.
    void keyDown(unsigned keyCode);

private:
    static size_t nextLocalId();
    void dispatchEnterFrame();
    void advancePlayheads();
    void dispatchPointer(const char* touchType, const char* mouseType, double x, double y, int delta = 0);

    uint64_t generation_;
    std::unique_ptr<RunContext> context_;
    std::vector<std::shared_ptr<void>> locals_;
    std::vector<size_t> localOrder_;
    std::shared_ptr<Stage> stage_;
    std::shared_ptr<NativeApplication> nativeApp_;
    Random random_;
    uint64_t frames_ = 0;
    struct Task { std::function<void()> fn; std::string label; };
    std::vector<Task> tasks_;
    struct Hook { int id; std::function<void()> fn; };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    std::function<void()> renderHook_;
    struct EnterFrameEntry { DisplayObject* obj; std::weak_ptr<char> life; };
    std::vector<EnterFrameEntry> enterFrame_;
    Point pointer_;
    bool pressed_ = false;
    bool supportsTouch_ = true;
    std::string inputMode_ = MultitouchInputMode::GESTURE;
    bool paused_ = false;
    int pauseCalls_ = 0, resumeCalls_ = 0;
    Runtime* previous_;
};

// Math.random on the current runtime's generator.
double mathRandom();

// Sets the capabilities from the profile and the stage's screen to its size.
void applyProfile(Runtime& runtime, const DeviceProfile& profile);

} // namespace vimo
