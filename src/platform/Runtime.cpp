/*
 * Drives one run of the game. Construction makes the runtime current and activates its log
 * captures, and destruction undoes both after tearing down the display list and the per-run
 * objects. tick is the frame loop: posted tasks first, then (unless paused) the clock,
 * ENTER_FRAME, frame hooks and playheads, then render and pending sounds, with hooks, timelines,
 * render and sound start guarded so a failure is logged and the loop goes on. Pointer input
 * hit-tests the stage's tree from the top and dispatches touch and mouse events to the target
 * found.
 */
#include "platform/Runtime.h"

#include <algorithm>
#include <cmath>

#include "platform/DisplayObjectContainer.h"
#include "platform/Log.h"
#include "platform/MovieClip.h"
#include "platform/RunContext.h"
#include "platform/Stage.h"
#include "platform/sound/SoundBackend.h"
#include "platform/system/Capabilities.h"

namespace vimo {

namespace {
Runtime* g_current = nullptr;
uint64_t g_generation = 0;
} // namespace

Runtime::Runtime()
    : generation_(++g_generation), context_(std::make_unique<RunContext>()), previous_(g_current) {
    g_current = this;
    context_->log.activate();
    stage_ = std::make_shared<Stage>();
    nativeApp_ = std::make_shared<NativeApplication>();
}

Runtime::~Runtime() {
    // Take the display list apart before the runtime goes, so nothing outlives it; then the
    // per-run objects, newest first, while this runtime is still the current one.
    hooks_.clear();
    renderHook_ = nullptr;
    tasks_.clear();
    stage_->removeChildren();
    // Per-run objects may still log or look at the runtime while they go.
    for (auto it = localOrder_.rbegin(); it != localOrder_.rend(); ++it) locals_[*it].reset();
    context_->soundBackend.reset();
    context_->urlOpener.reset();
    context_->log.deactivate();
    g_current = previous_;
}

size_t Runtime::nextLocalId() {
    static size_t next = 0;
    return next++;
}

Clock& Runtime::clock() { return context_->clock; }
double Runtime::now() const { return context_->clock.now(); }

Runtime& Runtime::current() {
    if (!g_current) {
        // A process without an explicit runtime gets one for its whole life.
        static Runtime* fallback = new Runtime();
        (void)fallback;
    }
    return *g_current;
}

bool Runtime::exists() { return g_current != nullptr; }
Runtime* Runtime::active() { return g_current; }

double Runtime::frameRate() const { return stage_->frameRate(); }

double mathRandom() { return Runtime::current().random().next(); }

void applyProfile(Runtime& runtime, const DeviceProfile& profile) {
    Capabilities::setProfile(profile);
    runtime.stage().setScreenSize(profile.screenWidth, profile.screenHeight);
}

void Runtime::post(std::function<void()> task, std::string label) {
    tasks_.push_back({std::move(task), std::move(label)});
}

void Runtime::runPendingTasks() {
    // Tasks posted by these tasks wait for the next tick.
    auto batch = std::move(tasks_);
    tasks_.clear();
    for (auto& t : batch) guarded(t.label, t.fn);
}

int Runtime::addFrameHook(std::function<void()> hook) {
    hooks_.push_back({nextHookId_, std::move(hook)});
    return nextHookId_++;
}

void Runtime::removeFrameHook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Runtime::registerEnterFrame(DisplayObject* obj) {
    // An entry whose object died is ignored, so a new object at the same address is registered
    // anew.
    for (const auto& e : enterFrame_)
        if (e.obj == obj && !e.life.expired()) return;
    enterFrame_.push_back({obj, obj->lifeWatch()});
}

void Runtime::dispatchEnterFrame() {
    // Iterates a copy, so listeners may register new objects without invalidating the loop; those
    // objects get their first event next frame.
    auto snapshot = enterFrame_;
    for (const auto& e : snapshot) {
        if (e.life.expired()) continue;
        // Holds the object alive through its own dispatch if a listener drops its last owner.
        auto keep = e.obj->weak_from_this().lock();
        if (!e.obj->hasEventListener(Event::ENTER_FRAME)) continue;
        Event ev(Event::ENTER_FRAME);
        e.obj->dispatchEvent(ev);
    }
    // Entries are pruned after dispatch once the object is gone or has no ENTER_FRAME listener
    // left; it must register again to receive events.
    std::erase_if(enterFrame_, [](const EnterFrameEntry& e) {
        return e.life.expired() || !e.obj->hasEventListener(Event::ENTER_FRAME);
    });
}

namespace {
void collectClips(DisplayObject* o, std::vector<std::shared_ptr<MovieClip>>& out) {
    if (MovieClip* mc = o->asMovieClip()) {
        // Shares ownership with the display list's pointer to the same object.
        if (auto owner = mc->weak_from_this().lock()) out.push_back(std::shared_ptr<MovieClip>(owner, mc));
    }
    if (auto* c = o->asContainer())
        for (const auto& ch : c->children()) collectClips(ch.get(), out);
}
} // namespace

void Runtime::advancePlayheads() {
    std::vector<std::shared_ptr<MovieClip>> clips;
    clips.reserve(256);
    // Clips are collected, parents before children, before any script runs, so clips added this
    // frame wait until the next.
    collectClips(stage_.get(), clips);
    for (auto& mc : clips) {
        if (mc->stage() != stage_.get()) continue;  // removed by an earlier script this frame
        guarded([&] { return "timeline of " + mc->debugName(); }, [&] { mc->advanceTimeline(); });
    }
}

void Runtime::tick() {
    runPendingTasks();
    if (!paused_) {
        ++frames_;
        // The clock follows the frame count, not wall time: at 30 fps, frame 45 sets 1.5 seconds.
        clock().set(double(frames_) / frameRate());
        dispatchEnterFrame();
        // A copy, so hooks may add or remove hooks while running.
        auto hooks = hooks_;
        for (auto& h : hooks) guarded("frame hook", h.fn);
        advancePlayheads();
    }
    if (renderHook_) guarded("render", renderHook_);
    guarded("sound start", [] { soundBackend().startPending(); });
}

void Runtime::advance(double seconds) {
    // Seconds round to the nearest whole frame: 0.1 s at 24 fps is 2.4 frames and runs 2 ticks.
    advanceFrames(static_cast<int>(std::llround(seconds * frameRate())));
}

void Runtime::advanceFrames(int frames) {
    for (int i = 0; i < frames; ++i) tick();
}

void Runtime::pause() {
    ++pauseCalls_;
    paused_ = true;
    clock().setPaused(true);
}

void Runtime::resume() {
    ++resumeCalls_;
    paused_ = false;
    clock().setPaused(false);
}

void Runtime::activate() {
    Event e(Event::ACTIVATE);
    nativeApp_->dispatchEvent(e);
}

void Runtime::deactivate() {
    Event e(Event::DEACTIVATE);
    nativeApp_->dispatchEvent(e);
}

void Runtime::exiting() {
    Event e(Event::EXITING, false, true);
    nativeApp_->dispatchEvent(e);
}

void Runtime::keyDown(unsigned keyCode) {
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, keyCode);
    stage_->dispatchEvent(e);
}

