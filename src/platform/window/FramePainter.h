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

class FramePainter {
public:
    FramePainter() = default;
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    // `damage`: the screen rectangles that changed since the last painted frame; null: the
    // whole frame and the bars. Answers the window rectangles painted.
    std::vector<render::PixelRect> paint(cairo_surface_t* frame, cairo_surface_t* window, const WindowLayout& layout,
                                         const std::vector<render::PixelRect>* damage);

private:
    // Brings the half-size picture up to date where `damage` says; false when it cannot be had.
    bool halve(cairo_surface_t* frame, const std::vector<render::PixelRect>* damage);

    // The frame at half size, for windows less than half the screen's size: halving is an exact
    // two-by-two average, and what is left to scale needs no more than the bilinear filter.
    cairo_surface_t* half_ = nullptr;
};

} // namespace vimo
