#pragma once
// Device profiles: what the platform reports for each kind of device the game runs on.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vimo {

struct DeviceProfile {
    std::string name;
    int screenWidth = 0;   // portrait pixels
    int screenHeight = 0;
    double dpi = 0;
    std::string os;        // Capabilities.os as that device reports it

    static const std::vector<DeviceProfile>& all();
    static std::optional<DeviceProfile> find(std::string_view name);
    static std::vector<std::string> names();
    static const DeviceProfile& defaultProfile();  // "phone"
};

} // namespace vimo
