#pragma once
// Touch scrolling: the content follows the finger once it has moved past the hold
// area, stops at the edges (sticky) or stretches past them, and on release is thrown
// on with the speed of the last stretch of the drag (samples at least 50 ms apart),
// decelerating into the scroll range. During a press, drag and throw the per-frame
// mover is off; it comes back after a tap or when a throw ends.
//
// The owner screen gets the holder position at press (start_x/start_y) and release
// (end_x/end_y) and, at each release, mouse_up with the name of the object last under
// the finger, before the throw is decided; setting scroll_block there stops the throw.
//
// The wheel (a desktop addition) moves the page in every state: it stops a throw, takes
// back a page that a blocked throw left where the finger lifted, and moves a held page
// with the finger's drag going on from there.
//
// Use: construct, set options, setMaskContent, add to a container on the stage.
// All listeners are weak; removal from the stage ends any drag or throw.
#include <memory>
#include <optional>
#include <string>

#include "platform/Geom.h"
#include "shell/scroll/Easing.h"
#include "shell/scroll/MouseScroll.h"
#include "shell/scroll/Orientation.h"
#include "shell/scroll/ScrollConst.h"
#include "shell/scroll/ScrollEvent.h"
#include "shell/scroll/TouchScrollOwner.h"

namespace vimo {

class TouchScroll : public MouseScroll {
public:
    // app: the application object; kept, nothing reads it.
    TouchScroll(TouchScrollOwner& owner, DisplayObject& app);
    ~TouchScroll() override;
    std::string className() const override { return "TouchScroll"; }

    void onResize() override;
    void start(Event* e) override;
    void finish(Event* e) override;

    // Press on the mask holder, release anywhere on the stage.
    void mouseDownHandler(MouseEvent& e);
    void mouseUpHandler(MouseEvent& e) { release(); }
    void release();

    // Drag and throw on (default true).
    bool isTouchScroll() const { return _isTouchScroll; }
    void setIsTouchScroll(bool v);
    // Sticky edges: the content never passes an edge (default false).
    bool isStickTouch() const { return _isStickTouch; }
    void setIsStickTouch(bool v);
    // Pixels the finger must travel before the content follows (default 0).
    double holdArea() const { return _holdArea; }
    void setHoldArea(double v);
    // A release after a drag throws (default true); set to true on the stage it throws at once.
    bool doMouseUpScroll() const { return _doMouseUpScroll; }
    void setDoMouseUpScroll(bool v);
    // Touch coordinates are divided by it (default 1). Not recorded.
    double dpiScaleMultiplier() const { return _dpiScaleMultiplier; }
    void setDpiScaleMultiplier(double v) { _dpiScaleMultiplier = v; }

    // While true, a release after a drag starts no throw. Only the owner changes it.
    bool scroll_block = false;

    // The owner given at construction.
    TouchScrollOwner& owner() const { return *owner_; }
    // Whether a drag moved the content and no throw has ended since.
    bool isMouseMoved() const { return _isMouseMoved; }

protected:
    bool applyProp(const std::string& name, const PropValue& v) override;
    virtual void onTweenUpdate();
    virtual void onTweenComplete();
    // The desktop's wheel moves the page whatever the finger did before (see the .cpp).
    void beforeWheelStep() override;
    void afterWheelStep() override;

private:
    void setTouchSettings();
    void mouseMoveHandler(MouseEvent& e);
    void onStageMouseUp(MouseEvent& e) { mouseUpHandler(e); }
    void doMouseUpAni();
    void followV(int now);
    void followH(int now);
    void setYPercAndSpeed();
    void setXPercAndSpeed();
    void dragBlur(bool vertical, double speed);
    void dropDragListeners();
    void restoreMover();
    // The end of a drag's or a throw's hold on the content: the mover has it again.
    void handBackToMover();
    // Stops a throw or ends a finished drag and hands the content back to the mover.
    void takeBackFromDrag();
    // Puts the held page at the offset of the wheel's new location; the drag goes on from there.
    void moveHeldPage();
    void updatePercentages();
    Point readTouchPoint() const;
    void emit(const char* type);

    int _time1 = 0, _time2 = 0;
    double _y1 = NaN, _y2 = NaN, _yOverlap = NaN, _yOffset = NaN;
    double _x1 = NaN, _x2 = NaN, _xOverlap = NaN, _xOffset = NaN;
    bool _isMouseMoved = false;
    bool _fingerDown = false;  // between a press and its release
    std::optional<Point> _holdAreaPoints;
    bool _isHoldAreaDone = false;
    std::optional<Point> _touchPoint;
    double _dpiScaleMultiplier = 1;
    bool _isTouchScroll = true;
    bool _isStickTouch = false;
    double _holdArea = 0;
    bool _doMouseUpScroll = true;
    TouchScrollOwner* owner_;
    DisplayObject* main_class;
    std::string but_name;
    std::weak_ptr<EventDispatcher> upStage_;  // where the release listener sits
};

} // namespace vimo
