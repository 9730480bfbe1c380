/*
 * Keeps an ordered list of shared-owned child display objects, together with each child's parent
 * back-pointer. Adding and removing fire ADDED or REMOVED and, when this container is on a stage,
 * the stage events. Afterwards the code checks the list or the parent again, because handlers may
 * have changed it in the meantime. Each mutating call holds a strong reference to this container
 * while it runs, so a handler that drops the last owner cannot destroy it mid-call. Lookups
 * compare raw pointers against the shared pointers held in the list.
 */
#include "platform/DisplayObjectContainer.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Stage.h"

namespace vimo {

// Only children whose parent_ still points here are cleared; a child that was re-parented keeps
// its new parent. The vector then releases this container's references.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& c : children_)
        if (c->parent_ == this) c->parent_ = nullptr;
}

void DisplayObjectContainer::dispatchStageEvent(const char* type) {
    // The object first, then the children it had when the event began: a child that its
    // handler adds hears the event from that addChild, not a second time from here.
    auto self = weak_from_this().lock();  // a handler may drop this container's last owner
    auto kids = children_;
    DisplayObject::dispatchStageEvent(type);
    for (auto& c : kids) {
        // Handlers may have moved the child or taken this subtree off the stage meanwhile.
        if (c->parent_ == this && stage()) c->dispatchStageEvent(type);
    }
}

DisplayObject* DisplayObjectContainer::addChild(DisplayObjectPtr child) {
    // A child that is already here becomes a move to the top slot. Example: with 3 children and
    // the child at index 0, the index is 3 - 1 = 2, the last valid slot.
    int index = numChildren() - (child && child->parent_ == this ? 1 : 0);
    return addChildAt(std::move(child), index);
}

DisplayObject* DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
    if (!child) {
        trace("addChild: null child ignored on " + debugName());
        return nullptr;
    }
    // contains walks up the parent chain from this object, so a container child that is this
    // object's ancestor is refused; adding it would form a cycle.
    if (child.get() == this || (dynamic_cast<DisplayObjectContainer*>(child.get()) &&
                                static_cast<DisplayObjectContainer*>(child.get())->contains(this))) {
        trace("addChild: an object cannot contain itself (" + child->debugName() + ")");
        return nullptr;
    }
    auto self = weak_from_this().lock();
    if (child->parent_ == this) {
        // Re-adding an existing child only restacks it; no ADDED or stage events fire.
        setChildIndex(child.get(), std::clamp(index, 0, numChildren() - 1));
        return child.get();
    }
    // The old parent fires REMOVED (and REMOVED_FROM_STAGE) first. The index is clamped afterwards
    // because those handlers may change this list's size.
    if (child->parent_) child->parent_->removeChild(child.get());
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    child->reportChange(DrawnRecord::Self, false);
    Event added(Event::ADDED, true);
    child->dispatchEvent(added);
    // An ADDED handler may already have moved the child elsewhere; in that case this container
    // sends no stage event.
    if (stage() && child->parent_ == this) child->dispatchStageEvent(Event::ADDED_TO_STAGE);
    return child.get();
}

// No events fire, a child already in the list is not pushed twice, and a previous parent's list is
// left untouched.
void DisplayObjectContainer::adoptChild(const DisplayObjectPtr& child) {
    if (std::find(children_.begin(), children_.end(), child) == children_.end())
        children_.push_back(child);
    child->parent_ = this;
    child->reportChange(DrawnRecord::Self, false);
}

DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child) {
    int idx = getChildIndex(child);
    if (idx < 0) {
        trace("removeChild: " + (child ? child->debugName() : std::string("null")) +
              " is not a child of " + debugName());
        return nullptr;
    }
    return removeChildAt(idx);
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) {
        trace("removeChildAt: index out of range on " + debugName());
        return nullptr;
    }
    auto self = weak_from_this().lock();
    DisplayObjectPtr child = children_[index];
    Event removed(Event::REMOVED, true);
    // Both events fire while the child is still in the list and parent_ still points here, so
    // handlers see it attached.
    child->dispatchEvent(removed);
    if (stage()) child->dispatchStageEvent(Event::REMOVED_FROM_STAGE);
    // Handlers may have rearranged the list: find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a handler already removed the child through a nested call, that call finished the
    // removal; the child is returned either way.
    if (it != children_.end()) {
        child->reportLeaving();
        children_.erase(it);
        child->parent_ = nullptr;
    }
    return child;
}

// The count is re-read on every pass, so children that handlers add during removal are removed
// too.
void DisplayObjectContainer::removeChildren() {
    while (numChildren() > 0) removeChildAt(numChildren() - 1);
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    // Non-owning pointer; sharedChild gives an owning one.
    return children_[index].get();
}

DisplayObject* DisplayObjectContainer::getChildByName(const std::string& name) const {
    // Names may repeat; the lowest index wins.
    for (const auto& c : children_)
        if (c->name() == name) return c.get();
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

DisplayObjectPtr DisplayObjectContainer::sharedChild(const DisplayObject* child) const {
    for (const auto& c : children_)
        if (c.get() == child) return c;
    // Null when the object is not a direct child.
    return nullptr;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    int cur = getChildIndex(child);
    if (cur < 0) {
        trace("setChildIndex: not a child of " + debugName());
        return;
    }
    // Out-of-range indices move the child to the nearest end.
    index = std::clamp(index, 0, numChildren() - 1);
    if (cur == index) return;
    // The local copy keeps the child alive between the erase and the insert. Example: moving A
    // from 0 to 2 in [A,B,C] erases to [B,C], then inserts at 2 to give [B,C,A].
    DisplayObjectPtr c = children_[cur];
    children_.erase(children_.begin() + cur);
    children_.insert(children_.begin() + index, c);
    c->reportChange(uint8_t(DrawnRecord::Self | DrawnRecord::Restacked), false);
}

bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
    // The walk starts at obj itself, so contains(this) is true.
    for (const DisplayObject* o = obj; o; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

int DisplayObjectContainer::timelineInsertIndex(int depth) const {
    // Below every code-added child and every timeline child that lies deeper in the symbol.
    for (size_t i = 0; i < children_.size(); ++i) {
        int d = children_[i]->timelineDepth_;
        // A negative depth marks a child added by code. Example: depths [1,3,-1] and depth 2 give
        // index 1, because 3 is deeper than 2.
        if (d < 0 || d > depth) return static_cast<int>(i);
    }
    return numChildren();
}

} // namespace vimo
