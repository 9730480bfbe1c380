#pragma once
// Throw: x and/or y leave their current value with a given velocity, slow down
// smoothly and come to rest inside [min, max].
//
// The path is start + (end - start) * ease(progress). The end is where the value
// would stop under the resistance (v² / 2r away), clamped into the range; the
// duration is picked so that the curve's starting slope equals the velocity, then
// kept within [minDuration, maxDuration]. With a monotonic ease (the scroller's
// Expo.easeOut) the value never leaves the span between start and end, so it never
// passes a bound; the overshoot tolerance is accepted but no overshoot is drawn.
// Non-finite velocities count as 0, a value outside its range is brought back in.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Callback.h"
#include "tween/TweenMax.h"

namespace vimo {

struct ThrowProp {
    double velocity = 0;     // units per second
    double max = 0;
    double min = 0;
    double resistance = 100; // units per second²
};

struct ThrowProps {
    std::optional<ThrowProp> x, y;
};

class ThrowPropsPlugin : public TweenPlugin {
public:
    // Starts an ordinary tween of the target (killTweensOf / killAll stop it without completing).
    static TweenPtr to(DisplayObject* target, const ThrowProps& props, Callback onUpdate = {},
                       Callback onComplete = {}, EaseFn ease = nullptr, double maxDuration = 100,
                       double minDuration = 0.25, double overshootTolerance = 1);

    std::vector<std::string> properties() const override;
    void start(DisplayObject& target) override;
    void render(DisplayObject& target, double easedProgress) override;

    const ThrowProps& props() const { return props_; }
    double duration() const { return duration_; }
    std::optional<double> endX() const { return endX_; }
    std::optional<double> endY() const { return endY_; }

private:
    ThrowProps props_;
    double duration_ = 0;
    std::optional<double> endX_, endY_;
    double fromX_ = 0, fromY_ = 0;
};

} // namespace vimo
