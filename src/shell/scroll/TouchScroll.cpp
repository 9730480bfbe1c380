/*
 * Adds finger-style dragging on top of the mouse mover. A press on the mask holder stops the
 * per-frame mover and any holder tween. Each move makes the content follow the pointer, at half
 * strength past the edges. On release the content is thrown with the measured velocity through
 * ThrowPropsPlugin. Velocity comes from two position and time samples that rotate at most every 50
 * ms. When a throw completes, or a press ends without moving, the mover is registered again and
 * its pointer locations resync to the content. The wheel hooks keep wheel steps working during and
 * after a drag.
 */
#include "shell/scroll/TouchScroll.h"

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Stage.h"
#include "tween/ThrowPropsPlugin.h"
#include "tween/TweenMax.h"

namespace vimo {

namespace {
constexpr int kSampleWindowMs = 50;
constexpr double kMaxThrowSeconds = 10;
constexpr double kResistance = 300;

int cutTowardsZero(double v) {
    // Non-finite input gives 0, and the clamp keeps the cast inside int range: -12.7 becomes -12,
    // and 3e9 becomes 2000000000.
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::trunc(std::clamp(v, -2e9, 2e9)));
}
} // namespace

TouchScroll::TouchScroll(TouchScrollOwner& owner, DisplayObject& app) : owner_(&owner), main_class(&app) {
    setBase(&owner);
}

// The holder dies with us; the tween engine drops tweens of dead targets.
TouchScroll::~TouchScroll() = default;

void TouchScroll::onResize() { MouseScroll::onResize(); }

void TouchScroll::start(Event* e) {
    MouseScroll::start(e);
    // The base start has already built the mask holder that the press listener is attached to.
    if (_isTouchScroll) setTouchSettings();
}

void TouchScroll::finish(Event* e) {
    // Clearing the flag stops the wheel hooks from treating the page as held once the scroller
    // leaves the stage.
    _fingerDown = false;
    if (_maskHolder)
        _maskHolder->removeEventListener(MouseEvent::MOUSE_DOWN, listener(this, &TouchScroll::mouseDownHandler));
    dropDragListeners();
    // A running throw or blur tween of the holder is stopped before the base finish releases the
    // holder.
    if (_maskContentHolder) TweenLite::killTweensOf(_maskContentHolder.get());
    // Without a press point, a late move event returns early in mouseMoveHandler.
    _holdAreaPoints.reset();
    MouseScroll::finish(e);
}

void TouchScroll::setTouchSettings() {
    if (_maskHolder)
        _maskHolder->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &TouchScroll::mouseDownHandler), false, 0, true);
}

void TouchScroll::dropDragListeners() {
    if (_maskHolder)
        _maskHolder->removeEventListener(MouseEvent::MOUSE_MOVE, listener(this, &TouchScroll::mouseMoveHandler));
    // The stage is held weakly; if it is already gone, its removal is skipped.
    if (auto s = upStage_.lock())
        s->removeEventListener(MouseEvent::MOUSE_UP, listener(this, &TouchScroll::onStageMouseUp));
    upStage_.reset();
}

void TouchScroll::restoreMover() {
    // The locations are resynced before the mover returns, so its next run starts from where the
    // content stands.
    followContent();
    // The handler is named through the MouseScroll base, the same form mouseDownHandler uses to
    // remove it, so both calls refer to the same listener.
    addEventListener(Event::ENTER_FRAME, listener(static_cast<MouseScroll*>(this), &TouchScroll::onEnterFrame), false,
                     0, true);
}

void TouchScroll::emit(const char* type) {
    ScrollEvent e(type);
    dispatchEvent(e);
}

Point TouchScroll::readTouchPoint() const {
    Point p{mouseX(), mouseY()};
    // A zero or non-finite multiplier leaves the point unscaled; otherwise mouseY 300 with a
    // multiplier of 2 reads as 150.
    if (_dpiScaleMultiplier != 0 && std::isfinite(_dpiScaleMultiplier)) {
        if (p.x != 0) p.x /= _dpiScaleMultiplier;
        if (p.y != 0) p.y /= _dpiScaleMultiplier;
    }
    return p;
}

