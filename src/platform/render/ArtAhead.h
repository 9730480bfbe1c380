#pragma once
// Art made ahead of the frame that shows it; which, and when: RENDERING.md in this folder.
#include <memory>
#include <vector>

#include "platform/Geom.h"

namespace vimo {
class DisplayObject;
class Stage;
} // namespace vimo

namespace vimo::render {

class ArtCache;
struct RunCaches;

// Something the game is about to put on the stage that should not make its art in the frame
// that shows it: the run's screen renderer makes that art ahead and says when it is ready.
class SoonShown {
public:
    SoonShown(std::shared_ptr<const DisplayObject> object, std::weak_ptr<const DisplayObject> parent)
        : object_(std::move(object)), parent_(std::move(parent)) {}
    // Every raster and text layout of its drawing, as it is placed now, is made.
    bool ready() const { return ready_; }

private:
    friend class ArtAhead;
    std::shared_ptr<const DisplayObject> object_;
    std::weak_ptr<const DisplayObject> parent_;
    bool ready_ = false;
};

// Asks the current run's screen renderer to make the art of `object`, shown soon as a child of
// `parent` as it is placed now, ahead; null when the run has none (nothing draws: it may show
// at once). Asked only as long as the answer lives.
std::shared_ptr<SoonShown> showSoon(std::shared_ptr<const DisplayObject> object,
                                    std::weak_ptr<const DisplayObject> parent);

class ArtAhead {
public:
    // `object` will be shown as a child of `parent` (on the stage), as it is placed now.
    void expect(std::shared_ptr<const DisplayObject> object, std::weak_ptr<const DisplayObject> parent);
    // Marks the art of what is expected and of what shows soon as shown in the run's cache:
    // what was made ahead for them stays while there is other art to let go.
    void markExpected(RunCaches& caches) const;

    // Prepares what waits on `stage` faded out under `cover` (an object that covers the whole
    // screen with opaque paint), what is expected and what shows soon, drawn at `scale` onto a `width` x `height`
    // screen after the run's `frame`, for about `budgetMs` of this thread's time at most, into
    // the run's `caches`.
    void prepare(RunCaches& caches, const Stage& stage, const DisplayObject* cover, double scale, int width, int height,
                 uint64_t frame, double budgetMs);

private:
    struct Expected {
        std::shared_ptr<const DisplayObject> object;
        std::weak_ptr<const DisplayObject> parent;
    };
    std::vector<Expected> expected_;
};

} // namespace vimo::render