// ---- hit testing and pointer input ----

namespace {
struct Hit {
    bool hit = false;
    InteractiveObject* target = nullptr;
};

Hit hitObject(DisplayObject* o, const Matrix& parentM, Point p) {
    // Invisible subtrees and non-invertible transforms, such as a scale of 0, cannot be hit.
    if (!o->visible()) return {};
    Matrix m = parentM.concat(o->localMatrix());
    if (!m.invertible()) return {};
    // The stage point is mapped into the object's local space to test its clip rectangle and its
    // own content.
    Point lp = m.inverted().apply(p.x, p.y);
    if (o->hasClipRect() && !o->clipRect().contains(lp.x, lp.y)) return {};
    bool claimed = false;
    if (auto* c = o->asContainer()) {
        const auto& kids = c->children();
        // Children are tried topmost first, and the first child that is hit stops the search.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            Hit h = hitObject(it->get(), m, p);
            if (!h.hit) continue;
            // A hit child with a target wins only when mouseChildren is on; otherwise this
            // container claims the hit and needs no content of its own.
            if (h.target && c->mouseChildren()) return h;
            claimed = true;
            break;
        }
    }
    if (!claimed && !o->hitContent(lp.x, lp.y)) return {};
    // Content that cannot be a target itself passes the hit to its nearest enabled ancestor.
    if (o->isInteractive()) {
        auto* io = static_cast<InteractiveObject*>(o);  // only InteractiveObjects answer true
        if (io->mouseEnabled()) return {true, io};
    }
    // A hit without a target still blocks everything below, and an ancestor may take it.
    return {true, nullptr};
}
} // namespace

InteractiveObject* Runtime::hitTest(double x, double y) const {
    const auto& kids = stage_->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Hit h = hitObject(it->get(), Matrix{}, {x, y});
        if (h.hit && h.target) return h.target;
        if (h.hit) break;
    }
    // The stage is the fallback target, so the result is never null.
    return stage_.get();
}

void Runtime::dispatchPointer(const char* touchType, const char* mouseType, double x, double y, int delta) {
    InteractiveObject* target = hitTest(x, y);
    auto keep = target->weak_from_this().lock();
    // Touch events go only to touch-capable devices in touch-point mode; the mouse event is sent
    // every time.
    if (touchType && supportsTouch_ && inputMode_ == MultitouchInputMode::TOUCH_POINT) {
        TouchEvent te(touchType, x, y);
        target->dispatchEvent(te);
    }
    // The touch handlers may have taken the target off the list: look again for the mouse event.
    InteractiveObject* mouseTarget = touchType ? hitTest(x, y) : target;
    auto keep2 = mouseTarget->weak_from_this().lock();
    MouseEvent me(mouseType, x, y, delta);
    mouseTarget->dispatchEvent(me);
}

void Runtime::pointerDown(double x, double y) {
    pointer_ = {x, y};
    pressed_ = true;
    dispatchPointer(TouchEvent::TOUCH_BEGIN, MouseEvent::MOUSE_DOWN, x, y);
}

void Runtime::pointerMove(double x, double y) {
    pointer_ = {x, y};
    dispatchPointer(pressed_ ? TouchEvent::TOUCH_MOVE : nullptr, MouseEvent::MOUSE_MOVE, x, y);
}

void Runtime::pointerUp(double x, double y) {
    pointer_ = {x, y};
    pressed_ = false;
    dispatchPointer(TouchEvent::TOUCH_END, MouseEvent::MOUSE_UP, x, y);
}

void Runtime::wheel(double x, double y, int delta) {
    pointer_ = {x, y};
    dispatchPointer(nullptr, MouseEvent::MOUSE_WHEEL, x, y, delta);
}

// Local coordinates follow the object whose listener runs.
void PointerEvent::currentTargetChanged() {
    // Targets that are not display objects get stage coordinates as their local ones.
    if (auto* d = dynamic_cast<DisplayObject*>(currentTarget())) {
        Point lp = d->globalToLocal({stageX_, stageY_});
        localX_ = lp.x;
        localY_ = lp.y;
    } else {
        localX_ = stageX_;
        localY_ = stageY_;
    }
}

} // namespace vimo
