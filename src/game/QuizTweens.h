#pragma once
// Short forms of the tweens the quiz screen starts again and again: a playhead to a label,
// an alpha, a vertical scale, each with an optional ease, delay and completion.
#include <string>
#include <utility>

#include "tween/TweenMax.h"

namespace vimo::quiz {

inline TweenVars toLabel(const std::string& label, EaseFn ease = nullptr, double delay = 0, Callback done = {}) {
    TweenVars v;
    v.frameLabel = label;
    v.ease = ease;
    v.delay = delay;
    v.onComplete = std::move(done);
    return v;
}

inline TweenVars toAlpha(double alpha, double delay = 0, Callback done = {}) {
    TweenVars v;
    v.alpha = alpha;
    v.delay = delay;
    v.onComplete = std::move(done);
    return v;
}

inline TweenVars toScaleY(double scaleY, EaseFn ease = nullptr, double delay = 0) {
    TweenVars v;
    v.scaleY = scaleY;
    v.ease = ease;
    v.delay = delay;
    return v;
}

// A tween on a child that the artwork may lack: nothing happens without it.
inline void tween(DisplayObject* target, double seconds, TweenVars v) {
    if (target) TweenMax::to(target, seconds, std::move(v));
}

} // namespace vimo::quiz