void TouchScroll::mouseDownHandler(MouseEvent& e) {
    if (!_maskContentHolder || !_maskHolder) return;
    Sprite& holder = *_maskContentHolder;
    auto* target = dynamic_cast<DisplayObject*>(e.target());
    but_name = target ? target->name() : "";
    _touchPoint = readTouchPoint();
    owner_->start_x = cutTowardsZero(holder.x());
    owner_->start_y = cutTowardsZero(holder.y());
    // The press stops any throw and unregisters the mover, so only the finger moves the content
    // until release.
    TweenLite::killTweensOf(&holder);
    removeEventListener(Event::ENTER_FRAME, listener(static_cast<MouseScroll*>(this), &TouchScroll::onEnterFrame));

    int now = getTimer();
    _y1 = _y2 = holder.y();
    // During the drag holder y equals pointer y minus this offset; a press at pointer 200 over
    // holder -50 gives an offset of 250.
    _yOffset = _touchPoint->y - holder.y();
    // The overlap is how far the content can scroll; content no taller than the window gives 0.
    _yOverlap = std::max(0.0, contentHeight() - maskHeight());
    _time1 = _time2 = now;
    _x1 = _x2 = holder.x();
    _xOffset = _touchPoint->x - holder.x();
    _xOverlap = std::max(0.0, contentWidth() - maskWidth());
    _time1 = _time2 = now;

    // The press point is the reference for the hold-area test in mouseMoveHandler.
    _holdAreaPoints = *_touchPoint;
    _isHoldAreaDone = false;
    _fingerDown = true;

    _maskHolder->addEventListener(MouseEvent::MOUSE_MOVE, listener(this, &TouchScroll::mouseMoveHandler), false, 0, true);
    if (Stage* s = stage()) {
        // Any earlier stage registration is removed first, so at most one stage mouse-up listener
        // is kept.
        if (auto old = upStage_.lock())
            old->removeEventListener(MouseEvent::MOUSE_UP, listener(this, &TouchScroll::onStageMouseUp));
        s->addEventListener(MouseEvent::MOUSE_UP, listener(this, &TouchScroll::onStageMouseUp), false, 0, true);
        upStage_ = s->weak_from_this();
    }
    emit(ScrollEvent::MOUSE_DOWN);
}

void TouchScroll::mouseMoveHandler(MouseEvent& e) {
    // Without a press point, meaning no press yet or after finish, moves are ignored.
    if (!_maskContentHolder || !_holdAreaPoints) return;
    auto* target = dynamic_cast<DisplayObject*>(e.target());
    but_name = target ? target->name() : "";
    _touchPoint = readTouchPoint();
    emit(ScrollEvent::MOUSE_MOVE);
    if (!_maskContentHolder) return;  // a listener may have taken us off the stage

    const Point press = *_holdAreaPoints;
    const Point touch = *_touchPoint;
    int now = getTimer();
    if (_orientation == Orientation::VERTICAL) {
        // Until the pointer leaves the hold area once, moves don't drag; afterwards every move
        // drags. With holdArea 10 and a press at y 100, a touch at 95 leaves the content alone.
        if (!_isHoldAreaDone && std::fabs(press.y - touch.y) < _holdArea) return;
        followV(now);
    } else if (_orientation == Orientation::HORIZONTAL) {
        if (!_isHoldAreaDone && std::fabs(press.x - touch.x) < _holdArea) return;
        followH(now);
    } else {
        // Here the x and y differences are summed before the absolute value. Opposite moves
        // therefore cancel: dx 8 with dy -8 sums to 0, which stays inside any positive hold area.
        if (!_isHoldAreaDone && std::fabs((press.y - touch.y) + (press.x - touch.x)) < _holdArea) return;
        followV(now);
        followH(now);
    }
    // In NORMAL mode the cached bitmap is used only while dragging, and handBackToMover switches
    // it off. _updateMask asks for one forced refresh.
    if (_bitmapMode == ScrollConst::NORMAL && _mask) {
        _mask->setBitmapMode(true);
        if (_updateMask) {
            if (_maskAutoForceUpdate) _mask->update(nullptr, true);
            _updateMask = false;
        }
    }
    if (_mask) _mask->update(nullptr, false);
    e.updateAfterEvent();
    _isHoldAreaDone = true;
    // On release this flag chooses between a throw and an immediate hand-back to the mover.
    _isMouseMoved = true;
}

