#pragma once
// Bitmap modes of the scroller's mask and the smallest mask size.
#include <string>

namespace vimo {

struct ScrollConst {
    static inline const std::string STRONG = "strong";  // always drawn from a cached bitmap
    static inline const std::string NORMAL = "normal";  // cached only while dragged
    static inline const std::string WEAK = "weak";      // live content, clipped
    static constexpr double MASK_MIN_WIDTH = 20;
    static constexpr double MASK_MIN_HEIGHT = 20;
};

} // namespace vimo
