#pragma once
// The screen or panel of the game that a kit's request was made for. An answer that would
// open a view (the leaderboard, the rating prompt) comes from the store's thread, maybe much
// later when another game holds the file: by then the player may have moved on, and the view
// would cover what they are doing now. It opens only while the asker is still on the stage
// and shown.
#include <memory>

#include "platform/DisplayObject.h"
#include "platform/DisplayObjectContainer.h"

namespace vimo {

class Asker {
public:
    Asker() = default;
    explicit Asker(const DisplayObject* asker) : object_(asker), life_(asker ? asker->lifeWatch() : std::weak_ptr<char>()) {}

    // True when nobody was named, or the asker lives, is on the stage and it and every
    // container above it are visible.
    bool present() const {
        if (!object_) return true;
        if (life_.expired() || !object_->stage()) return false;
        for (const DisplayObject* o = object_; o; o = o->parent())
            if (!o->visible()) return false;
        return true;
    }

private:
    const DisplayObject* object_ = nullptr;
    std::weak_ptr<char> life_;
};

} // namespace vimo
