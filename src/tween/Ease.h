/*
 * Each easing family is a stateless struct of static functions, so each curve is a plain function
 * pointer of type EaseFn. These pointers can be stored in tables and tween settings and compared
 * by address. defaultEase and EaseLookup hand out these pointers, either as a fixed default or by
 * name.
 */
#pragma once
// Easing functions: progress 0..1 in, eased progress out.
#include <string>

namespace vimo {

using EaseFn = double (*)(double);

// easeNone is a fourth name for the identity curve, next to easeIn, easeOut and easeInOut.
struct Linear { static double easeNone(double t); static double easeIn(double t); static double easeOut(double t); static double easeInOut(double t); };
struct Quad { static double easeIn(double t); static double easeOut(double t); static double easeInOut(double t); };
struct Cubic { static double easeIn(double t); static double easeOut(double t); static double easeInOut(double t); };
struct Quart { static double easeIn(double t); static double easeOut(double t); static double easeInOut(double t); };
struct Quint { static double easeIn(double t); static double easeOut(double t); static double easeInOut(double t); };
// Strong uses the same exponent as Quint, so its curves are identical to Quint's.
struct Strong { static double easeIn(double t); static double easeOut(double t); static double easeInOut(double t); };
struct Sine { static double easeIn(double t); static double easeOut(double t); static double easeInOut(double t); };
struct Expo { static double easeIn(double t); static double easeOut(double t); static double easeInOut(double t); };
struct Circ { static double easeIn(double t); static double easeOut(double t); static double easeInOut(double t); };
struct Back { static double easeIn(double t); static double easeOut(double t); static double easeInOut(double t); };
// Amplitude 1, period 0.3: overshoots the end value and settles on it.
struct Elastic { static double easeIn(double t); static double easeOut(double t); static double easeInOut(double t); };
// easeOut is the base curve; easeIn and easeInOut are derived from it.
struct Bounce { static double easeIn(double t); static double easeOut(double t); static double easeInOut(double t); };

// The kit's default: quadratic ease-out.
inline EaseFn defaultEase() { return &Quad::easeOut; }

struct EaseLookup {
    // "Expo.easeOut", "Linear.easeNone", ...; nullptr for an unknown name.
    static EaseFn find(const std::string& name);
};

} // namespace vimo