void TouchScroll::followV(int now) {
    Sprite& holder = *_maskContentHolder;
    double d = _touchPoint->y - _yOffset;
    // Past the top edge the content moves at half the finger's distance, so d = 40 gives y 20;
    // with stick touch it stays at 0.
    if (d > 0) holder.setY(_isStickTouch ? 0 : d * 0.5);
    else if (d >= -_yOverlap) holder.setY(d);
    else holder.setY(_isStickTouch ? -_yOverlap : (d - _yOverlap) * 0.5);
    // Samples rotate at most once per 50 ms: the older pair takes the previous sample and the
    // newer pair takes the current one.
    if (now - _time2 > kSampleWindowMs) {
        _y2 = _y1;
        _time2 = _time1;
        _y1 = holder.y();
        _time1 = now;
    }
    setYPercAndSpeed();
}

void TouchScroll::followH(int now) {
    Sprite& holder = *_maskContentHolder;
    double d = _touchPoint->x - _xOffset;
    if (d > 0) holder.setX(_isStickTouch ? 0 : d * 0.5);
    else if (d >= -_xOverlap) holder.setX(d);
    else holder.setX(_isStickTouch ? -_xOverlap : (d - _xOverlap) * 0.5);
    if (now - _time2 > kSampleWindowMs) {
        _x2 = _x1;
        _time2 = _time1;
        _x1 = holder.x();
        _time1 = now;
    }
    setXPercAndSpeed();
}

void TouchScroll::setYPercAndSpeed() {
    if (!_maskContentHolder) return;
    double hy = _maskContentHolder->y();
    double ov = contentHeight() - maskHeight();
    // p is the scrolled distance times 100, capped at the overlap; holder y -150 with overlap 300
    // gives 50 percent.
    double p = hy > 0 ? 0 : std::min(-hy, ov) * 100;
    // The percentage is written only when this axis scrolls and the overlap is nonzero, so it
    // never divides by zero.
    if (_vScroll && ov != 0) _yPerc = p / ov;
    double dt = (getTimer() - _time2) / 1000.0;
    // Speed is in pixels per second since the older sample: 60 px over 0.2 s gives 300.
    double speed = dt > 0 ? std::fabs((hy - _y2) / dt) : 0;
    if (std::isfinite(speed)) _vSpeed = speed;
    dragBlur(true, _vSpeed);
}

void TouchScroll::setXPercAndSpeed() {
    if (!_maskContentHolder) return;
    double hx = _maskContentHolder->x();
    double ov = contentWidth() - maskWidth();
    double p = hx > 0 ? 0 : std::min(-hx, ov) * 100;
    if (_hScroll && ov != 0) _xPerc = p / ov;
    double dt = (getTimer() - _time2) / 1000.0;
    double speed = dt > 0 ? std::fabs((hx - _x2) / dt) : 0;
    if (std::isfinite(speed)) _hSpeed = speed;
    dragBlur(false, _hSpeed);
}

void TouchScroll::dragBlur(bool vertical, double speed) {
    // Blur is skipped when it is off, when tweens take no time, or when lessBlurSpeed is 0, which
    // would divide by zero.
    if (!blurEffect() || aniInterval() == 0 || lessBlurSpeed() == 0 || !_maskContentHolder) return;
    // Speed 300 with lessBlurSpeed 2 gives blur 15, applied along the drag axis only.
    double blur = speed / 10 / lessBlurSpeed();
    TweenVars b;
    b.blurFilter = vertical ? BlurVars{0, blur, false} : BlurVars{blur, 0, false};
    b.ease = _easeTypeFunc;
    TweenMax::to(_maskContentHolder.get(), aniInterval(), std::move(b));
}

