/*
 * Defines the event object passed through dispatch: its type string, its bubbling and cancel
 * flags, and the target, current target and phase that EventDispatcher writes as it moves along
 * the path. Handlers stop propagation or prevent the default by setting flags that the dispatcher
 * reads between listeners and between objects. Subclasses add payloads. Pointer events carry fixed
 * stage coordinates plus local coordinates refreshed through currentTargetChanged whenever the
 * current target changes. Other subclasses carry key codes, byte counts, error text or orientation
 * names. Types are string constants compared by value against each listener's registered type.
 */
#pragma once
// Events of the display list, input, loading and the application lifecycle.
#include <string>

namespace vimo {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event {
public:
    // Types
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* EXITING = "exiting";
    static constexpr const char* RESIZE = "resize";

    // Events do not bubble unless asked; the container builds ADDED and REMOVED with bubbles set
    // to true.
    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    EventPhase eventPhase() const { return phase_; }

    // The remaining listeners on the current object still run; the dispatcher checks this flag
    // only before moving to the next object.
    void stopPropagation() { stopped_ = true; }
    // Also breaks the listener loop on the current object after the handler that called it.
    void stopImmediatePropagation() { stopped_ = stoppedImmediate_ = true; }
    // Ignored on events that are not cancelable, so dispatchEvent still answers true for them.
    void preventDefault() { if (cancelable_) prevented_ = true; }
    bool isDefaultPrevented() const { return prevented_; }

    // dispatchEvent clears both stop flags at its start but never clears prevented_, so a reused
    // event stays prevented.
    bool propagationStopped() const { return stopped_; }
    bool immediatePropagationStopped() const { return stoppedImmediate_; }

protected:
    // Pointer events recompute their local coordinates for each listening object.
    virtual void currentTargetChanged() {}

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    bool cancelable_;
    // Set by dispatchEvent and left set afterwards; currentTarget_ and phase_ are reset when the
    // dispatch ends.
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    EventPhase phase_ = EventPhase::None;
    bool stopped_ = false;
    bool stoppedImmediate_ = false;
    bool prevented_ = false;
};

// Mouse and touch events share position handling: stage coordinates fixed at
// creation, local coordinates in the space of the object whose listener runs.
class PointerEvent : public Event {
public:
    // Pointer events bubble by default and are never cancelable.
    PointerEvent(std::string type, double stageX, double stageY, bool bubbles = true)
        : Event(std::move(type), bubbles, false), stageX_(stageX), stageY_(stageY) {}
    double stageX() const { return stageX_; }
    double stageY() const { return stageY_; }
    double localX() const { return localX_; }
    double localY() const { return localY_; }

protected:
    void currentTargetChanged() override;

private:
    double stageX_, stageY_;
    // Zero until the first currentTargetChanged call fills them in.
    double localX_ = 0, localY_ = 0;
};

class MouseEvent : public PointerEvent {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    static constexpr const char* CLICK = "click";

    // delta is only meaningful for wheel events and defaults to 0.
    MouseEvent(std::string type, double stageX, double stageY, int delta = 0)
        : PointerEvent(std::move(type), stageX, stageY), delta(delta) {}
    int delta;
    // Rendering happens once per frame anyway; kept for callers that ask for it.
    void updateAfterEvent() {}
};

class TouchEvent : public PointerEvent {
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";

    TouchEvent(std::string type, double stageX, double stageY, int touchPointID = 0)
        : PointerEvent(std::move(type), stageX, stageY), touchPointID(touchPointID) {}
    int touchPointID;
};

// Keys reach the stage (the game has no text input that could take the focus).
class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    // Keyboard events always bubble and cannot be cancelled.
    KeyboardEvent(std::string type, unsigned keyCode) : Event(std::move(type), true, false), keyCode(keyCode) {}
    unsigned keyCode;
};

namespace Keyboard {
// Compared directly against KeyboardEvent::keyCode.
constexpr unsigned ENTER = 13;
constexpr unsigned ESCAPE = 27;
constexpr unsigned SPACE = 32;
} // namespace Keyboard

class ProgressEvent : public Event {
public:
    static constexpr const char* PROGRESS = "progress";
    // Progress events neither bubble nor cancel; bytesTotal is not checked and may be zero.
    ProgressEvent(std::string type, double loaded, double total)
        : Event(std::move(type)), bytesLoaded(loaded), bytesTotal(total) {}
    double bytesLoaded;
    double bytesTotal;
};

class IOErrorEvent : public Event {
public:
    static constexpr const char* IO_ERROR = "ioError";
    IOErrorEvent(std::string type, std::string text) : Event(std::move(type)), text(std::move(text)) {}
    std::string text;
};

class StageOrientationEvent : public Event {
public:
    static constexpr const char* ORIENTATION_CHANGING = "orientationChanging";
    static constexpr const char* ORIENTATION_CHANGE = "orientationChange";
    // Only the caller decides whether the orientation event can be prevented; it never bubbles.
    StageOrientationEvent(std::string type, bool cancelable, std::string before, std::string after)
        : Event(std::move(type), false, cancelable),
          beforeOrientation(std::move(before)), afterOrientation(std::move(after)) {}
    std::string beforeOrientation;
    std::string afterOrientation;
};

} // namespace vimo
