#include "platform/window/FramePainter.h"

namespace vimo {
namespace {

// How the frame is resampled into the window: copied at one to one, else filtered.
cairo_filter_t windowFilter(const WindowLayout& layout) {
    if (layout.copies()) return CAIRO_FILTER_NEAREST;
    // Down to half size a window pixel spans at most two screen pixels, and the bilinear filter
    // sampling at its centre mixes just those: as good to the eye as the convolution cairo
    // uses for GOOD, at a third of the cost. Smaller than that it would skip pixels.
    return layout.scale() >= 0.5 ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD;
}

} // namespace

std::vector<render::PixelRect> paintFrame(cairo_surface_t* frame, cairo_surface_t* window, const WindowLayout& layout,
                                          const std::vector<render::PixelRect>* damage) {
    const render::PixelRect& view = layout.view();
    const render::PixelRect all{0, 0, cairo_image_surface_get_width(window), cairo_image_surface_get_height(window)};
    std::vector<render::PixelRect> areas;  // where the picture is painted
    if (!damage) areas.push_back(view);
    else
        for (const render::PixelRect& r : *damage)
            if (render::PixelRect a = layout.windowArea(r); !a.isEmpty()) areas.push_back(a);

    cairo_surface_flush(frame);
    cairo_t* cr = cairo_create(window);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (!damage) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    if (layout.isEmpty()) {
        cairo_destroy(cr);
        return damage ? std::vector<render::PixelRect>{} : std::vector<render::PixelRect>{all};
    }

    cairo_pattern_t* picture = cairo_pattern_create_for_surface(frame);
    cairo_matrix_t toScreen;
    cairo_matrix_init_scale(&toScreen, 1 / layout.scale(), 1 / layout.scale());
    cairo_matrix_translate(&toScreen, -view.x, -view.y);
    cairo_pattern_set_matrix(picture, &toScreen);
    // The edge pixels repeated, so the picture's border does not fade into the bars.
    cairo_pattern_set_filter(picture, windowFilter(layout));
    cairo_pattern_set_extend(picture, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, picture);
    cairo_rectangle(cr, view.x, view.y, view.width, view.height);
    cairo_clip(cr);
    for (const render::PixelRect& a : areas) cairo_rectangle(cr, a.x, a.y, a.width, a.height);
    cairo_fill(cr);
    cairo_pattern_destroy(picture);
    cairo_destroy(cr);
    cairo_surface_flush(window);
    if (!damage) return {all};
    return areas;
}

} // namespace vimo
