#pragma once
// Checks SVG documents when the library loads, so broken art is found at start-up rather
// than as a blank spot on screen. The check is cheap: the XML is read and the size taken
// from the root element; the renderer reads a document for drawing only when it is first
// drawn (librsvg is asked here only when the root alone cannot tell the size).
#include <optional>
#include <string>

namespace vimo {

struct SvgSize {
    double width = 0, height = 0;
};

// Why a document must not reach librsvg, or "" when it may. librsvg's XML parser would
// process a DOCTYPE, and an entity loop in one leaks inside it; our art has none. So a
// DOCTYPE or entity declaration is refused, and so is anything that does not start as
// plain XML text (compressed or UTF-16 data would hide one from this check).
std::string svgRefusal(const std::string& svg);

// The drawing's size in pixels (96 dpi) from its width/height, or from its viewBox when
// those are missing or relative, as librsvg would find it. Empty with `error` set when the
// document is refused, is not well-formed XML, librsvg rejects it or no size can be found.
std::optional<SvgSize> measureSvg(const std::string& svg, std::string& error);

} // namespace vimo
