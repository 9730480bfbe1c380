/*
 * Clips a target display object to a rectangle by setting a clip rectangle on one carrier object:
 * the target's parent, or the target itself when it has no parent. Every setter, setTarget and
 * update go through apply. apply picks the carrier, clears the old carrier's clip when the carrier
 * changes, and writes the rectangle only when it differs. Target and carrier are held weakly, so
 * once the target is gone the next apply clears the clip.
 */
#include "tween/BlitMask.h"

#include "platform/DisplayObjectContainer.h"

namespace vimo {

BlitMask::BlitMask(const DisplayObjectPtr& target, double x, double y, double width, double height, bool smoothing,
                   bool autoUpdate, uint32_t fillColor, bool wrap)
    : x_(x), y_(y), width_(width), height_(height), smoothing_(smoothing), autoUpdate_(autoUpdate),
      fillColor_(fillColor), wrap_(wrap) {
    setTarget(target);
}

BlitMask::~BlitMask() { clearClip(); }

void BlitMask::setTarget(const DisplayObjectPtr& t) {
    // Setting the same target again only re-applies the clip; clearing first would drop the clip
    // and then set it straight back.
    if (t.get() == target_.lock().get()) { apply(); return; }
    clearClip();
    target_ = t;
    apply();
}

DisplayObject* BlitMask::clipped() const { return clipped_.lock().get(); }

void BlitMask::clearClip() {
    if (auto c = clipped_.lock()) c->clearClipRect();
    clipped_.reset();
}

void BlitMask::apply() {
    auto t = target_.lock();
    if (!t) { clearClip(); return; }
    DisplayObjectPtr carrier;
    Rectangle r{x_, y_, width_, height_};
    if (DisplayObjectContainer* p = t->parent()) {
        // shared_from_this only succeeds if the parent is owned by a shared_ptr.
        carrier = std::static_pointer_cast<DisplayObject>(p->shared_from_this());
    } else {
        carrier = t;
        // The rectangle is moved into the target's own space: a target at x = 30 with a mask at x
        // = 0 gets a clip at x = -30.
        r.x -= t->x();
        r.y -= t->y();
    }
    // Only one object carries the clip at a time, so a previous carrier loses its clip here.
    if (clipped_.lock() != carrier) clearClip();
    clipped_ = carrier;
    const Rectangle& old = carrier->clipRect();
    // The compare skips setClipRect when the carrier already has exactly this rectangle.
    if (!carrier->hasClipRect() || old.x != r.x || old.y != r.y || old.width != r.width || old.height != r.height)
        carrier->setClipRect(r);
}

void BlitMask::update(Event*, bool forceRecapture) {
    // This only counts the recapture; the target is still drawn live.
    if (forceRecapture) ++captures_;
    apply();
}

void BlitMask::dispose() {
    clearClip();
    target_.reset();
}

} // namespace vimo
