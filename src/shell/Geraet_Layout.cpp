/*
 * Sets the device layout fields from the OS name and screen ratio, narrows the scale on small
 * screens, builds frame labels, and applies scale and position to a display object. detect runs
 * before fitScreenWidth, so a small screen's scale overrides the device scale.
 */
#include "shell/Geraet_Layout.h"

#include "platform/DisplayObject.h"

namespace vimo {

// 1080/1920 truncates to 0.56, which is not below 0.56, so it counts as 16:9. 1125/2436 truncates
// to 0.46, which is taller.
bool Geraet_Layout::tallerThan16to9(double ratio) { return ratio < 0.56 || ratio > 1.77; }

void Geraet_Layout::detect(std::string_view osLower, double ratio) {
    if (osLower.find("iphone") != std::string_view::npos) {
        testphase = false;
        geraet = "iphone";
        geraet_zusatz = "_ip5";
        ip_scale = PHONE_SCALE;
        xpos = 0;
        // The phone layout fills a 16:9 screen; only taller screens have room above it.
        if (tallerThan16to9(ratio)) {
            ypos = TALL_PHONE_OFFSET;
            spezial = "wide";
        } else {
            ypos = 0;
        }
    }
    if (osLower.find("ipad") != std::string_view::npos) {
        testphase = false;
        geraet = "ipad";
        geraet_zusatz = "";
        ip_scale = 1;
        xpos = 0;
        // After truncation to two decimals, 768/1024 gives 0.75 and 1024/768 gives 1.33. Every
        // other ratio takes the wide-tablet offset.
        if (ratio == 0.75 || ratio == 1.33) {
            ypos = 0;
        } else {
            ypos = WIDE_TABLET_OFFSET;
            spezial = "ipadBreit";
        }
    }
    // The desktop test leaves xpos, ypos and spezial as they were.
    if (osLower.find("mac") != std::string_view::npos) {
        testphase = true;
        geraet = "ipad";
        geraet_zusatz = "";
        ip_scale = 1;
    }
}

void Geraet_Layout::fitScreenWidth(double width) {
    // Wider screens keep whatever scale detect set.
    if (width <= 600) ip_scale = SMALL_SCREEN_SCALE;
}

std::optional<std::string> Geraet_Layout::label(std::string_view suffix) const {
    if (!geraet) return std::nullopt;
    return *geraet + std::string(suffix);
}

void Geraet_Layout::place(DisplayObject& o) const {
    o.setScaleX(ip_scale);
    o.setScaleY(ip_scale);
    o.setX(xpos);
    o.setY(ypos);
}

} // namespace vimo
