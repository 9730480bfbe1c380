#pragma once
// Base of everything on the display list.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DisplayDamage.h"
#include "platform/EventDispatcher.h"
#include "platform/Geom.h"

namespace vimo {

class DisplayObjectContainer;
class MovieClip;
class Stage;
class DisplayObject;
using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

// Bumped by every change that can alter what is drawn; the renderer redraws only when it moved.
uint64_t displayVersion();
// A change of the whole picture (screen size, scale mode): the next frame is drawn in full.
void markDisplayDirty();

class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    const std::string& name() const { return name_; }
    void setName(const std::string& n) { name_ = n; }

    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    void setX(double v);
    void setY(double v);
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v) { setScaleX(v); setScaleY(v); }
    void setRotation(double v);
    void setAlpha(double v);
    void setVisible(bool v);

    // Size of the content in the parent's space, scale included. Virtual so that
    // components with a logical size can answer it instead.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    // Colour transform (the tint), and filters, which are stored only.
    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct);
    std::vector<std::any>& filters() { return filters_; }

    // Rectangle in local space that clips drawing and hit testing (the scroller's mask).
    bool hasClipRect() const { return hasClip_; }
    const Rectangle& clipRect() const { return clip_; }
    void setClipRect(const Rectangle& r);
    void clearClipRect();

    DisplayObjectContainer* parent() const { return parent_; }
    Stage* stage() const;
    DisplayObject* root() const;

    Matrix localMatrix() const;
    Matrix concatenatedMatrix() const;  // local → stage
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    // Bounds of this object in the space of `space` (nullptr: own space).
    Rectangle getBounds(const DisplayObject* space) const;
    // Pointer position in local coordinates.
    double mouseX() const;
    double mouseY() const;

    // Local bounds of what this object itself draws (not its children).
    virtual Rectangle contentBounds() const { return {}; }
    // Whether this object's own drawing covers the local point.
    virtual bool hitContent(double lx, double ly) const;
    // Interactive objects can be event targets.
    virtual bool isInteractive() const { return false; }
    // Cheap kind tests for the per-frame walks (hit testing, playheads, bounds).
    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
    virtual MovieClip* asMovieClip() { return nullptr; }

    // Class name for logs and the debug tree.
    virtual std::string className() const { return "DisplayObject"; }
    std::string debugName() const override { return className() + " '" + name_ + "'"; }

    // Set by the timeline for instances it placed; code-added children have none.
    int timelineDepth() const { return timelineDepth_; }
    // True once code moved, scaled or faded a timeline instance: the timeline keeps off it.
    bool scriptTransformed() const { return scriptTransformed_; }

    // Stage events for this object and its subtree.
    virtual void dispatchStageEvent(const char* type);

    // Whether this object draws at all by itself: visible and not fully transparent.
    bool drawsItself() const { return visible_ && alpha_ > 0; }
    // What the screen renderer recorded of this object in its last frame (platform/DisplayDamage.h).
    DrawnRecord& drawnRecord() const { return drawn_; }
    // Reports a change of what this object draws itself (graphics, text, pixels).
    void reportContentChange();

    // ENTER_FRAME listeners are known to the frame loop, on or off the display list.
    void addEventListener(const std::string& type, const Listener& l, bool useCapture = false,
                          int priority = 0, bool useWeakReference = false) override;
    using EventDispatcher::removeEventListener;

protected:
    void propagationPath(std::vector<std::shared_ptr<EventDispatcher>>& ancestors) const override;

private:
    friend class DisplayObjectContainer;
    friend class MovieClip;
    friend class Stage;
    void touchTransform(bool changed);
    // Marks this object for the next frame if its pixels can show: on the stage, with every
    // ancestor drawn, and drawn itself now or (`wasDrawn`) before the change.
    bool reportChange(uint8_t flag, bool wasDrawn);
    // Its last frame's picture leaves the stage (it was removed): that area is redrawn.
    void reportLeaving();

    std::string name_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    ColorTransform colorTransform_;
    std::vector<std::any> filters_;
    bool hasClip_ = false;
    Rectangle clip_;
    DisplayObjectContainer* parent_ = nullptr;
    int timelineDepth_ = -1;
    bool scriptTransformed_ = false;
    mutable DrawnRecord drawn_;
};

class InteractiveObject : public DisplayObject {
public:
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    bool isInteractive() const override { return true; }
    std::string className() const override { return "InteractiveObject"; }

private:
    bool mouseEnabled_ = true;
};

// While the timeline applies its own properties, setters do not count as script changes.
struct TimelineWriteScope {
    TimelineWriteScope();
    ~TimelineWriteScope();
};

} // namespace vimo
