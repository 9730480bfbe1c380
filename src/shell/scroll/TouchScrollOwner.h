#pragma once
// What the touch scroller needs of the screen that owns it: the holder position at
// press and release, and the name of the object under the finger at release.
#include <string>

namespace vimo {

class TouchScrollOwner {
public:
    virtual ~TouchScrollOwner() = default;
    int start_x = 0, start_y = 0, end_x = 0, end_y = 0;   // written by the scroller, cut towards zero
    virtual void mouse_up(const std::string& name) = 0;   // the name of the object under the finger
};

} // namespace vimo
