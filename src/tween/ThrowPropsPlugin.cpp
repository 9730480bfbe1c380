#include "tween/ThrowPropsPlugin.h"

#include <algorithm>
#include <cmath>

namespace vimo {

namespace {

// Starting slope of the ease: how much faster than linear the curve leaves 0.
double startSlope(EaseFn ease) {
    EaseFn e = ease ? ease : defaultEase();
    constexpr double h = 1e-4;
    double k = e(h) / h;
    return std::isfinite(k) && k > 0.05 ? k : 1.0;
}

struct AxisPlan {
    double end = 0;
    double duration = 0;
};

AxisPlan planAxis(double from, const ThrowProp& p, double slope) {
    double v = std::isfinite(p.velocity) ? p.velocity : 0;
    double r = std::isfinite(p.resistance) && p.resistance > 0 ? p.resistance : 100;
    double lo = std::isfinite(p.min) ? p.min : from;
    double hi = std::isfinite(p.max) ? p.max : from;
    if (lo > hi) std::swap(lo, hi);
    double natural = from + v * std::fabs(v) / (2 * r);
    AxisPlan plan;
    plan.end = std::clamp(natural, lo, hi);
    double d = plan.end - from;
    if (d == 0) return plan;
    if (v * d > 0)
        plan.duration = slope * d / v;  // leaves with the thrown velocity
    else
        plan.duration = std::sqrt(2 * std::fabs(d) / r);  // back into range from rest
    return plan;
}

} // namespace

TweenPtr ThrowPropsPlugin::to(DisplayObject* target, const ThrowProps& props, Callback onUpdate,
                              Callback onComplete, EaseFn ease, double maxDuration, double minDuration,
                              double overshootTolerance) {
    (void)overshootTolerance;
    auto plugin = std::make_shared<ThrowPropsPlugin>();
    plugin->props_ = props;
    // The throw decelerates evenly (a quadratic ease-out leaves at twice its average speed),
    // so it starts with the thrown velocity and stops after v / resistance when nothing
    // clamps it; the caller's ease would stretch a light flick over seconds.
    (void)ease;
    const EaseFn curve = &Quad::easeOut;
    double slope = startSlope(curve);
    double duration = 0;
    if (target) {
        if (props.x) {
            AxisPlan a = planAxis(target->x(), *props.x, slope);
            plugin->endX_ = a.end;
            duration = std::max(duration, a.duration);
        }
        if (props.y) {
            AxisPlan a = planAxis(target->y(), *props.y, slope);
            plugin->endY_ = a.end;
            duration = std::max(duration, a.duration);
        }
    }
    double lo = std::isfinite(minDuration) ? std::max(0.0, minDuration) : 0;
    double hi = std::isfinite(maxDuration) ? std::max(lo, maxDuration) : std::max(lo, 100.0);
    duration = std::clamp(std::isfinite(duration) ? duration : hi, lo, hi);
    plugin->duration_ = duration;

    TweenVars vars;
    vars.plugin = plugin;
    vars.ease = curve;
    vars.onUpdate = std::move(onUpdate);
    vars.onComplete = std::move(onComplete);
    return TweenMax::to(target, duration, std::move(vars));
}

std::vector<std::string> ThrowPropsPlugin::properties() const {
    std::vector<std::string> out;
    if (endX_) out.push_back("x");
    if (endY_) out.push_back("y");
    return out;
}

void ThrowPropsPlugin::start(DisplayObject& target) {
    fromX_ = target.x();
    fromY_ = target.y();
}

void ThrowPropsPlugin::render(DisplayObject& target, double e) {
    if (endX_) target.setX(e >= 1.0 ? *endX_ : fromX_ + (*endX_ - fromX_) * e);
    if (endY_) target.setY(e >= 1.0 ? *endY_ : fromY_ + (*endY_ - fromY_) * e);
}

} // namespace vimo
