#include "platform/render/ArtAhead.h"

#include <chrono>

#include "platform/RunContext.h"
#include "platform/Runtime.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/Symbol.h"
#include "platform/TextField.h"
#include "platform/render/ArtCache.h"
#include "platform/render/Draw.h"
#include "platform/render/RunCaches.h"

namespace vimo::render {

namespace {

using Clock = std::chrono::steady_clock;

class Walk {
public:
    Walk(RunCaches& caches, double width, double height, uint64_t frame, double budgetMs)
        : caches_(caches), width_(width), height_(height), frame_(frame), until_(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                                   std::chrono::duration<double, std::milli>(budgetMs))) {}
    // Room is made of shown art unused for this long (seconds); with `expected`, what is
    // prepared is expected back when it has left the stage.
    void keepUsedWithin(double seconds, bool expected = false) {
        keep_ = seconds;
        expected_ = expected;
    }
    // Out of time. With no room left in the art cache, texts are still laid out.
    bool out() const { return Clock::now() >= until_; }
    // Starts anew the account of what take() left undone.
    void startAccount() {
        full_ = false;
        making_ = false;
    }
    // All that take() was given since the account began is made, in time and with room.
    bool allMade() const { return !full_ && !making_ && !out(); }

    // Looks for what waits faded out below `o` (drawn under `parent`), drawn before `cover`.
    void seek(const DisplayObject& o, const Matrix& parent, const DisplayObject& cover) {
        if (&o == &cover) passed_ = true;
        if (passed_ || !o.visible() || out()) return;
        Matrix m = parent.concat(o.localMatrix());
        if (!usableMatrix(m)) return;
        if (o.alpha() == 0) {
            take(o, m, false);
            return;
        }
        if (auto* c = o.asContainer())
            for (const auto& child : c->children()) seek(*child, m, cover);
    }

    // Prepares all that `o` shows once it is no longer faded out (`m` maps it to the device),
    // what keeps moving as it will be drawn while it moves.
    void take(const DisplayObject& o, const Matrix& m, bool moving) {
        if (!o.visible() || out()) return;
        moving = moving || o.drawnRecord().keepsMoving(frame_);
        if (auto* sh = dynamic_cast<const Shape*>(&o)) {
            if (!full_ && sh->art() && !prepareVectorArt(caches_.art, *sh->art(), m, width_, height_, keep_, moving, expected_,
                                                              &making_))
                full_ = true;
        } else if (auto* t = dynamic_cast<const TextField*>(&o)) {
            prepareText(*t, caches_.text);
        }
        if (auto* c = o.asContainer()) {
            for (const auto& child : c->children()) {
                Matrix cm = m.concat(child->localMatrix());
                if (usableMatrix(cm)) take(*child, cm, moving);
            }
        }
    }

private:
    RunCaches& caches_;
    double width_, height_;
    uint64_t frame_;
    Clock::time_point until_;
    bool full_ = false;  // no room left in the art cache
    bool making_ = false;  // a raster taken is still being made
    bool passed_ = false;  // the seek went past the cover
    double keep_ = 0;
    bool expected_ = false;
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

std::shared_ptr<SoonShown> showSoon(std::shared_ptr<const DisplayObject> object,
                                    std::weak_ptr<const DisplayObject> parent) {
    Runtime& rt = Runtime::current();
    if (!rt.context().damage.collector) return nullptr;
    auto soon = std::make_shared<SoonShown>(std::move(object), std::move(parent));
    auto& list = runCaches(rt).soon;
    std::erase_if(list, [](const auto& s) { return s.expired(); });
    list.push_back(soon);
    return soon;
}

void ArtAhead::expect(std::shared_ptr<const DisplayObject> object, std::weak_ptr<const DisplayObject> parent) {
    expected_.push_back({std::move(object), std::move(parent)});
}

void ArtAhead::markExpected(RunCaches& caches) const {
    for (const Expected& e : expected_) markArtOnStage(*e.object, caches.art);
    for (const auto& weak : caches.soon)
        if (auto soon = weak.lock()) markArtOnStage(*soon->object_, caches.art);
}

void ArtAhead::prepare(RunCaches& caches, const Stage& stage, const DisplayObject* cover, double scale, int width,
                       int height, uint64_t frame, double budgetMs) {
    Walk walk(caches, width, height, frame, budgetMs);
    Matrix device{scale, 0, 0, scale, 0, 0};
    // What waits under the cover shows first, and may take the room of what the last frames did
    // not draw: under the cover of a transition that is the screen going away. What is expected
    // takes only the room of what has not been drawn for a while.
    walk.keepUsedWithin(0.1);
    if (cover) walk.seek(stage, device, *cover);
    walk.keepUsedWithin(1.0, true);
    for (const Expected& e : expected_) {
        auto parent = e.parent.lock();
        Matrix m;
        if (parent && toStage(*parent, stage, m))
            walk.take(*e.object, device.concat(m).concat(e.object->localMatrix()), false);
    }
    // What shows soon is ready once a frame finds all of its art made.
    walk.keepUsedWithin(1.0);
    for (const auto& weak : caches.soon) {
        auto soon = weak.lock();
        auto parent = soon ? soon->parent_.lock() : nullptr;
        Matrix m;
        if (!parent || soon->ready_ || !toStage(*parent, stage, m)) continue;
        walk.startAccount();
        walk.take(*soon->object_, device.concat(m).concat(soon->object_->localMatrix()), false);
        soon->ready_ = walk.allMade();
    }
}

} // namespace vimo::render
