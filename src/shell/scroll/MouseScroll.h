#pragma once
// The content mover: decides which axes scroll and, once per frame, turns a pointer
// location (wheel, mouse-follow) or a set percentage into an offset of the content
// holder, eased there over aniInterval seconds (at once when it is 0).
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "shell/scroll/Orientation.h"
#include "shell/scroll/Scroll.h"
#include "tween/Ease.h"
#include "tween/TweenMax.h"

namespace vimo {

class MouseScroll : public Scroll {
public:
    MouseScroll();
    std::string className() const override { return "MouseScroll"; }

    void onResize() override;
    void start(Event* e) override;
    void finish(Event* e) override;
    // Hook run after every axis choice caused by an orientation or content size change.
    virtual void setMinorSettings() {}
    // One mover run; the per-frame listener calls it, so may anyone else.
    void contentMover(Event* e = nullptr);

    // Orientation::VERTICAL, HORIZONTAL or AUTO.
    const std::string& orientation() const { return _orientation; }
    void setOrientation(const std::string& v);
    // Ease name of the mover's and the throw's tweens ("Expo.easeOut" by default).
    const std::string& easeType() const { return _easeType; }
    void setEaseType(const std::string& v);
    // Inset of the pointer range from each side of the mask, in pixels.
    double scrollSpace() const { return _scrollSpace; }
    void setScrollSpace(double v);
    // Seconds of every mover tween; 0 places the content at once.
    double aniInterval() const { return _aniInterval; }
    void setAniInterval(double v);
    bool blurEffect() const { return _blurEffect; }
    void setBlurEffect(bool v);
    double lessBlurSpeed() const { return _lessBlurSpeed; }
    void setLessBlurSpeed(double v);
    // Scroll position in percent (0 start, 100 end); setting it makes it the source.
    double yPerc() const { return _yPerc; }
    void setYPerc(double v);
    double xPerc() const { return _xPerc; }
    void setXPerc(double v);
    // Pixels added to each wheel step.
    double mouseWheelSpeed() const { return _mouseWheelSpeed; }
    void setMouseWheelSpeed(double v);
    // Content pixels that one line of wheel delta moves the content by. 0 (the default)
    // moves the pointer location by delta plus wheel speed instead, which on a long page
    // is a few pixels a notch. Not an option of the property bag.
    double wheelLineHeight() const { return _wheelLineHeight; }
    void setWheelLineHeight(double v) { _wheelLineHeight = v; }
    // Scrolling by following the pointer over the window.
    bool isMouseScroll() const { return _isMouseScroll; }
    void setIsMouseScroll(bool v);
    bool maskAutoForceUpdate() const { return _maskAutoForceUpdate; }
    void setMaskAutoForceUpdate(bool v);
    double vSpeed() const { return _vSpeed; }
    double hSpeed() const { return _hSpeed; }

    bool vScroll() const { return _vScroll; }
    bool hScroll() const { return _hScroll; }
    double yLoc() const { return _yLoc; }
    double xLoc() const { return _xLoc; }

protected:
    bool applyProp(const std::string& name, const PropValue& v) override;
    // The per-frame listener (registered weakly on the scroller itself).
    void onEnterFrame(Event& e) { contentMover(&e); }
    void setScroll();
    EaseFn easeFn() const { return _easeTypeFunc; }
    // After the touch layer moved the content itself: the pointer locations take over from
    // where the content stands, so a wheel step or a size change continues from there.
    void followContent();
    // Around a wheel step that moves a location: the touch layer takes the content back from
    // a throw or a finished drag before it, and moves a held page itself after it.
    virtual void beforeWheelStep() {}
    virtual void afterWheelStep() {}

    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    double _yPerc = 0;
    double _xPerc = 0;
    double _hSpeed = 0;
    double _vSpeed = 0;
    EaseFn _easeTypeFunc = nullptr;
    bool _isYPercManual = false, _isXPercManual = false;
    bool _checkContentWH = true;
    bool _checkMaskWH = true;
    bool _isMouseScroll = true;
    bool _vScroll = false, _hScroll = false;
    double _yLoc = 0, _xLoc = 0;
    double _vMin = NaN, _vMax = NaN, _hMin = NaN, _hMax = NaN;
    std::vector<DisplayObject*> _vMouseScrollTarget, _hMouseScrollTarget, _hMouseScrollTarget2;
    bool _updateMask = false;
    bool _maskAutoForceUpdate = true;
    std::string _orientation = Orientation::AUTO;

private:
    void gc();
    void setMajorSettings();
    void mouseWheel(MouseEvent& e);
    void vMouseWheel(int d, DisplayObject* t);
    void hMouseWheel(int d, DisplayObject* t, bool onlyHorizontal);
    // How far a wheel delta moves a pointer location whose range maps onto `overlap`.
    double wheelStep(int d, double range, double overlap) const;
    void mouseMove(MouseEvent& e);
    // Axis steps of one mover run; they share the run's targets and blur amounts.
    void scrollVSetting(bool tween);
    void scrollHSetting(bool tween);
    void blurReset();
    void moveHolder(TweenVars vars);

    std::string _easeType = "Expo.easeOut";
    double _scrollSpace = 0;
    double _aniInterval = 0.5;
    bool _blurEffect = false;
    double _lessBlurSpeed = 2;
    double _mouseWheelSpeed = 0;
    double _wheelLineHeight = 0;
    double _oldContentH = NaN, _oldContentW = NaN;
    double _oldMaskW = NaN, _oldMaskH = NaN;
    double _oldYLoc = 0, _oldXLoc = 0;
    double _contentYLoc = NaN, _contentXLoc = NaN, _vBlur = NaN, _hBlur = NaN;
};

} // namespace vimo
