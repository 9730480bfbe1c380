#pragma once
// pango, opened by name at run time rather than with the program: it brings a dozen libraries
// (harfbuzz, gio, fribidi, thai, ...), and the game opens them where it chooses (the warm-up
// at start) instead of before main() begins. Opened from any thread, it is opened once.
#include <pango/pangocairo.h>

namespace vimo {

struct Pangocairo {
    decltype(&::pango_cairo_font_map_new) fontMapNew = nullptr;
    decltype(&::pango_cairo_font_map_get_default) fontMapGetDefault = nullptr;
    decltype(&::pango_cairo_context_set_font_options) contextSetFontOptions = nullptr;
    decltype(&::pango_cairo_show_layout) showLayout = nullptr;
    decltype(&::pango_font_map_create_context) fontMapCreateContext = nullptr;
    decltype(&::pango_font_map_load_font) fontMapLoadFont = nullptr;
    decltype(&::pango_context_set_round_glyph_positions) contextSetRoundGlyphPositions = nullptr;
    decltype(&::pango_font_description_from_string) fontDescriptionFromString = nullptr;
    decltype(&::pango_font_description_set_weight) fontDescriptionSetWeight = nullptr;
    decltype(&::pango_font_description_set_style) fontDescriptionSetStyle = nullptr;
    decltype(&::pango_font_description_set_absolute_size) fontDescriptionSetAbsoluteSize = nullptr;
    decltype(&::pango_font_description_free) fontDescriptionFree = nullptr;
    decltype(&::pango_layout_new) layoutNew = nullptr;
    decltype(&::pango_layout_set_text) layoutSetText = nullptr;
    decltype(&::pango_layout_set_font_description) layoutSetFontDescription = nullptr;
    decltype(&::pango_layout_set_spacing) layoutSetSpacing = nullptr;
    decltype(&::pango_layout_set_alignment) layoutSetAlignment = nullptr;
    decltype(&::pango_layout_set_justify) layoutSetJustify = nullptr;
    decltype(&::pango_layout_set_width) layoutSetWidth = nullptr;
    decltype(&::pango_layout_set_wrap) layoutSetWrap = nullptr;
    decltype(&::pango_layout_get_extents) layoutGetExtents = nullptr;
    decltype(&::pango_layout_get_pixel_extents) layoutGetPixelExtents = nullptr;
};

// The library's functions, opened on the first call; null when it cannot be opened (said once
// in the log: text is then left out). For the thread that draws.
const Pangocairo* pangocairo();
// The same without a word in the log, for a helper thread.
const Pangocairo* pangocairoQuietly();

} // namespace vimo
