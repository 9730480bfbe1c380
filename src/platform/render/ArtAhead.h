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

class ArtAhead {
public:
    // `object` will be shown as a child of `parent` (on the stage), as it is placed now.
    void expect(std::shared_ptr<const DisplayObject> object, std::weak_ptr<const DisplayObject> parent);
    // Marks the art of what is expected as shown in `cache`.
    void markExpected(ArtCache& cache) const;

    // Prepares what waits on `stage` faded out under `cover` (an object that covers the whole
    // screen with opaque paint) and what is expected, drawn at `scale` onto a `width` x `height`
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
