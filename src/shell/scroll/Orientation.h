#pragma once
// Which axes a scroller may move.
#include <string>

namespace vimo {

struct Orientation {
    static inline const std::string VERTICAL = "myVertical";
    static inline const std::string HORIZONTAL = "myHorizontal";
    static inline const std::string AUTO = "myAuto";
};

} // namespace vimo
