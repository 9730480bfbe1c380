/*
 * Holds a fixed device-profile table, built on first use, and answers lookups by name, the list of
 * names and the default, which is the table's first entry.
 */
#include "platform/system/DeviceProfile.h"

namespace vimo {

const std::vector<DeviceProfile>& DeviceProfile::all() {
    // Tablets report an "iPhone OS ... iPad" text, which the game's device test relies on.
    static const std::vector<DeviceProfile> profiles = {
        {"phone", 640, 1136, 326, "iPhone OS 12.5 iPhone7,2"},
        {"phone-tall", 1170, 2532, 460, "iPhone OS 15.0 iPhone13,2"},
        {"tablet", 768, 1024, 132, "iPhone OS 9.3 iPad2,5"},
        {"tablet-retina", 1536, 2048, 264, "iPhone OS 12.4 iPad5,3"},
        {"tablet-wide", 1668, 2388, 264, "iPhone OS 14.2 iPad8,5"},
        {"small", 320, 480, 163, "iPhone OS 6.1 iPhone3,1"},
        {"desktop", 768, 1024, 72, "Mac OS 10.15.7"},
    };
    return profiles;
}

// A linear scan that returns a copy of the first profile whose name matches exactly, with case
// significant; an unknown name gives nullopt.
std::optional<DeviceProfile> DeviceProfile::find(std::string_view name) {
    for (const auto& p : all())
        if (p.name == name) return p;
    return std::nullopt;
}

std::vector<std::string> DeviceProfile::names() {
    std::vector<std::string> out;
    for (const auto& p : all()) out.push_back(p.name);
    return out;
}

// The first entry of all(), so reordering the table changes the default.
const DeviceProfile& DeviceProfile::defaultProfile() { return all().front(); }

} // namespace vimo
