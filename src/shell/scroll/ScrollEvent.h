/*
 * Declares the scroll component's event type names and an event that carries an optional std::any
 * payload.
 */
#pragma once
// Events of the scroll component. Dispatched on the scroller, not bubbling.
#include <any>
#include <string>

#include "platform/Event.h"

namespace vimo {

class ScrollEvent : public Event {
public:
    static constexpr const char* TWEEN_COMPLETE = "myTweenComplete";
    static constexpr const char* MASK_WIDTH = "myMaskWidth";
    static constexpr const char* MASK_HEIGHT = "myMaskHeight";
    static constexpr const char* ENTER_FRAME = "myEnterFrame";
    static constexpr const char* MOUSE_DOWN = "onMouseDown";
    static constexpr const char* MOUSE_MOVE = "onMouseMove";
    static constexpr const char* MOUSE_UP = "onMouseUp";
    static constexpr const char* TOUCH_TWEEN_UPDATE = "touchTweenUpdate";
    static constexpr const char* TOUCH_TWEEN_COMPLETE = "touchTweenComplete";

    // The defaults make a non-bubbling, non-cancelable event with an empty payload, which is how
    // TouchScroll's emit dispatches its drag and throw notices.
    explicit ScrollEvent(std::string type, std::any param = {}, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), _param(std::move(param)) {}
    // An empty any means no payload, so check the held type before any_cast.
    const std::any& param() const { return _param; }

private:
    std::any _param;
};

} // namespace vimo
