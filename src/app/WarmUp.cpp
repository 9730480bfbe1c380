#include "app/WarmUp.h"

#include <pango/pangocairo.h>

#include <system_error>

namespace vimo {

namespace {

// Loads the fonts' configuration and cache with a font the game uses.
void warmFonts() {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans Bold 20");
    if (PangoFont* font = pango_font_map_load_font(map, context, desc)) g_object_unref(font);
    pango_font_description_free(desc);
    g_object_unref(context);
    g_object_unref(map);
}

} // namespace

WarmUp::WarmUp() {
    try {
        thread_ = std::thread([] { warmFonts(); });
    } catch (const std::system_error&) {
        // No thread to spare: everything is set up on first use, as without this.
    }
}

void WarmUp::finish() {
    if (thread_.joinable()) thread_.join();
}

} // namespace vimo
