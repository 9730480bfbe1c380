#pragma once
// Paints the renderer's frames into the window's pixels (a cairo image of the window's size)
// laid out by a WindowLayout: only the rectangles that changed, scaled with a good filter
// where the window is not the screen's size, the bars black. What it answers is what the
// window has to show anew.
#include <cairo.h>

#include <vector>

#include "platform/render/Damage.h"
#include "platform/window/WindowLayout.h"

namespace vimo {

// `damage`: the screen rectangles that changed since the last painted frame; null: the whole
// frame and the bars. Answers the window rectangles painted.
std::vector<render::PixelRect> paintFrame(cairo_surface_t* frame, cairo_surface_t* window, const WindowLayout& layout,
                                          const std::vector<render::PixelRect>* damage);

} // namespace vimo
