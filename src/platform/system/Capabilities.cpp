#include "platform/system/Capabilities.h"

#include <cstdlib>

#include "platform/RunContext.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"

namespace vimo {

void CapabilityValues::take(const DeviceProfile& p) {
    profile = p.name;
    os = p.os;
    x = p.screenWidth;
    y = p.screenHeight;
    dpi = p.dpi;
}

namespace {
CapabilityValues& state() { return Runtime::current().context().capabilities; }
std::optional<std::string>& languageOverride() { return Runtime::current().context().overrides.language; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
} // namespace

const std::string& Capabilities::os() { return state().os; }
double Capabilities::screenResolutionX() { return state().x; }
double Capabilities::screenResolutionY() { return state().y; }
double Capabilities::screenDPI() { return state().dpi; }
const std::string& Capabilities::profileName() { return state().profile; }

std::string Capabilities::language() {
    if (languageOverride()) return *languageOverride();
    return languageFromLocale(systemLocale());
}

void Capabilities::setProfile(const DeviceProfile& profile) { state().take(profile); }
void Capabilities::setOs(std::string os) { state().os = std::move(os); }
void Capabilities::setScreenResolution(double x, double y) {
    state().x = x;
    state().y = y;
}
void Capabilities::setScreenDPI(double dpi) { state().dpi = dpi; }
void Capabilities::setLanguageOverride(std::optional<std::string> language) { languageOverride() = std::move(language); }

std::string Capabilities::systemLocale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return {};
}

std::string Capabilities::languageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    size_t end = 0;
    while (end < locale.size() && isAsciiLetter(locale[end])) ++end;
    bool separated = end == locale.size() || locale[end] == '_' || locale[end] == '.' ||
                     locale[end] == '@' || locale[end] == '-';
    if (end < 2 || end > 3 || !separated) return "en";  // also "C" and "POSIX"
    std::string lang(locale.substr(0, end));
    for (char& c : lang) c = static_cast<char>(c | 0x20);
    return lang;
}

void applyProfile(Runtime& runtime, const DeviceProfile& profile) {
    Capabilities::setProfile(profile);
    runtime.stage().setScreenSize(profile.screenWidth, profile.screenHeight);
}

} // namespace vimo
