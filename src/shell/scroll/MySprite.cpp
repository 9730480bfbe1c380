/*
 * Implements the base sprite's size setters, background drawing, listener record and child
 * clearing. A size change reaches onResize, and onResize redraws only when a background already
 * exists. The record sits beside the platform's own registration so clearEvents can remove exactly
 * what was added through this class.
 */
#include "shell/scroll/MySprite.h"

namespace vimo {

MySprite::MySprite() : _data(std::any{}) {}

void MySprite::addEventListener(const std::string& type, const Listener& l, bool useCapture, int priority,
                                bool useWeakReference) {
    Sprite::addEventListener(type, l, useCapture, priority, useWeakReference);
    // A duplicate is judged by type and listener key only. A second registration with other
    // capture or priority flags still goes to the platform but adds no record.
    for (const auto& r : _listenersArr)
        if (r.type == type && r.listener.key == l.key) return;
    _listenersArr.push_back({type, l});
}

void MySprite::setWidth(double w) {
    if (w == _width) return;
    _width = w;
    onResize();
}

void MySprite::setHeight(double h) {
    if (h == _height) return;
    _height = h;
    onResize();
}

void MySprite::onResize() {
    // Until drawBg has run once there is no background, so a resize draws nothing.
    if (_bg) drawBg();
}

void MySprite::drawBg() {
    if (!_bg) {
        _bg = std::make_shared<Shape>();
        addChildAt(_bg, 0);
    }
    Graphics& g = _bg->graphics();
    g.clear();
    g.beginFill(_bgColor, _bgAlpha);
    g.lineStyle(_bgStrokeThickness, _bgStrokeColor, _bgStrokeAlpha, false, "normal", nullptr, nullptr, 3);
    g.drawRoundRectComplex(0, 0, _width, _height, _bgTopLeftRadius, _bgTopRightRadius, _bgBottomLeftRadius,
                           _bgBottomRightRadius);
    g.endFill();
}

void MySprite::cleanUp(Sprite& target, bool) {
    target.graphics().clear();
    for (int i = target.numChildren() - 1; i >= 0; --i) target.removeChildAt(i);
}

void MySprite::clearEvents() {
    // Moving the record out first means removals during the loop cannot touch the vector being
    // walked.
    auto record = std::move(_listenersArr);
    _listenersArr.clear();
    for (const auto& r : record)
        if (hasEventListener(r.type)) removeEventListener(r.type, r.listener, false);
}

} // namespace vimo
