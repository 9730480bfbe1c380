#pragma once
// Pixels of large image surfaces in pages of their own: given back to the system when the
// surface goes (the heap would keep them), clear without being written, and mapped in one go
// instead of one fault per page on first touch.
#include <cairo.h>

#include <cstddef>

namespace vimo::render {

// Buffers smaller than this come from cairo's own allocation.
constexpr size_t kOwnPagesFrom = size_t(64) << 10;

// A cleared (transparent) ARGB32 surface; a surface in error when it cannot be made.
cairo_surface_t* newPixelSurface(int width, int height);

} // namespace vimo::render
