/*
 * Scrolls masked content by moving a location inside the mask, driven by the wheel or the pointer.
 * On every ENTER_FRAME, contentMover checks for size changes and compares the location with the
 * one last applied. It then calls scrollVSetting or scrollHSetting, which turn location into a
 * percentage and the percentage into a content offset that the holder tweens to. Lowering _oldYLoc
 * or _oldXLoc by 0.5 forces that recompute on the next step.
 */
#include "shell/scroll/MouseScroll.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "shell/scroll/ScrollEvent.h"
#include "tween/TweenMax.h"

namespace vimo {

MouseScroll::MouseScroll() : _easeTypeFunc(EaseLookup::find("Expo.easeOut")) {}

// gc first, so a repeated start does not register the listeners twice.
void MouseScroll::start(Event* e) {
    Scroll::start(e);
    gc();
    setMajorSettings();
    onResize();
}

void MouseScroll::finish(Event* e) {
    gc();
    Scroll::finish(e);
}

void MouseScroll::onResize() {
    // The location runs inside the mask, inset by _scrollSpace at each end: mask height 300 and
    // space 10 give bounds 10 to 290.
    _vMin = _scrollSpace;
    _vMax = maskHeight() - _scrollSpace;
    _hMin = _scrollSpace;
    _hMax = maskWidth() - _scrollSpace;
    setScroll();
    contentMover(nullptr);
    Scroll::onResize();
}

void MouseScroll::gc() {
    removeEventListener(Event::ENTER_FRAME, listener(this, &MouseScroll::onEnterFrame));
    if (_maskHolder) {
        _maskHolder->removeEventListener(MouseEvent::MOUSE_WHEEL, listener(this, &MouseScroll::mouseWheel));
        // The mouse-move listener exists only while _isMouseScroll is set; setIsMouseScroll keeps
        // it in step while on the stage.
        if (_isMouseScroll)
            _maskHolder->removeEventListener(MouseEvent::MOUSE_MOVE, listener(this, &MouseScroll::mouseMove));
    }
    // Empty target lists make mouseWheel ignore every event.
    _vMouseScrollTarget.clear();
    _hMouseScrollTarget.clear();
    _hMouseScrollTarget2.clear();
}

void MouseScroll::setMajorSettings() {
    addEventListener(Event::ENTER_FRAME, listener(this, &MouseScroll::onEnterFrame), false, 0, true);
    if (_maskHolder) {
        _maskHolder->addEventListener(MouseEvent::MOUSE_WHEEL, listener(this, &MouseScroll::mouseWheel), false, 0, true);
        if (_isMouseScroll)
            _maskHolder->addEventListener(MouseEvent::MOUSE_MOVE, listener(this, &MouseScroll::mouseMove), false, 0, true);
    }
    // The current size is taken as already seen, so the first contentMover finds no change unless
    // the size moves.
    _oldContentH = contentHeight();
    _oldContentW = contentWidth();
    _vMouseScrollTarget = {_maskHolder.get()};
    _hMouseScrollTarget = {_maskHolder.get()};
    // With the second horizontal list empty, content that scrolls both ways moves only vertically
    // under the wheel.
    _hMouseScrollTarget2.clear();
}

void MouseScroll::setScroll() {
    double w = contentWidth(), h = contentHeight();
    double mw = maskWidth(), mh = maskHeight();
    // Content 800 by 400 in a 300 by 500 mask scrolls horizontally only. An orientation other than
    // these three leaves both flags as they were.
    if (_orientation == Orientation::AUTO) {
        _hScroll = w > mw;
        _vScroll = h > mh;
    } else if (_orientation == Orientation::VERTICAL) {
        _hScroll = false;
        _vScroll = mh < h;
    } else if (_orientation == Orientation::HORIZONTAL) {
        _vScroll = false;
        _hScroll = mw < w;
    }
}

namespace {
bool listed(const std::vector<DisplayObject*>& list, DisplayObject* t) {
    return t && std::find(list.begin(), list.end(), t) != list.end();
}
} // namespace

void MouseScroll::mouseWheel(MouseEvent& e) {
    auto* t = dynamic_cast<DisplayObject*>(e.currentTarget());
    bool moves = (_vScroll && listed(_vMouseScrollTarget, t)) ||
                 (_hScroll && listed(_vScroll ? _hMouseScrollTarget2 : _hMouseScrollTarget, t));
    if (!moves) return;
    beforeWheelStep();
    if (_vScroll && !_hScroll) {
        vMouseWheel(e.delta, t);
    } else if (_hScroll && !_vScroll) {
        hMouseWheel(e.delta, t, true);
    } else if (_vScroll && _hScroll) {
        vMouseWheel(e.delta, t);
        hMouseWheel(e.delta, t, false);
    }
    afterWheelStep();
}

double MouseScroll::wheelStep(int d, double range, double overlap) const {
    double s = d >= 0 ? _mouseWheelSpeed : -_mouseWheelSpeed;
    // A zero delta counts as positive. Without a positive line height or overlap, or with an
    // infinite range, the step is just the delta plus the speed.
    if (!(_wheelLineHeight > 0) || !(overlap > 0) || !std::isfinite(range)) return d + s;
    // The content moves by whole lines; the location moves at the rate it maps onto the content.
    return (d * _wheelLineHeight + s) * range / overlap;
}

void MouseScroll::vMouseWheel(int d, DisplayObject* t) {
    if (!listed(_vMouseScrollTarget, t)) return;
    // Subtracting moves the location toward _vMin for a positive delta: delta 3, line height 20,
    // speed 5, range 280 and overlap 1000 - 300 = 700 give (60 + 5) * 280 / 700 = 26. Clamping
    // waits for scrollVSetting.
    _yLoc -= wheelStep(d, _vMax - _vMin, contentHeight() - maskHeight());
}

void MouseScroll::hMouseWheel(int d, DisplayObject* t, bool onlyHorizontal) {
    if (!listed(onlyHorizontal ? _hMouseScrollTarget : _hMouseScrollTarget2, t)) return;
    _xLoc -= wheelStep(d, _hMax - _hMin, contentWidth() - maskWidth());
}

void MouseScroll::followContent() {
    // Percentage 50 with bounds 10 and 290 gives 150.
    if (_vScroll && std::isfinite(_vMax - _vMin)) _yLoc = _vMin + _yPerc * (_vMax - _vMin) / 100;
    if (_hScroll && std::isfinite(_hMax - _hMin)) _xLoc = _hMin + _xPerc * (_hMax - _hMin) / 100;
}

void MouseScroll::mouseMove(MouseEvent&) {
    // The location is the pointer position itself; scrollVSetting and scrollHSetting clamp it into
    // the bounds.
    _yLoc = mouseY();
    _xLoc = mouseX();
}

void MouseScroll::moveHolder(TweenVars vars) {
    if (!_maskContentHolder) return;
    vars.onUpdate = vimo::bind<Scroll>(this, &MouseScroll::maskUpdate);
    vars.ease = _easeTypeFunc;
    TweenMax::to(_maskContentHolder.get(), _aniInterval, std::move(vars));
}

void MouseScroll::blurReset() {
    // Runs on each step that moves no location; with blur on and a nonzero interval, it eases the
    // blur back to zero.
    if (!_blurEffect || _aniInterval == 0 || !_maskContentHolder) return;
    TweenVars v;
    v.blurFilter = BlurVars{0, 0, true};
    moveHolder(std::move(v));
}

void MouseScroll::contentMover(Event*) {
    ScrollEvent tick(ScrollEvent::ENTER_FRAME);
    // Listeners hear the tick on every call, even when the holder is missing.
    dispatchEvent(tick);
    // NaN marks the offsets and blurs as not yet computed this step; the setting methods fill
    // them.
    _contentYLoc = _contentXLoc = _vBlur = _hBlur = NaN;

    if (_checkContentWH) {
        double h = contentHeight(), w = contentWidth();
        bool hChanged = h != _oldContentH, wChanged = w != _oldContentW;
        if (hChanged || wChanged) {
            setScroll();
            setMinorSettings();
            if (_maskAutoForceUpdate && _bitmapMode == ScrollConst::STRONG && _mask) _mask->update(nullptr, true);
            _updateMask = true;
            // Nudging the old location makes it differ from the current one, so the branch below
            // reapplies the scroll for the new size.
            if (hChanged) { _oldYLoc -= 0.5; _oldContentH = h; }
            if (wChanged) { _oldXLoc -= 0.5; _oldContentW = w; }
        }
    }
    if (_checkMaskWH) {
        if (maskHeight() != _oldMaskH) {
            // A new mask size keeps the stored percentage, and the location is recomputed from it
            // rather than the other way round.
            _isYPercManual = true;
            _oldYLoc -= 0.5;
            _oldMaskH = maskHeight();
        }
        if (maskWidth() != _oldMaskW) {
            _isXPercManual = true;
            _oldXLoc -= 0.5;
            _oldMaskW = maskWidth();
        }
    }
    if (!_maskContentHolder) return;  // off the stage: nothing to move
    Sprite& holder = *_maskContentHolder;

    if (_vScroll && !_hScroll) {
        if (_oldYLoc != _yLoc) { scrollVSetting(true); return; }
        // Not scrolling horizontally: a leftover x offset eases back to 0, and the bezier point
        // leaves y alone.
        if (holder.x() != 0) {
            TweenVars v;
            v.bezier = {BezierPoint{0.0, std::nullopt}};
            moveHolder(std::move(v));
        }
        blurReset();
    } else if (_hScroll && !_vScroll) {
        if (_oldXLoc != _xLoc) { scrollHSetting(true); return; }
        if (holder.y() != 0) {
            TweenVars v;
            v.bezier = {BezierPoint{std::nullopt, 0.0}};
            moveHolder(std::move(v));
        }
        blurReset();
    } else if (_vScroll && _hScroll) {
        bool yMoved = _oldYLoc != _yLoc, xMoved = _oldXLoc != _xLoc;
        if (yMoved && !xMoved) { scrollVSetting(true); return; }
        if (xMoved && !yMoved) { scrollHSetting(true); return; }
        // Both moved: both offsets are computed without tweening. One bezier then carries the
        // holder from where it is to both targets, with one blur tween for both axes.
        if (xMoved && yMoved) {
            scrollVSetting(false);
            scrollHSetting(false);
            TweenVars v;
            v.bezier = {BezierPoint{holder.x(), holder.y()}, BezierPoint{-_contentXLoc, -_contentYLoc}};
            moveHolder(std::move(v));
            if (_blurEffect && _aniInterval != 0) {
                TweenVars b;
                b.blurFilter = BlurVars{_hBlur, _vBlur, false};
                b.ease = _easeTypeFunc;
                TweenMax::to(_maskContentHolder.get(), _aniInterval, std::move(b));
            }
            return;
        }
        blurReset();
    } else {
        if (holder.x() != 0 || holder.y() != 0) {
            TweenVars v;
            v.bezier = {BezierPoint{0.0, 0.0}};
            moveHolder(std::move(v));
        }
        blurReset();
    }
}

void MouseScroll::scrollVSetting(bool tween) {
    // Only contentMover calls this, after checking that _maskContentHolder is set.
    Sprite& holder = *_maskContentHolder;
    // min and max keep the clamp valid when the mask is smaller than twice _scrollSpace and _vMax
    // falls below _vMin.
    _yLoc = std::clamp(_yLoc, std::min(_vMin, _vMax), std::max(_vMin, _vMax));
    double range = _vMax - _vMin;
    if (_isYPercManual) _yLoc = _vMin + _yPerc * range / 100;
    else _yPerc = range != 0 ? (_yLoc - _vMin) * 100 / range : 0;
    // 50 percent of content 1000 over mask 300 is 350, so the holder heads for y -350.
    _contentYLoc = _yPerc * (contentHeight() - maskHeight()) / 100;
    // Holder at 0 and _aniInterval 0.5 give speed 700; with _lessBlurSpeed 100 the blur is 7. A
    // zero interval or divisor gives 0 instead of a division.
    double speed = _aniInterval != 0 ? std::fabs((-_contentYLoc - holder.y()) / _aniInterval) : 0;
    _vSpeed = speed;
    _vBlur = _lessBlurSpeed != 0 ? speed / _lessBlurSpeed : 0;
    if (tween) {
        TweenVars v;
        v.bezier = {BezierPoint{std::nullopt, holder.y()}, BezierPoint{std::nullopt, -_contentYLoc}};
        moveHolder(std::move(v));
        if (_blurEffect && _aniInterval != 0) {
            TweenVars b;
            b.blurFilter = BlurVars{0, _vBlur, false};
            b.ease = _easeTypeFunc;
            TweenMax::to(_maskContentHolder.get(), _aniInterval, std::move(b));
        }
    }
    // Storing the applied location keeps contentMover quiet until the location changes again.
    _isYPercManual = false;
    _oldYLoc = _yLoc;
}

void MouseScroll::scrollHSetting(bool tween) {
    Sprite& holder = *_maskContentHolder;
    _xLoc = std::clamp(_xLoc, std::min(_hMin, _hMax), std::max(_hMin, _hMax));
    double range = _hMax - _hMin;
    if (_isXPercManual) _xLoc = _hMin + _xPerc * range / 100;
    else _xPerc = range != 0 ? (_xLoc - _hMin) * 100 / range : 0;
    _contentXLoc = _xPerc * (contentWidth() - maskWidth()) / 100;
    double speed = _aniInterval != 0 ? std::fabs((-_contentXLoc - holder.x()) / _aniInterval) : 0;
    _hSpeed = speed;
    _hBlur = _lessBlurSpeed != 0 ? speed / _lessBlurSpeed : 0;
    if (tween) {
        TweenVars v;
        v.bezier = {BezierPoint{holder.x(), std::nullopt}, BezierPoint{-_contentXLoc, std::nullopt}};
        moveHolder(std::move(v));
        if (_blurEffect && _aniInterval != 0) {
            TweenVars b;
            b.blurFilter = BlurVars{_hBlur, 0, false};
            b.ease = _easeTypeFunc;
            TweenMax::to(_maskContentHolder.get(), _aniInterval, std::move(b));
        }
    }
    _isXPercManual = false;
    _oldXLoc = _xLoc;
}

// ---- options ----

void MouseScroll::setOrientation(const std::string& v) {
    if (v == _orientation) return;
    _orientation = v;
    if (stage()) {
        setScroll();
        setMinorSettings();
    }
    record("orientation", v);
}

void MouseScroll::setEaseType(const std::string& v) {
    if (v == _easeType) return;
    _easeType = v;
    _easeTypeFunc = EaseLookup::find(v);
    // An unknown name is logged, and _easeTypeFunc keeps whatever find returned.
    if (!_easeTypeFunc) trace("Scroll: unknown ease '" + v + "', the default ease is used");
    record("easeType", v);
}

void MouseScroll::setScrollSpace(double v) {
    // The bounds use the new space only at the next onResize.
    if (v == _scrollSpace) return;
    _scrollSpace = v;
    record("scrollSpace", v);
}

void MouseScroll::setAniInterval(double v) {
    if (v == _aniInterval) return;
    // 0 gives zero-length tweens, turns off blur tweens and makes the speeds 0.
    _aniInterval = v;
    record("aniInterval", v);
}

void MouseScroll::setBlurEffect(bool v) {
    if (v == _blurEffect) return;
    _blurEffect = v;
    record("blurEffect", v);
}

void MouseScroll::setLessBlurSpeed(double v) {
    if (v == _lessBlurSpeed) return;
    _lessBlurSpeed = v;
    record("lessBlurSpeed", v);
}

void MouseScroll::setYPerc(double v) {
    if (v == _yPerc) return;
    _yPerc = v;
    _isYPercManual = true;
    // Marking it manual and nudging the old location makes the next contentMover move there: 25
    // with bounds 10 and 290 gives 80.
    _oldYLoc -= 0.5;
    record("yPerc", v);
}

void MouseScroll::setXPerc(double v) {
    if (v == _xPerc) return;
    _xPerc = v;
    _isXPercManual = true;
    _oldXLoc -= 0.5;
    record("xPerc", v);
}

void MouseScroll::setMouseWheelSpeed(double v) {
    if (v == _mouseWheelSpeed) return;
    _mouseWheelSpeed = v;
    record("mouseWheelSpeed", v);
}

void MouseScroll::setIsMouseScroll(bool v) {
    if (v == _isMouseScroll) return;
    _isMouseScroll = v;
    record("isMouseScroll", v);
    // Changes only live listeners; otherwise the next start reads the flag.
    if (stage() && _maskHolder) {
        if (v)
            _maskHolder->addEventListener(MouseEvent::MOUSE_MOVE, listener(this, &MouseScroll::mouseMove), false, 0, true);
        else
            _maskHolder->removeEventListener(MouseEvent::MOUSE_MOVE, listener(this, &MouseScroll::mouseMove));
    }
}

void MouseScroll::setMaskAutoForceUpdate(bool v) {
    if (v == _maskAutoForceUpdate) return;
    _maskAutoForceUpdate = v;
    record("maskAutoForceUpdate", v);
}

bool MouseScroll::applyProp(const std::string& name, const PropValue& v) {
    // Names not handled here go to Scroll::applyProp, whose result is returned.
    if (name == "orientation") setOrientation(propString(name, v));
    else if (name == "easeType") setEaseType(propString(name, v));
    else if (name == "scrollSpace") setScrollSpace(propNumber(name, v));
    else if (name == "aniInterval") setAniInterval(propNumber(name, v));
    else if (name == "blurEffect") setBlurEffect(propBool(name, v));
    else if (name == "lessBlurSpeed") setLessBlurSpeed(propNumber(name, v));
    else if (name == "yPerc") setYPerc(propNumber(name, v));
    else if (name == "xPerc") setXPerc(propNumber(name, v));
    else if (name == "mouseWheelSpeed") setMouseWheelSpeed(propNumber(name, v));
    else if (name == "isMouseScroll") setIsMouseScroll(propBool(name, v));
    else if (name == "maskAutoForceUpdate") setMaskAutoForceUpdate(propBool(name, v));
    else return Scroll::applyProp(name, v);
    return true;
}

} // namespace vimo
