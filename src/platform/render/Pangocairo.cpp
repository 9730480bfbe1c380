/*
 * Opens the pango library at first use and binds each function the text code calls into one
 * Pangocairo table. Both entry points read the same function-local result, so the library is
 * opened and bound once, whichever is called first and from whichever thread. pangocairo() reports
 * a failure in the log on its first failing call; pangocairoQuietly() never writes the log.
 */
#include "platform/render/Pangocairo.h"

#include <string>

#include "platform/Log.h"
#include "platform/SharedLibrary.h"

namespace vimo {

namespace {

// The bound table, whether the open and every bind succeeded, and the library's error text for the
// log line.
struct Loaded {
    Pangocairo api;
    bool ok = false;
    std::string error;
};

// Opened without a word: the helper thread that usually opens it must not write the log.
Loaded load() {
    Loaded l;
    SharedLibrary lib = SharedLibrary::open(VIMO_PANGO_LIBRARY);
    Pangocairo& a = l.api;
    bool ok = lib.handle != nullptr;
    // The bind call comes before `&& ok`, so every name is still tried after an earlier failure;
    // ok stays false once any step has failed.
    ok = lib.bind("pango_cairo_font_map_new", a.fontMapNew) && ok;
    ok = lib.bind("pango_cairo_font_map_get_default", a.fontMapGetDefault) && ok;
    ok = lib.bind("pango_cairo_context_set_font_options", a.contextSetFontOptions) && ok;
    ok = lib.bind("pango_cairo_show_layout", a.showLayout) && ok;
    ok = lib.bind("pango_font_map_create_context", a.fontMapCreateContext) && ok;
    ok = lib.bind("pango_font_map_load_font", a.fontMapLoadFont) && ok;
    ok = lib.bind("pango_context_set_round_glyph_positions", a.contextSetRoundGlyphPositions) && ok;
    ok = lib.bind("pango_font_description_from_string", a.fontDescriptionFromString) && ok;
    ok = lib.bind("pango_font_description_set_weight", a.fontDescriptionSetWeight) && ok;
    ok = lib.bind("pango_font_description_set_style", a.fontDescriptionSetStyle) && ok;
    ok = lib.bind("pango_font_description_set_absolute_size", a.fontDescriptionSetAbsoluteSize) && ok;
    ok = lib.bind("pango_font_description_free", a.fontDescriptionFree) && ok;
    ok = lib.bind("pango_layout_new", a.layoutNew) && ok;
    ok = lib.bind("pango_layout_set_text", a.layoutSetText) && ok;
    ok = lib.bind("pango_layout_set_font_description", a.layoutSetFontDescription) && ok;
    ok = lib.bind("pango_layout_set_spacing", a.layoutSetSpacing) && ok;
    ok = lib.bind("pango_layout_set_alignment", a.layoutSetAlignment) && ok;
    ok = lib.bind("pango_layout_set_justify", a.layoutSetJustify) && ok;
    ok = lib.bind("pango_layout_set_width", a.layoutSetWidth) && ok;
    ok = lib.bind("pango_layout_set_wrap", a.layoutSetWrap) && ok;
    ok = lib.bind("pango_layout_get_extents", a.layoutGetExtents) && ok;
    ok = lib.bind("pango_layout_get_pixel_extents", a.layoutGetPixelExtents) && ok;
    l.ok = ok;
    // Kept so that pangocairo() can name the cause in its single log line.
    l.error = lib.error;
    return l;
}

const Loaded& loaded() {
    // A function-local static is initialized once even when threads race to it; the outcome,
    // success or failure, is never retried.
    static const Loaded l = load();
    return l;
}

} // namespace

const Pangocairo* pangocairo() {
    const Loaded& l = loaded();
    static bool said = false;
    // `said` limits the log line to the first failing call; later callers just get null.
    if (!l.ok && !said) {
        said = true;
        trace("Text: cannot use pango (" + l.error + "); text is left out");
    }
    return l.ok ? &l.api : nullptr;
}

const Pangocairo* pangocairoQuietly() {
    const Loaded& l = loaded();
    return l.ok ? &l.api : nullptr;
}

} // namespace vimo
