#pragma once
// librsvg, loaded when a document first needs it rather than with the program: the art draws
// without it, and it brings some twenty libraries (pixbuf, XML, ICU, gio) that every start
// would map and set up for nothing.
#include <librsvg/rsvg.h>

namespace vimo {

struct Librsvg {
    decltype(&::rsvg_handle_new_from_data) newFromData = nullptr;
    decltype(&::rsvg_handle_render_document) renderDocument = nullptr;
    decltype(&::rsvg_handle_set_dpi) setDpi = nullptr;
    decltype(&::rsvg_handle_get_intrinsic_size_in_pixels) intrinsicSizeInPixels = nullptr;
    decltype(&::rsvg_handle_get_intrinsic_dimensions) intrinsicDimensions = nullptr;
};

// The library's functions, loaded on the first call; null when it cannot be loaded (said once
// in the log).
const Librsvg* librsvg();

} // namespace vimo
