#include "platform/library/SvgArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include <librsvg/rsvg.h>

namespace vimo {

namespace {

bool usable(double v) { return std::isfinite(v) && v > 0; }

bool containsNoCase(const std::string& text, std::string_view word) {
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
    });
    return it != text.end();
}

} // namespace

std::string svgRefusal(const std::string& svg) {
    size_t start = svg.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    start = svg.find_first_not_of(" \t\r\n", start);
    if (start == std::string::npos || svg[start] != '<') return "not plain XML text";
    if (containsNoCase(svg, "<!DOCTYPE")) return "has a DOCTYPE, which is not accepted in art";
    if (containsNoCase(svg, "<!ENTITY")) return "declares entities, which is not accepted in art";
    return {};
}

std::optional<SvgSize> measureSvg(const std::string& svg, std::string& error) {
    if (svg.empty()) {
        error = "empty SVG document";
        return std::nullopt;
    }
    error = svgRefusal(svg);
    if (!error.empty()) return std::nullopt;
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!handle) {
        error = err && err->message ? err->message : "librsvg cannot read it";
        // librsvg's messages end in a line feed; keep our log lines single.
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        if (err) g_error_free(err);
        return std::nullopt;
    }
    // CSS pixels, so "pt" or "mm" sizes come out as a browser would draw them.
    rsvg_handle_set_dpi(handle, 96.0);

    SvgSize size;
    double w = 0, h = 0;
    bool ok = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) && usable(w) && usable(h);
    if (ok) {
        size = {w, h};
    } else {
        // Missing or relative width/height: the viewBox gives the size; a single
        // pixel dimension keeps the viewBox's aspect ratio.
        gboolean hasW = FALSE, hasH = FALSE, hasViewBox = FALSE;
        RsvgLength lw{}, lh{};
        RsvgRectangle vb{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasViewBox, &vb);
        if (hasViewBox && usable(vb.width) && usable(vb.height)) {
            size = {vb.width, vb.height};
            bool pxW = hasW && lw.unit == RSVG_UNIT_PX && usable(lw.length);
            bool pxH = hasH && lh.unit == RSVG_UNIT_PX && usable(lh.length);
            if (pxW && !pxH) size = {lw.length, lw.length * vb.height / vb.width};
            if (pxH && !pxW) size = {lh.length * vb.width / vb.height, lh.length};
            ok = true;
        }
    }
    g_object_unref(handle);
    if (!ok) {
        error = "no usable width/height or viewBox";
        return std::nullopt;
    }
    return size;
}

} // namespace vimo
