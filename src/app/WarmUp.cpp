#include "app/WarmUp.h"

#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>

#include <cstring>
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

// Parses and draws a tiny document, which sets up librsvg and its XML parser.
void warmSvg() {
    static const char kSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\">"
                               "<rect width=\"1\" height=\"1\" fill=\"#fff\"/></svg>";
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(kSvg), std::strlen(kSvg), nullptr);
    if (!handle) return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, 2, 2};
    rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
}

} // namespace

WarmUp::WarmUp() {
    try {
        thread_ = std::thread([] {
            warmSvg();
            warmFonts();
        });
    } catch (const std::system_error&) {
        // No thread to spare: everything is set up on first use, as without this.
    }
}

void WarmUp::finish() {
    if (thread_.joinable()) thread_.join();
}

} // namespace vimo
