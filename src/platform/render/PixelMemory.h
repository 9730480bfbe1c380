#pragma once
// Large image surfaces in pages of their own (PixelPages.h); smaller ones come from cairo's
// own allocation.
#include <cairo.h>

#include "platform/PixelPages.h"

namespace vimo::render {

// A cleared (transparent) ARGB32 surface; a surface in error when it cannot be made.
cairo_surface_t* newPixelSurface(int width, int height);

} // namespace vimo::render