void TouchScroll::release() {
    auto keep = weak_from_this().lock();  // the owner may drop us in mouse_up
    emit(ScrollEvent::MOUSE_UP);
    _fingerDown = false;
    dropDragListeners();
    if (_maskContentHolder) {
        // The owner receives the release position as ints cut towards zero, alongside the press
        // position set in mouseDownHandler.
        owner_->end_x = cutTowardsZero(_maskContentHolder->x());
        owner_->end_y = cutTowardsZero(_maskContentHolder->y());
    }
    owner_->mouse_up(but_name);
    if (!stage() || !_maskContentHolder) return;  // taken off the stage by the owner: finish ended it all
    if (_isMouseMoved) {
        // If the throw is off or blocked, the mover stays unregistered until beforeWheelStep's
        // takeBackFromDrag brings it back.
        if (_doMouseUpScroll && !scroll_block) doMouseUpAni();
    } else {
        // A press without a drag hands the content back to the mover at once.
        restoreMover();
    }
}

void TouchScroll::doMouseUpAni() {
    if (!_maskContentHolder || !_maskHolder) return;
    Sprite& holder = *_maskContentHolder;
    // Velocity uses the same older sample as the drag speed: holder y -200, _y2 -140 and 0.1 s
    // give -600 px/s.
    double t = (getTimer() - _time2) / 1000.0;
    double vy = t > 0 ? (holder.y() - _y2) / t : 0;
    double vx = t > 0 ? (holder.x() - _x2) / t : 0;
    double yOverlap = std::isfinite(_yOverlap) ? _yOverlap : 0;
    double xOverlap = std::isfinite(_xOverlap) ? _xOverlap : 0;
    ThrowProps props;
    // Each axis is bounded between the mask holder's position and that position minus the overlap,
    // so the throw ends inside the scroll range.
    props.y = ThrowProp{std::isfinite(vy) ? vy : 0, _maskHolder->y(), _maskHolder->y() - yOverlap, kResistance};
    props.x = ThrowProp{std::isfinite(vx) ? vx : 0, _maskHolder->x(), _maskHolder->x() - xOverlap, kResistance};
    ThrowPropsPlugin::to(&holder, props, vimo::bind(this, &TouchScroll::onTweenUpdate),
                         vimo::bind(this, &TouchScroll::onTweenComplete), _easeTypeFunc, kMaxThrowSeconds,
                         _isStickTouch ? 0 : 0.3, _isStickTouch ? 0 : 1);
}

void TouchScroll::updatePercentages() {
    // Only the axes the orientation allows are recomputed before the mask redraws.
    if (_orientation == Orientation::VERTICAL) {
        setYPercAndSpeed();
    } else if (_orientation == Orientation::HORIZONTAL) {
        setXPercAndSpeed();
    } else {
        setYPercAndSpeed();
        setXPercAndSpeed();
    }
    if (_mask) _mask->update(nullptr, false);
}

void TouchScroll::onTweenUpdate() {
    updatePercentages();
    emit(ScrollEvent::TOUCH_TWEEN_UPDATE);
}

void TouchScroll::onTweenComplete() {
    updatePercentages();
    // Control is handed back before TOUCH_TWEEN_COMPLETE goes out, so listeners already see the
    // mover registered.
    handBackToMover();
    emit(ScrollEvent::TOUCH_TWEEN_COMPLETE);
}

void TouchScroll::handBackToMover() {
    // STRONG keeps its bitmap; only the bitmap that NORMAL turns on while dragging is switched
    // off.
    if (_mask && _bitmapMode != ScrollConst::STRONG) _mask->setBitmapMode(false);
    _isMouseMoved = false;
    restoreMover();
}

