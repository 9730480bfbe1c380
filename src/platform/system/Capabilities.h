#pragma once
// Capabilities: the device description the game reads at start-up. The values come
// from a device profile and can each be replaced (command line, tests).
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/DeviceProfile.h"

namespace vimo {

// What the capabilities of one run answer: a device profile's values, each replaceable.
struct CapabilityValues {
    std::string profile, os;
    double x = 0, y = 0, dpi = 0;

    CapabilityValues() { take(DeviceProfile::defaultProfile()); }
    void take(const DeviceProfile& p);
};

// The current run's capabilities.
class Capabilities {
public:
    static const std::string& os();
    static double screenResolutionX();
    static double screenResolutionY();
    static double screenDPI();
    // Lower-case language code of the user's locale ("de"), or the override as given.
    static std::string language();

    // The profile the current values came from.
    static const std::string& profileName();

    static void setProfile(const DeviceProfile& profile);
    static void setOs(std::string os);
    static void setScreenResolution(double x, double y);
    static void setScreenDPI(double dpi);
    static void setLanguageOverride(std::optional<std::string> language);

    // "de_DE.UTF-8" → "de"; "C", "POSIX", "" and anything unreadable → "en".
    static std::string languageFromLocale(std::string_view locale);
    // The locale of LC_ALL, else LC_MESSAGES, else LANG (the first one set and not empty).
    static std::string systemLocale();

private:
    // The current run's (kept in its RunContext, answered by CurrentRun.cpp).
    static CapabilityValues& values();
};

} // namespace vimo
