#include "platform/render/ArtAhead.h"

#include <chrono>

#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/Symbol.h"
#include "platform/TextField.h"
#include "platform/render/ArtCache.h"
#include "platform/render/Draw.h"

namespace vimo::render {

namespace {

using Clock = std::chrono::steady_clock;

class Walk {
public:
    Walk(double width, double height, double budgetMs)
        : width_(width), height_(height), until_(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                                   std::chrono::duration<double, std::milli>(budgetMs))) {}
    // Room is made of shown art unused for this long (seconds).
    void keepUsedWithin(double seconds) { keep_ = seconds; }
    bool out() const { return full_ || Clock::now() >= until_; }

    // Looks for what waits faded out below `o` (drawn under `parent`).
    void seek(const DisplayObject& o, const Matrix& parent) {
        if (!o.visible() || out()) return;
        Matrix m = parent.concat(o.localMatrix());
        if (!usableMatrix(m)) return;
        if (o.alpha() == 0) {
            take(o, m);
            return;
        }
        if (auto* c = o.asContainer())
            for (const auto& child : c->children()) seek(*child, m);
    }

    // Prepares all that `o` shows once it is no longer faded out (`m` maps it to the device).
    void take(const DisplayObject& o, const Matrix& m) {
        if (!o.visible() || out()) return;
        if (auto* sh = dynamic_cast<const Shape*>(&o)) {
            if (sh->art() && !prepareVectorArt(*sh->art(), m, width_, height_, keep_)) full_ = true;
        } else if (auto* t = dynamic_cast<const TextField*>(&o)) {
            prepareText(*t);
        }
        if (auto* c = o.asContainer()) {
            for (const auto& child : c->children()) {
                Matrix cm = m.concat(child->localMatrix());
                if (usableMatrix(cm)) take(*child, cm);
            }
        }
    }

private:
    double width_, height_;
    Clock::time_point until_;
    bool full_ = false;  // no room left in the art cache
    double keep_ = 0;
};

// The transform from `o`'s space to the stage's, when it is on the stage.
bool toStage(const DisplayObject& o, const Stage& stage, Matrix& out) {
    Matrix m;
    const DisplayObject* p = &o;
    for (; p && p != &stage; p = p->parent()) m = p->localMatrix().concat(m);
    out = m;
    return p == &stage;
}

} // namespace

void ArtAhead::expect(std::shared_ptr<const DisplayObject> object, std::weak_ptr<const DisplayObject> parent) {
    expected_.push_back({std::move(object), std::move(parent)});
}

void ArtAhead::markExpected() const {
    for (const Expected& e : expected_) markArtOnStage(*e.object);
}

void ArtAhead::prepare(const Stage& stage, double scale, int width, int height, double budgetMs) {
    Walk walk(width, height, budgetMs);
    Matrix device{scale, 0, 0, scale, 0, 0};
    // What waits on the stage shows first, and may take the room of what the last frames did
    // not draw: under the cover of a transition that is the screen going away. What is expected
    // takes only the room of what has not been drawn for a while.
    walk.keepUsedWithin(0.1);
    walk.seek(stage, device);
    walk.keepUsedWithin(1.0);
    for (const Expected& e : expected_) {
        auto parent = e.parent.lock();
        Matrix m;
        if (parent && toStage(*parent, stage, m)) walk.take(*e.object, device.concat(m).concat(e.object->localMatrix()));
    }
}

} // namespace vimo::render
