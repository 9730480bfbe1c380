#pragma once
// The device layout: how every screen, overlay and panel lays itself out on the device.
// Main keeps its values in the fields of the same names (`geraet`, `geraet_zusatz`,
// `spezial`, `ip_scale`, `xpos`, `ypos`, `testphase`); Main::layout() answers them as one
// value with the rules that read them, so no screen decides the layout again.
#include <optional>
#include <string>
#include <string_view>

namespace vimo {

class DisplayObject;

struct Geraet_Layout {
    // Before device detection: no device name or suffix, scale 1 at (0, 0).
    std::optional<std::string> geraet;         // "iphone" or "ipad" (the desktop host too)
    std::optional<std::string> geraet_zusatz;  // "_ip5" on phones, "" on tablets and the desktop
    std::string spezial;                       // "", "wide" (tall phones) or "ipadBreit"
    double ip_scale = 1;
    int xpos = 0;
    int ypos = 0;
    bool testphase = false;                    // a desktop test host

    static constexpr double PHONE_SCALE = 1.425;
    static constexpr double SMALL_SCREEN_SCALE = 0.4687;
    static constexpr int TALL_PHONE_OFFSET = 160;
    static constexpr int WIDE_TABLET_OFFSET = 38;

    // Device detection on the OS description in lower case and the screen's width-to-height
    // ratio cut to two decimals. Three tests in order ("iphone", "ipad", "mac"), a later
    // match overriding what an earlier one set; fields no test sets keep their value.
    void detect(std::string_view osLower, double ratio);
    // The small-screen scale for screens at most 600 pixels wide.
    void fitScreenWidth(double width);
    // Phones taller than 16:9 (portrait ratio below 0.56, landscape above 1.77).
    static bool tallerThan16to9(double ratio);

    // Clips with device variants: frame 1 holds the tablet layout (empty suffix), frame 3
    // the phone layout (any other suffix, also before detection).
    bool tabletLayout() const { return geraet_zusatz && geraet_zusatz->empty(); }
    int frame() const { return tabletLayout() ? 1 : 3; }
    // The panels' frame label: the device name, alone or followed by `suffix` ("_lade");
    // nullopt before detection.
    std::optional<std::string> label(std::string_view suffix = "") const;
    // The phone suffix itself; an undetected device has neither layout's suffix.
    bool phoneLayout() const { return geraet_zusatz == "_ip5"; }
    bool iphone() const { return geraet == "iphone"; }
    bool wide() const { return spezial == "wide"; }
    bool wideTablet() const { return spezial == "ipadBreit"; }
    // Scales `o` by ip_scale and puts it at (xpos, ypos), as every screen and panel sits.
    void place(DisplayObject& o) const;
};

} // namespace vimo
