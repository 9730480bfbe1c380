/*
 * Answers the current run's device description from the CapabilityValues record that values()
 * returns, and lets each field be replaced by a setter. The language comes from an override when
 * one is set, else from the process locale variables. setProfile copies all five profile fields at
 * once, so a setOs or setScreenResolution made before it is overwritten.
 */
#include "platform/system/Capabilities.h"

#include <cstdlib>

#include "platform/RunServices.h"

namespace vimo {

void CapabilityValues::take(const DeviceProfile& p) {
    profile = p.name;
    os = p.os;
    x = p.screenWidth;
    y = p.screenHeight;
    dpi = p.dpi;
}

namespace {
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
} // namespace

const std::string& Capabilities::os() { return values().os; }
double Capabilities::screenResolutionX() { return values().x; }
double Capabilities::screenResolutionY() { return values().y; }
double Capabilities::screenDPI() { return values().dpi; }
const std::string& Capabilities::profileName() { return values().profile; }

// An override set to any string, even an empty one, wins over the environment.
std::string Capabilities::language() {
    if (runOverrides().language) return *runOverrides().language;
    return languageFromLocale(systemLocale());
}

void Capabilities::setProfile(const DeviceProfile& profile) { values().take(profile); }
void Capabilities::setOs(std::string os) { values().os = std::move(os); }
void Capabilities::setScreenResolution(double x, double y) {
    values().x = x;
    values().y = y;
}
void Capabilities::setScreenDPI(double dpi) { values().dpi = dpi; }
void Capabilities::setLanguageOverride(std::optional<std::string> language) { runOverrides().language = std::move(language); }

std::string Capabilities::systemLocale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return {};
}

// Example: "pt_BR.UTF-8" stops at '_' after two letters and gives "pt". "C" has one letter and
// "english" has seven, so both fall back to "en". "de1" fails the separator test and also gives
// "en". '-' is accepted as a separator too, so "en-US" gives "en".
std::string Capabilities::languageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    size_t end = 0;
    while (end < locale.size() && isAsciiLetter(locale[end])) ++end;
    bool separated = end == locale.size() || locale[end] == '_' || locale[end] == '.' ||
                     locale[end] == '@' || locale[end] == '-';
    if (end < 2 || end > 3 || !separated) return "en";  // also "C" and "POSIX"
    std::string lang(locale.substr(0, end));
    // OR with 0x20 lowers ASCII letters, and the span holds nothing else.
    for (char& c : lang) c = static_cast<char>(c | 0x20);
    return lang;
}

} // namespace vimo
