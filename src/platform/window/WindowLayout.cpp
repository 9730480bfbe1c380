#include "platform/window/WindowLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/Stage.h"

namespace vimo {

WindowLayout::WindowLayout(int screenW, int screenH, int pixelW, int pixelH, int pointW, int pointH)
    : screenW_(screenW), screenH_(screenH), pixelW_(pixelW), pixelH_(pixelH), pointW_(pointW), pointH_(pointH) {
    if (screenW <= 0 || screenH <= 0 || pixelW <= 0 || pixelH <= 0) return;
    // In float, as SDL decides it, so the bars stay where the renderer's logical size put them.
    float want = float(screenW) / float(screenH), real = float(pixelW) / float(pixelH);
    if (std::fabs(want - real) < 0.0001f) {
        scale_ = double(float(pixelW) / float(screenW));
        view_ = {0, 0, pixelW, pixelH};
    } else if (want > real) {
        // Wider than the window: bars above and below.
        float s = float(pixelW) / float(screenW);
        scale_ = s;
        int h = int(std::floor(float(screenH) * s));
        view_ = {0, (pixelH - h) / 2, pixelW, h};
    } else {
        // Narrower: bars left and right.
        float s = float(pixelH) / float(screenH);
        scale_ = s;
        int w = int(std::floor(float(screenW) * s));
        view_ = {(pixelW - w) / 2, 0, w, pixelH};
    }
}

bool WindowLayout::copies() const {
    return scale_ == 1.0 && view_.width == screenW_ && view_.height == screenH_;
}

Point WindowLayout::windowToScreen(Point p) const {
    if (isEmpty() || pointW_ <= 0 || pointH_ <= 0) return {};
    double px = p.x * double(pixelW_) / pointW_, py = p.y * double(pixelH_) / pointH_;
    return {(px - view_.x) / scale_, (py - view_.y) / scale_};
}

Point WindowLayout::windowToStage(Point p, const Stage& stage) const {
    return stage.screenToStage(windowToScreen(p));
}

Point WindowLayout::stageToWindow(Point p, const Stage& stage) const {
    Point s = stage.stageToScreen(p);
    return {view_.x + s.x * scale_, view_.y + s.y * scale_};
}

render::PixelRect WindowLayout::windowArea(const render::PixelRect& r) const {
    if (r.isEmpty() || isEmpty()) return {};
    if (copies()) {
        int l = std::max(r.x, 0), t = std::max(r.y, 0);
        int rt = std::min(r.right(), screenW_), b = std::min(r.bottom(), screenH_);
        if (rt <= l || b <= t) return {};
        return {view_.x + l, view_.y + t, rt - l, b - t};
    }
    // A window pixel mixes the screen pixels under it and the next ones around (the filter):
    // one screen pixel more on each side, then outward to whole window pixels and one more.
    auto lo = [&](int v, int origin) { return int(std::floor(origin + (v - 1) * scale_)) - 1; };
    auto hi = [&](int v, int origin) { return int(std::ceil(origin + (v + 1) * scale_)) + 1; };
    int l = std::max(lo(r.x, view_.x), view_.x), t = std::max(lo(r.y, view_.y), view_.y);
    int rt = std::min(hi(r.right(), view_.x), view_.right()), b = std::min(hi(r.bottom(), view_.y), view_.bottom());
    if (rt <= l || b <= t) return {};
    return {l, t, rt - l, b - t};
}

} // namespace vimo
