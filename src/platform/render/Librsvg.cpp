#include "platform/render/Librsvg.h"

#include <dlfcn.h>

#include <string>

#include "platform/Log.h"

namespace vimo {

namespace {

template <class F>
bool bind(void* lib, const char* name, F& f, std::string& error) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    if (!f && error.empty()) error = std::string("no ") + name + " in " + VIMO_RSVG_LIBRARY;
    return f != nullptr;
}

struct Loaded {
    Librsvg api;
    bool ok = false;
};

Loaded load() {
    Loaded l;
    // Kept for the process's life: documents parsed by it may live as long.
    void* lib = dlopen(VIMO_RSVG_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        trace(std::string("SVG: cannot load librsvg (") + (why ? why : VIMO_RSVG_LIBRARY) +
              "); art it would draw is left out");
        return l;
    }
    std::string error;
    bool ok = true;
    ok = bind(lib, "rsvg_handle_new_from_data", l.api.newFromData, error) && ok;
    ok = bind(lib, "rsvg_handle_render_document", l.api.renderDocument, error) && ok;
    ok = bind(lib, "rsvg_handle_set_dpi", l.api.setDpi, error) && ok;
    ok = bind(lib, "rsvg_handle_get_intrinsic_size_in_pixels", l.api.intrinsicSizeInPixels, error) && ok;
    ok = bind(lib, "rsvg_handle_get_intrinsic_dimensions", l.api.intrinsicDimensions, error) && ok;
    if (!ok) trace("SVG: librsvg is not usable (" + error + "); art it would draw is left out");
    l.ok = ok;
    return l;
}

} // namespace

const Librsvg* librsvg() {
    static const Loaded loaded = load();
    return loaded.ok ? &loaded.api : nullptr;
}

} // namespace vimo
