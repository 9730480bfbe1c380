#include "extensions/Overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/RunContext.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/render/ArtAhead.h"

namespace vimo {

namespace {
Point windowSize(const Stage& stage) {
    double scale = stage.screenScale();
    return {stage.screenWidth() / scale, stage.screenHeight() / scale};
}
} // namespace

Overlay::Overlay(const std::string& symbol) : MovieClip(symbol) {
    addFrameScript({{0, [this] { stop(); }}});
    Point window = windowSize(Runtime::current().stage());
    layout_ = layoutFor(window.x, window.y);
    gotoAndStop(layout_);
    // Presses on the view end here: neither the screens below nor the stage hear of them.
    for (const char* type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::MOUSE_MOVE,
                             MouseEvent::MOUSE_WHEEL, TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE,
                             TouchEvent::TOUCH_END})
        addEventListener(type, listener(this, &Overlay::onPointer));
}

std::string Overlay::layoutFor(double windowWidth, double windowHeight) {
    return windowWidth > 0 && windowHeight / windowWidth > 1.6 ? "phone" : "tablet";
}

Overlay::~Overlay() { stopWaiting(); }

void Overlay::place(Stage& stage) {
    Point window = windowSize(stage);
    double w = window.x, h = window.y;
    double designH = layout_ == "phone" ? kPhoneHeight : kTabletHeight;
    double s = std::min(w / kWidth, h / designH);
    setScaleX(s);
    setScaleY(s);
    setX((w - kWidth * s) / 2);
    setY((h - designH * s) / 2);
    // Dims the whole window, whatever its shape, and catches presses outside the artwork.
    graphics().clear();
    graphics().beginFill(0x1A0E30, 0.62);
    graphics().drawRect(-x() / s - 4, -y() / s - 4, w / s + 8, h / s + 8);
    graphics().endFill();
}

void Overlay::showOn(Stage& stage) {
    stopWaiting();
    place(stage);
    stage.addChild(std::static_pointer_cast<DisplayObject>(shared_from_this()));
    if (keyStage_ != &stage) {
        stage.addEventListener(KeyboardEvent::KEY_DOWN, listener(this, &Overlay::onKey), false, 0, true);
        keyStage_ = &stage;
    }
}

void Overlay::showSoonOn(Stage& stage, std::function<bool()> wanted) {
    stopWaiting();
    place(stage);
    auto self = std::static_pointer_cast<DisplayObject>(shared_from_this());
    auto on = std::static_pointer_cast<DisplayObject>(stage.shared_from_this());
    soon_ = render::showSoon(self, on);
    if (!soon_) {
        showOn(stage);
        return;
    }
    // Its art takes a few frames on the helper threads; should it take longer, the frame that
    // shows it makes the rest, as it would have.
    constexpr int kMostFrames = 12;
    Runtime& rt = Runtime::current();
    waited_ = 0;
    hookRt_ = &rt;
    hookRun_ = rt.context().damage.life;
    hook_ = rt.addFrameHook([weak = std::weak_ptr<DisplayObject>(self), stage = std::weak_ptr<DisplayObject>(on),
                             wanted = std::move(wanted)] {
        auto view = std::static_pointer_cast<Overlay>(weak.lock());
        auto on = std::static_pointer_cast<Stage>(stage.lock());
        if (!view) return;
        if (!on || (wanted && !wanted())) {
            view->stopWaiting();
            return;
        }
        if (view->soon_->ready() || ++view->waited_ >= kMostFrames) view->showOn(*on);
    });
}

void Overlay::stopWaiting() {
    if (hook_ && !hookRun_.expired()) hookRt_->removeFrameHook(hook_);
    hook_ = 0;
    soon_.reset();
}

void Overlay::hide() {
    stopWaiting();
    if (keyStage_) keyStage_->removeEventListener(KeyboardEvent::KEY_DOWN, listener(this, &Overlay::onKey));
    keyStage_ = nullptr;
    if (auto* p = parent()) p->removeChild(this);
}

void Overlay::onKey(KeyboardEvent& e) {
    Stage* s = stage();
    if (!s || e.keyCode != Keyboard::ESCAPE) return;
    // Only the topmost view answers.
    if (s->numChildren() == 0 || s->getChildAt(s->numChildren() - 1) != this) return;
    escapePressed();
}

void Overlay::onPointer(Event& e) { e.stopPropagation(); }

void Overlay::fitText(TextField* field, double minSize) {
    if (!field || field->text().empty()) return;
    constexpr double gutter = 4;  // 2 pixels on each side
    auto fits = [&] {
        bool wide = !field->wordWrap() && field->textWidth() > field->boxWidth() - gutter;
        return !wide && field->textHeight() <= field->boxHeight() - gutter;
    };
    // The sizes tried are a point apart, from the field's own down to `minSize`; the largest
    // that fits is found by halving, as each try lays the text out anew (a smaller size never
    // needs more room).
    const double size = field->textFormat().size.value_or(12);
    auto trySize = [&](int step) {
        TextFormat f;
        f.size = std::max(minSize, size - step);
        field->setTextFormat(f);
        return fits();
    };
    if (!fits() && size > minSize) {
        int steps = int(std::ceil(size - minSize - 1e-9));  // the last one is minSize
        int lo = 1, hi = steps;  // the answer lies in [lo, hi]
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (trySize(mid)) hi = mid;
            else lo = mid + 1;
        }
        trySize(lo);
    }
    double spare = field->boxHeight() - gutter - field->textHeight();
    if (spare > 0) field->setY(field->y() + spare / 2);
}

} // namespace vimo
