/*
 * Opens librsvg at run time and binds the five functions the SVG drawing uses into one table. When
 * the library cannot be opened, or any of the functions is missing, callers get null and the
 * reason is traced.
 */
#include "platform/render/Librsvg.h"

#include <string>

#include "platform/Log.h"
#include "platform/SharedLibrary.h"

namespace vimo {

namespace {

struct Loaded {
    Librsvg api;
    bool ok = false;
};

Loaded load() {
    Loaded l;
    SharedLibrary lib = SharedLibrary::open(VIMO_RSVG_LIBRARY);
    if (!lib.handle) {
        trace("SVG: cannot load librsvg (" + lib.error + "); art it would draw is left out");
        return l;
    }
    bool ok = true;
    // Each bind runs before `&& ok` is read, so every function is tried even after one fails; any
    // single failure makes the whole table unusable.
    ok = lib.bind("rsvg_handle_new_from_data", l.api.newFromData) && ok;
    ok = lib.bind("rsvg_handle_render_document", l.api.renderDocument) && ok;
    ok = lib.bind("rsvg_handle_set_dpi", l.api.setDpi) && ok;
    ok = lib.bind("rsvg_handle_get_intrinsic_size_in_pixels", l.api.intrinsicSizeInPixels) && ok;
    ok = lib.bind("rsvg_handle_get_intrinsic_dimensions", l.api.intrinsicDimensions) && ok;
    if (!ok) trace("SVG: librsvg is not usable (" + lib.error + "); art it would draw is left out");
    l.ok = ok;
    return l;
}

} // namespace

const Librsvg* librsvg() {
    // A function-local static, so loading and tracing happen on the first call only, once even
    // when threads race; every later call reuses the result.
    static const Loaded loaded = load();
    return loaded.ok ? &loaded.api : nullptr;
}

} // namespace vimo
