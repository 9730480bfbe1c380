/*
 * Names the easing curves by the strings a scroller's easeType takes, each "<family>.<curve>"
 * exactly as its member reads with the underscore turned into a dot. MouseScroll::setEaseType
 * hands the string to EaseLookup::find and logs a name it does not know.
 */
#pragma once
// The ease names a scroller's easeType accepts.
#include <string>

namespace vimo {

// Members are static inline const strings, so each name is one object shared by every translation
// unit and needs no definition elsewhere.
struct Easing {
    // Regular and Back come only as easeOut here.
    static inline const std::string Regular_easeOut = "Regular.easeOut";
    static inline const std::string Back_easeOut = "Back.easeOut";
    static inline const std::string Bounce_easeOut = "Bounce.easeOut";
    static inline const std::string Bounce_easeIn = "Bounce.easeIn";
    static inline const std::string Bounce_easeInOut = "Bounce.easeInOut";
    static inline const std::string Circ_easeOut = "Circ.easeOut";
    static inline const std::string Circ_easeIn = "Circ.easeIn";
    static inline const std::string Circ_easeInOut = "Circ.easeInOut";
    static inline const std::string Cubic_easeOut = "Cubic.easeOut";
    static inline const std::string Cubic_easeIn = "Cubic.easeIn";
    static inline const std::string Cubic_easeInOut = "Cubic.easeInOut";
    static inline const std::string Elastic_easeOut = "Elastic.easeOut";
    static inline const std::string Elastic_easeIn = "Elastic.easeIn";
    static inline const std::string Elastic_easeInOut = "Elastic.easeInOut";
    // Same text as the literal the MouseScroll constructor looks up, so this is the scroll ease
    // until easeType is set.
    static inline const std::string Expo_easeOut = "Expo.easeOut";
    static inline const std::string Expo_easeIn = "Expo.easeIn";
    static inline const std::string Expo_easeInOut = "Expo.easeInOut";
    // Linear has one curve, easeNone, with no in or out variant.
    static inline const std::string Linear_easeNone = "Linear.easeNone";
    static inline const std::string Quad_easeOut = "Quad.easeOut";
    static inline const std::string Quad_easeIn = "Quad.easeIn";
    static inline const std::string Quad_easeInOut = "Quad.easeInOut";
    static inline const std::string Quart_easeOut = "Quart.easeOut";
    static inline const std::string Quart_easeIn = "Quart.easeIn";
    static inline const std::string Quart_easeInOut = "Quart.easeInOut";
    static inline const std::string Quint_easeOut = "Quint.easeOut";
    static inline const std::string Quint_easeIn = "Quint.easeIn";
    static inline const std::string Quint_easeInOut = "Quint.easeInOut";
    static inline const std::string Sine_easeOut = "Sine.easeOut";
    static inline const std::string Sine_easeIn = "Sine.easeIn";
    static inline const std::string Sine_easeInOut = "Sine.easeInOut";
    static inline const std::string Strong_easeOut = "Strong.easeOut";
    static inline const std::string Strong_easeIn = "Strong.easeIn";
    static inline const std::string Strong_easeInOut = "Strong.easeInOut";
};

} // namespace vimo
