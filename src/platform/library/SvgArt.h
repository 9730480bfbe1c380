#pragma once
// Checks SVG documents with librsvg when the library loads, so broken art is found
// at start-up rather than as a blank spot on screen.
#include <optional>
#include <string>

namespace vimo {

struct SvgSize {
    double width = 0, height = 0;
};

// The drawing's size in pixels (96 dpi) from its width/height, or from its viewBox when
// those are missing or relative. Empty with `error` set when librsvg rejects the document
// or no size can be found.
std::optional<SvgSize> measureSvg(const std::string& svg, std::string& error);

} // namespace vimo
