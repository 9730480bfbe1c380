#pragma once
// Shows a target only inside a rectangle. The rectangle (x, y, width, height) is
// in the coordinate space of the target's parent, like the mask itself.
//
// Clipping is live: the clip rectangle is set on the target's PARENT, which does not
// move when the target scrolls, so the clip stays right without an update per step.
// The parent's clip covers its other children too (the scroller's invisible
// background has the mask's size, so nothing is lost). A target without a parent
// is clipped on itself, with the rectangle moved into its own space at each update.
// Either way hit testing is clipped as well as drawing.
//
// Bitmap mode is accepted and remembered, but the target is still drawn live;
// update(nullptr, true) counts a recapture so callers can be checked.
#include <cstdint>
#include <memory>

#include "platform/DisplayObject.h"
#include "platform/Event.h"

namespace vimo {

class BlitMask {
public:
    BlitMask(const DisplayObjectPtr& target = nullptr, double x = 0, double y = 0, double width = 100,
             double height = 100, bool smoothing = false, bool autoUpdate = false, uint32_t fillColor = 0,
             bool wrap = false);
    ~BlitMask();
    BlitMask(const BlitMask&) = delete;
    BlitMask& operator=(const BlitMask&) = delete;

    DisplayObjectPtr target() const { return target_.lock(); }
    void setTarget(const DisplayObjectPtr& t);
    double x() const { return x_; }
    double y() const { return y_; }
    double width() const { return width_; }
    double height() const { return height_; }
    void setX(double v) { x_ = v; apply(); }
    void setY(double v) { y_ = v; apply(); }
    void setWidth(double v) { width_ = v; apply(); }
    void setHeight(double v) { height_ = v; apply(); }
    bool bitmapMode() const { return bitmapMode_; }
    void setBitmapMode(bool on) { bitmapMode_ = on; }
    bool smoothing() const { return smoothing_; }
    bool autoUpdate() const { return autoUpdate_; }
    uint32_t fillColor() const { return fillColor_; }
    bool wrap() const { return wrap_; }

    // Re-applies the clip; forceRecapture asks for a fresh bitmap of the target.
    void update(Event* e = nullptr, bool forceRecapture = false);
    // Takes the clip away and lets go of the target.
    void dispose();

    int captures() const { return captures_; }
    // The object that carries the clip now (the target's parent, or the target).
    DisplayObject* clipped() const;

private:
    void apply();
    void clearClip();

    std::weak_ptr<DisplayObject> target_;
    std::weak_ptr<DisplayObject> clipped_;
    double x_, y_, width_, height_;
    bool smoothing_, autoUpdate_;
    uint32_t fillColor_;
    bool wrap_;
    bool bitmapMode_ = false;
    int captures_ = 0;
};

} // namespace vimo
