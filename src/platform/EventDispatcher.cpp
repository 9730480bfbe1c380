/*
 * Stores each dispatcher's listeners in one list ordered by priority and runs events along the
 * capture, target and bubble path. Registration first prunes entries whose owner died, then
 * ignores duplicates by type, capture flag and key, then inserts after every entry of equal or
 * higher priority. Dispatch asks propagationPath for the ancestor chain. It runs capture listeners
 * from the root down, then the target's listeners, then bubble listeners upward, checking the stop
 * flag before each object.
 */
#include "platform/EventDispatcher.h"

#include <algorithm>
#include <typeinfo>

#include "platform/Log.h"

namespace vimo {

Listener listenerFn(std::function<void(Event&)> fn, std::string label) {
    Listener l;
    // Each call makes a new key, so two results never compare equal even for the same function;
    // only the returned Listener can remove it.
    l.key = MethodKey::freshLambda();
    l.fn = std::move(fn);
    l.label = std::move(label);
    return l;
}

// useWeakReference changes nothing: every registration already skips an owner that died.
void EventDispatcher::addEventListener(const std::string& type, const Listener& l, bool useCapture,
                                       int priority, bool /*useWeakReference*/) {
    if (!l.fn) return;
    // A listener of an owner that has died must not shadow a new owner at the same address.
    std::erase_if(entries_, [](const auto& en) { return !en->listener.ownerAlive(); });
    for (const auto& e : entries_)
        if (e->type == type && e->capture == useCapture && e->listener.key == l.key) return;
    auto entry = std::make_shared<Entry>(Entry{type, l, useCapture, priority});
    // Higher priority first; equal priorities keep registration order.
    auto pos = std::find_if(entries_.begin(), entries_.end(),
                            [&](const auto& e) { return e->priority < priority; });
    entries_.insert(pos, std::move(entry));
}

void EventDispatcher::removeEventListener(const std::string& type, const Listener& l, bool useCapture) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        const auto& e = *it;
        // At most one entry can match, since duplicates are never stored; no match is a silent
        // no-op.
        if (e->type == type && e->capture == useCapture && e->listener.key == l.key) {
            entries_.erase(it);
            return;
        }
    }
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    // The capture flag is ignored, and entries of dead owners do not count.
    for (const auto& e : entries_)
        if (e->type == type && e->listener.ownerAlive()) return true;
    return false;
}

void EventDispatcher::setCurrentTarget(Event& e, EventDispatcher* t, EventPhase p) {
    e.currentTarget_ = t;
    e.phase_ = p;
    // Lets pointer events recompute their local coordinates for the new object.
    e.currentTargetChanged();
}

void EventDispatcher::invokeListeners(Event& e, bool capturePhase) {
    if (entries_.empty()) return;
    // Snapshot: listeners added now wait for the next dispatch, removed ones still run.
    std::vector<std::shared_ptr<Entry>> snapshot;
    snapshot.reserve(entries_.size());
    // The snapshot holds the entries by shared pointer, so a removal during dispatch cannot free
    // one that is about to run.
    for (const auto& en : entries_)
        if (en->type == e.type() && en->capture == capturePhase) snapshot.push_back(en);
    bool pruneDead = false;
    for (const auto& en : snapshot) {
        // Checked at call time, so an owner destroyed by an earlier handler in the same dispatch
        // is skipped.
        if (!en->listener.ownerAlive()) {
            pruneDead = true;
            continue;
        }
        guarded([&] { return e.type() + " handler on " + debugName(); }, [&] { en->listener.fn(e); });
        // Only the immediate stop ends this loop; a plain stop lets the remaining listeners of
        // this object run.
        if (e.immediatePropagationStopped()) break;
    }
    if (pruneDead)
        std::erase_if(entries_, [](const auto& en) { return !en->listener.ownerAlive(); });
}

// A plain dispatcher has no ancestors, so only its target phase runs.
void EventDispatcher::propagationPath(std::vector<std::shared_ptr<EventDispatcher>>&) const {}

bool EventDispatcher::dispatchEvent(Event& e) {
    // Keep this object alive for the whole dispatch when it is shared-owned.
    auto self = weak_from_this().lock();
    e.target_ = this;
    e.stopped_ = e.stoppedImmediate_ = false;

    std::vector<std::shared_ptr<EventDispatcher>> ancestors;  // nearest parent first
    propagationPath(ancestors);

    // The path is stored nearest parent first, so reverse iteration runs capture from the root
    // down.
    for (auto it = ancestors.rbegin(); it != ancestors.rend() && !e.propagationStopped(); ++it) {
        setCurrentTarget(e, it->get(), EventPhase::Capturing);
        (*it)->invokeListeners(e, true);
    }
    // A stop during capture also skips the target phase.
    if (!e.propagationStopped()) {
        setCurrentTarget(e, this, EventPhase::AtTarget);
        invokeListeners(e, false);
    }
    // Events that do not bubble skip this phase, although their capture phase has already run.
    if (e.bubbles()) {
        for (auto& a : ancestors) {
            if (e.propagationStopped()) break;
            setCurrentTarget(e, a.get(), EventPhase::Bubbling);
            a->invokeListeners(e, false);
        }
    }
    e.currentTarget_ = nullptr;
    e.phase_ = EventPhase::None;
    return !e.isDefaultPrevented();
}

} // namespace vimo
