#pragma once
// Desktop stand-in for the mobile social-sharing extension: not supported on the desktop.
#include <string>

namespace vimo {

class GoViral {
public:
    static bool isSupported() { return false; }
    static constexpr const char* VERSION = "desktop";
};

} // namespace vimo
