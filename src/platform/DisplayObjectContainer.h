#pragma once
#include <memory>
#include <vector>

#include "platform/DisplayObject.h"

namespace vimo {

class DisplayObjectContainer : public InteractiveObject {
public:
    ~DisplayObjectContainer() override;

    // Adding to a container on the stage delivers ADDED_TO_STAGE to the child's
    // whole subtree before the call returns; removal delivers REMOVED_FROM_STAGE
    // the same way, while the child is still attached. The child is taken by value:
    // a handler may reset the very pointer the caller passed in.
    DisplayObject* addChild(DisplayObjectPtr child);
    DisplayObject* addChildAt(DisplayObjectPtr child, int index);
    // Removing an object that is not a child logs and does nothing.
    DisplayObjectPtr removeChild(DisplayObject* child);
    DisplayObjectPtr removeChildAt(int index);
    void removeChildren();

    int numChildren() const { return static_cast<int>(children_.size()); }
    DisplayObject* getChildAt(int index) const;
    DisplayObject* getChildByName(const std::string& name) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    bool contains(const DisplayObject* obj) const;
    DisplayObjectPtr sharedChild(const DisplayObject* child) const;
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    // Typed lookup by instance name, done at use (never cache across frame changes).
    template <class T>
    T* child(const std::string& name) const { return dynamic_cast<T*>(getChildByName(name)); }
    // The same anywhere below: this container's own children first, then each child's
    // subtree in order.
    template <class T = DisplayObject>
    T* descendant(const std::string& name) const {
        if (T* hit = child<T>(name)) return hit;
        for (const auto& c : children_)
            if (const DisplayObjectContainer* sub = c->asContainer())
                if (T* hit = sub->descendant<T>(name)) return hit;
        return nullptr;
    }

    std::string className() const override { return "DisplayObjectContainer"; }
    DisplayObjectContainer* asContainer() override { return this; }
    const DisplayObjectContainer* asContainer() const override { return this; }
    void dispatchStageEvent(const char* type) override;

protected:
    // Inserts without stage events; used by the stage for its root.
    void adoptChild(const DisplayObjectPtr& child);
    // Where the timeline inserts a new instance of the given depth.
    int timelineInsertIndex(int depth) const;

private:
    friend class MovieClip;
    std::vector<DisplayObjectPtr> children_;
    bool mouseChildren_ = true;
};

} // namespace vimo
