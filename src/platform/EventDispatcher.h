#pragma once
// Listener registry and dispatch. Rules the game depends on:
// - listeners of one event run in registration order (higher priority first);
// - a duplicate registration (same type, handle, capture flag) is ignored;
// - the listener list is snapshotted when a dispatch starts;
// - a handler whose owner has died is skipped (never a dangling call);
// - an exception in a handler is caught and logged, the dispatch goes on;
// - display objects propagate capture → target → bubble along a path fixed at dispatch start.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Callback.h"
#include "platform/Event.h"

namespace vimo {

// A comparable listener: (owner, method) or a bare function with a unique key.
struct Listener {
    MethodKey key;
    std::function<void(Event&)> fn;
    std::weak_ptr<char> life;
    bool tracksLife = false;
    std::string label;

    bool ownerAlive() const { return !tracksLife || !life.expired(); }
};

// obj->method(EventType&) as a listener. A listener of a derived event type
// ignores events of other classes (logged), as a type error would.
// Weak and strong registrations both skip an owner that has died; neither extends the
// owner's life (the application object and the screens own their objects explicitly).
template <class T, class E>
Listener listener(T* obj, void (T::*m)(E&)) {
    static_assert(std::is_base_of_v<Event, E>, "listener must take an Event");
    static_assert(std::is_base_of_v<HasLifeToken, T>, "listener owners must track their life");
    Listener l;
    l.key = MethodKey::of(obj, m);
    l.fn = [obj, m](Event& e) {
        if constexpr (std::is_same_v<E, Event>) {
            (obj->*m)(e);
        } else {
            E* typed = dynamic_cast<E*>(&e);
            if (!typed) throw std::bad_cast();
            (obj->*m)(*typed);
        }
    };
    if constexpr (std::is_base_of_v<HasLifeToken, T>) {
        l.life = obj->lifeWatch();
        l.tracksLife = true;
    }
    return l;
}

// A bare function; keep the returned listener to remove it later.
Listener listenerFn(std::function<void(Event&)> fn, std::string label = "lambda");

class EventDispatcher : public HasLifeToken, public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher() override = default;

    virtual void addEventListener(const std::string& type, const Listener& l, bool useCapture = false,
                                  int priority = 0, bool useWeakReference = false);
    virtual void removeEventListener(const std::string& type, const Listener& l, bool useCapture = false);
    bool hasEventListener(const std::string& type) const;
    // Dispatches to this object (and along the display list for display objects).
    // Answers false when a cancelable event was prevented.
    virtual bool dispatchEvent(Event& e);

    // Convenience: on(type, this, &T::handler)
    template <class T, class E>
    void on(const std::string& type, T* obj, void (T::*m)(E&), bool weak = false) {
        addEventListener(type, listener(obj, m), false, 0, weak);
    }
    template <class T, class E>
    void off(const std::string& type, T* obj, void (T::*m)(E&)) {
        removeEventListener(type, listener(obj, m), false);
    }

    // Name shown in error log lines.
    virtual std::string debugName() const { return "EventDispatcher"; }

    // Runs this object's listeners for the event's current phase (used by propagation).
    void invokeListeners(Event& e, bool capturePhase);

protected:
    // Display objects build a propagation path; plain dispatchers have only themselves.
    virtual void propagationPath(std::vector<std::shared_ptr<EventDispatcher>>& ancestors) const;
    static void setCurrentTarget(Event& e, EventDispatcher* t, EventPhase p);

private:
    struct Entry {
        std::string type;
        Listener listener;
        bool capture;
        int priority;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace vimo