// ---- the wheel ----
// The mover follows the wheel's locations, but a throw, and a drag whose throw was blocked
// (after a link on the settings page), keep it off: without this the wheel would do nothing
// until the screen is built again.

void TouchScroll::beforeWheelStep() {
    if (!_maskContentHolder) return;
    if (_fingerDown) followContent();  // the step starts from where the finger holds the page
    else if (_isMouseMoved) takeBackFromDrag();
}

void TouchScroll::afterWheelStep() {
    // The mover is off while the finger is down, so the held page is moved here to match the
    // locations the wheel step changed.
    if (_fingerDown && _maskContentHolder) moveHeldPage();
}

void TouchScroll::takeBackFromDrag() {
    TweenLite::killTweensOf(_maskContentHolder.get());  // a throw stops where it is, unfinished
    updatePercentages();
    handBackToMover();
}

void TouchScroll::moveHeldPage() {
    Sprite& holder = *_maskContentHolder;
    // Maps a location in [lo, hi] to a holder offset in [-overlap, 0]; lo 0, hi 200, loc 50 and
    // overlap 400 give -100. NaN bounds, an empty range or no overlap return nullopt and leave the
    // holder alone.
    auto place = [](double& loc, double lo, double hi, double overlap) -> std::optional<double> {
        double range = hi - lo;
        if (!std::isfinite(range) || !(range > 0) || !(overlap > 0)) return std::nullopt;
        // The clamp writes back through the reference, so the stored location also stays in range.
        loc = std::clamp(loc, lo, hi);
        return -(loc - lo) / range * overlap;
    };
    if (_vScroll) {
        if (auto y = place(_yLoc, _vMin, _vMax, contentHeight() - maskHeight())) {
            double shift = *y - holder.y();
            holder.setY(*y);
            // The finger keeps its hold on the page, and the wheel's jump is no part of the throw.
            _yOffset -= shift;
            _y1 += shift;
            _y2 += shift;
        }
    }
    if (_hScroll) {
        if (auto x = place(_xLoc, _hMin, _hMax, contentWidth() - maskWidth())) {
            double shift = *x - holder.x();
            holder.setX(*x);
            // This is the same bookkeeping as the vertical axis. Moving from -100 to -140 gives
            // shift -40 and raises _xOffset by 40, so pointer minus offset equals the new x, and
            // both samples move with the jump.
            _xOffset -= shift;
            _x1 += shift;
            _x2 += shift;
        }
    }
    updatePercentages();
}

// ---- options ----

void TouchScroll::setIsTouchScroll(bool v) {
    if (v == _isTouchScroll) return;
    _isTouchScroll = v;
    record("isTouchScroll", v);
    // Off the stage only the flag changes; start attaches the press listener later.
    if (stage() && _maskHolder) {
        if (v) setTouchSettings();
        else _maskHolder->removeEventListener(MouseEvent::MOUSE_DOWN, listener(this, &TouchScroll::mouseDownHandler));
    }
}

void TouchScroll::setIsStickTouch(bool v) {
    if (v == _isStickTouch) return;
    _isStickTouch = v;
    record("isStickTouch", v);
}

void TouchScroll::setHoldArea(double v) {
    if (v == _holdArea) return;
    _holdArea = v;
    record("holdArea", v);
}

void TouchScroll::setDoMouseUpScroll(bool v) {
    if (v == _doMouseUpScroll) return;
    _doMouseUpScroll = v;
    record("doMouseUpScroll", v);
    // Turning this on while on the stage throws at once from the latest drag samples.
    if (v && stage()) doMouseUpAni();
}

bool TouchScroll::applyProp(const std::string& name, const PropValue& v) {
    if (name == "isTouchScroll") setIsTouchScroll(propBool(name, v));
    else if (name == "isStickTouch") setIsStickTouch(propBool(name, v));
    else if (name == "holdArea") setHoldArea(propNumber(name, v));
    else if (name == "doMouseUpScroll") setDoMouseUpScroll(propBool(name, v));
    else return MouseScroll::applyProp(name, v);
    return true;
}

} // namespace vimo
