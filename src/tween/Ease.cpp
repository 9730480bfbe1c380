/*
 * Implements the easing curves as pure functions of progress t. Most families are built from three
 * power helpers that differ only in their exponent. Elastic and Bounce define easeOut directly.
 * Their easeIn mirrors it as 1 - easeOut(1 - t), and their easeInOut joins scaled halves of the
 * two. EaseLookup turns names such as "Quad.easeOut" into these function pointers.
 */
#include "tween/Ease.h"

#include <cmath>
#include <map>

namespace vimo {

namespace {
double powIn(double t, double p) { return std::pow(t, p); }
double powOut(double t, double p) { return 1 - std::pow(1 - t, p); }
// The two halves meet at 0.5 when t = 0.5; with p = 2, t = 0.25 gives 0.5^2 / 2 = 0.125, and t =
// 0.75 gives 1 - 0.125 = 0.875.
double powInOut(double t, double p) {
    return t < 0.5 ? std::pow(2 * t, p) / 2 : 1 - std::pow(2 * (1 - t), p) / 2;
}
constexpr double kTwoPi = 2 * M_PI;
constexpr double kPeriod = 0.3;
constexpr double kShift = kPeriod / kTwoPi * 1.5707963267948966;  // asin(1) * p / 2pi = 0.075
} // namespace

// All four Linear names return t unchanged.
double Linear::easeNone(double t) { return t; }
double Linear::easeIn(double t) { return t; }
double Linear::easeOut(double t) { return t; }
double Linear::easeInOut(double t) { return t; }
double Quad::easeIn(double t) { return powIn(t, 2); }
double Quad::easeOut(double t) { return powOut(t, 2); }
double Quad::easeInOut(double t) { return powInOut(t, 2); }
double Cubic::easeIn(double t) { return powIn(t, 3); }
double Cubic::easeOut(double t) { return powOut(t, 3); }
double Cubic::easeInOut(double t) { return powInOut(t, 3); }
double Quart::easeIn(double t) { return powIn(t, 4); }
double Quart::easeOut(double t) { return powOut(t, 4); }
double Quart::easeInOut(double t) { return powInOut(t, 4); }
double Quint::easeIn(double t) { return powIn(t, 5); }
double Quint::easeOut(double t) { return powOut(t, 5); }
double Quint::easeInOut(double t) { return powInOut(t, 5); }
// Strong uses exponent 5, the same as Quint, so its curves are identical to Quint's.
double Strong::easeIn(double t) { return powIn(t, 5); }
double Strong::easeOut(double t) { return powOut(t, 5); }
double Strong::easeInOut(double t) { return powInOut(t, 5); }
double Sine::easeIn(double t) { return 1 - std::cos(t * M_PI / 2); }
double Sine::easeOut(double t) { return std::sin(t * M_PI / 2); }
// At t = 0.5, cos(π/2) is 0, so the result is -0.5 * (0 - 1) = 0.5.
double Sine::easeInOut(double t) { return -0.5 * (std::cos(M_PI * t) - 1); }
// t = 0 is pinned because 2^(10 * (0 - 1)) = 2^-10 ≈ 0.00098, not 0; easeOut pins t = 1 for the
// same reason.
double Expo::easeIn(double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }
double Expo::easeOut(double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }
double Expo::easeInOut(double t) {
    // Both ends are returned exactly, since the exponential halves would otherwise miss 0 and 1 by
    // about 2^-10 / 2.
    if (t == 0 || t == 1) return t;
    return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
}
// The Circ curves are defined only for t in 0..1; outside that range the square root's argument
// turns negative and the result is NaN.
double Circ::easeIn(double t) { return 1 - std::sqrt(1 - t * t); }
double Circ::easeOut(double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
double Circ::easeInOut(double t) {
    return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
}
// easeIn dips below 0 before rising: at t = 0.5 it gives 0.25 * (2.70158 * 0.5 - 1.70158) ≈
// -0.088.
double Back::easeIn(double t) { const double s = 1.70158; return t * t * ((s + 1) * t - s); }
double Back::easeOut(double t) { const double s = 1.70158; t -= 1; return t * t * ((s + 1) * t + s) + 1; }
// Each half is squeezed into half the time and half the range, so easeIn covers 0..0.5 and easeOut
// covers 0.5..1.
double Back::easeInOut(double t) { return t < 0.5 ? Back::easeIn(2 * t) / 2 : 0.5 + Back::easeOut(2 * t - 1) / 2; }
double Elastic::easeOut(double t) {
    // Both ends are returned exactly so that the decaying sine leaves no small offset at t = 0 or
    // t = 1.
    if (t == 0 || t == 1) return t;
    return std::pow(2, -10 * t) * std::sin((t - kShift) * kTwoPi / kPeriod) + 1;
}
// easeIn mirrors easeOut in time and value, so it starts with the oscillation and ends without
// overshoot.
double Elastic::easeIn(double t) { return 1 - Elastic::easeOut(1 - t); }
double Elastic::easeInOut(double t) {
    return t < 0.5 ? Elastic::easeIn(2 * t) / 2 : 0.5 + Elastic::easeOut(2 * t - 1) / 2;
}
// Four parabolas share the factor 7.5625, and each branch first shifts t to its own segment. In
// the last branch, t = 1 becomes 0.125 / 2.75, and 7.5625 * (0.125 / 2.75)^2 = 0.015625, which
// added to 0.984375 gives exactly 1.
double Bounce::easeOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) { t -= 1.5 / 2.75; return 7.5625 * t * t + 0.75; }
    if (t < 2.5 / 2.75) { t -= 2.25 / 2.75; return 7.5625 * t * t + 0.9375; }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
// easeIn mirrors easeOut, so its bounces come at the start and grow toward the end.
double Bounce::easeIn(double t) { return 1 - Bounce::easeOut(1 - t); }
double Bounce::easeInOut(double t) {
    return t < 0.5 ? Bounce::easeIn(2 * t) / 2 : 0.5 + Bounce::easeOut(2 * t - 1) / 2;
}

// The table is a function-local static, built once on the first call. Lookup is by exact,
// case-sensitive name, and an unknown name yields nullptr, so callers must check the result before
// calling it.
EaseFn EaseLookup::find(const std::string& name) {
    static const std::map<std::string, EaseFn> table = {
        {"Linear.easeNone", &Linear::easeNone}, {"Linear.easeIn", &Linear::easeIn},
        {"Linear.easeOut", &Linear::easeOut}, {"Linear.easeInOut", &Linear::easeInOut},
        {"Quad.easeIn", &Quad::easeIn}, {"Quad.easeOut", &Quad::easeOut}, {"Quad.easeInOut", &Quad::easeInOut},
        {"Cubic.easeIn", &Cubic::easeIn}, {"Cubic.easeOut", &Cubic::easeOut}, {"Cubic.easeInOut", &Cubic::easeInOut},
        {"Quart.easeIn", &Quart::easeIn}, {"Quart.easeOut", &Quart::easeOut}, {"Quart.easeInOut", &Quart::easeInOut},
        {"Quint.easeIn", &Quint::easeIn}, {"Quint.easeOut", &Quint::easeOut}, {"Quint.easeInOut", &Quint::easeInOut},
        {"Strong.easeIn", &Strong::easeIn}, {"Strong.easeOut", &Strong::easeOut}, {"Strong.easeInOut", &Strong::easeInOut},
        {"Sine.easeIn", &Sine::easeIn}, {"Sine.easeOut", &Sine::easeOut}, {"Sine.easeInOut", &Sine::easeInOut},
        {"Expo.easeIn", &Expo::easeIn}, {"Expo.easeOut", &Expo::easeOut}, {"Expo.easeInOut", &Expo::easeInOut},
        {"Circ.easeIn", &Circ::easeIn}, {"Circ.easeOut", &Circ::easeOut}, {"Circ.easeInOut", &Circ::easeInOut},
        {"Back.easeIn", &Back::easeIn}, {"Back.easeOut", &Back::easeOut}, {"Back.easeInOut", &Back::easeInOut},
        {"Elastic.easeIn", &Elastic::easeIn}, {"Elastic.easeOut", &Elastic::easeOut}, {"Elastic.easeInOut", &Elastic::easeInOut},
        {"Bounce.easeIn", &Bounce::easeIn}, {"Bounce.easeOut", &Bounce::easeOut}, {"Bounce.easeInOut", &Bounce::easeInOut},
    };
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

} // namespace vimo
