#include "platform/window/FramePainter.h"

namespace vimo {
namespace {

// `source` scaled by `scale` into `view`, its edge pixels repeated so its border does not fade
// into the bars.
cairo_pattern_t* scaledPicture(cairo_surface_t* source, double scale, const render::PixelRect& view,
                               cairo_filter_t filter) {
    cairo_pattern_t* picture = cairo_pattern_create_for_surface(source);
    cairo_matrix_t toSource;
    cairo_matrix_init_scale(&toSource, 1 / scale, 1 / scale);
    cairo_matrix_translate(&toSource, -view.x, -view.y);
    cairo_pattern_set_matrix(picture, &toSource);
    cairo_pattern_set_filter(picture, filter);
    cairo_pattern_set_extend(picture, CAIRO_EXTEND_PAD);
    return picture;
}

// Fills `areas` of `target` with `picture`, within `clip`.
void fillAreas(cairo_surface_t* target, cairo_pattern_t* picture, const render::PixelRect& clip,
               const std::vector<render::PixelRect>& areas) {
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(cr, picture);
    cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
    cairo_clip(cr);
    for (const render::PixelRect& a : areas) cairo_rectangle(cr, a.x, a.y, a.width, a.height);
    cairo_fill(cr);
    cairo_destroy(cr);
}

// The half-size pixels a screen rectangle reaches.
render::PixelRect halved(const render::PixelRect& r) {
    int l = r.x >> 1, t = r.y >> 1;
    return {l, t, ((r.right() + 1) >> 1) - l, ((r.bottom() + 1) >> 1) - t};
}

} // namespace

FramePainter::~FramePainter() {
    if (half_) cairo_surface_destroy(half_);
}

bool FramePainter::halve(cairo_surface_t* frame, const std::vector<render::PixelRect>* damage) {
    int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
    render::PixelRect all = halved({0, 0, w, h});
    if (!half_ || cairo_image_surface_get_width(half_) != all.width || cairo_image_surface_get_height(half_) != all.height) {
        if (half_) cairo_surface_destroy(half_);
        half_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, all.width, all.height);
        damage = nullptr;
    }
    if (cairo_surface_status(half_) != CAIRO_STATUS_SUCCESS) return false;
    std::vector<render::PixelRect> areas;
    if (!damage) areas.push_back(all);
    else
        for (const render::PixelRect& r : *damage) areas.push_back(halved(r));
    // At exactly half size the bilinear filter samples between four pixels: their average.
    cairo_pattern_t* picture = scaledPicture(frame, 0.5, {0, 0, 0, 0}, CAIRO_FILTER_BILINEAR);
    fillAreas(half_, picture, all, areas);
    cairo_pattern_destroy(picture);
    cairo_surface_flush(half_);
    return true;
}

std::vector<render::PixelRect> FramePainter::paint(cairo_surface_t* frame, cairo_surface_t* window,
                                                   const WindowLayout& layout,
                                                   const std::vector<render::PixelRect>* damage) {
    const render::PixelRect& view = layout.view();
    const render::PixelRect all{0, 0, cairo_image_surface_get_width(window), cairo_image_surface_get_height(window)};
    cairo_surface_flush(frame);
    if (!damage) {
        cairo_t* cr = cairo_create(window);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    if (layout.isEmpty()) return damage ? std::vector<render::PixelRect>{} : std::vector<render::PixelRect>{all};

    cairo_surface_t* source = frame;
    double scale = layout.scale();
    if (scale < 0.5 && halve(frame, damage)) {
        source = half_;
        scale *= 2;
    } else if (half_) {
        cairo_surface_destroy(half_);  // not needed at this size
        half_ = nullptr;
    }

    std::vector<render::PixelRect> areas;  // where the picture is painted
    if (!damage) areas.push_back(view);
    else
        for (render::PixelRect r : *damage) {
            if (source == half_) {
                // What the half-size pixels it changed reach.
                render::PixelRect h = halved(r);
                r = {2 * h.x, 2 * h.y, 2 * h.width, 2 * h.height};
            }
            if (render::PixelRect a = layout.windowArea(r); !a.isEmpty()) areas.push_back(a);
        }
    // One to one is a copy; down to half size a window pixel spans at most two source pixels,
    // and the bilinear filter sampling at its centre mixes just those; smaller still, cairo's
    // good filter (a convolution, several times the cost).
    cairo_filter_t filter = layout.copies() ? CAIRO_FILTER_NEAREST
                            : scale >= 0.5  ? CAIRO_FILTER_BILINEAR
                                            : CAIRO_FILTER_GOOD;
    cairo_pattern_t* picture = scaledPicture(source, scale, view, filter);
    fillAreas(window, picture, view, areas);
    cairo_pattern_destroy(picture);
    cairo_surface_flush(window);
    if (!damage) return {all};
    return areas;
}

} // namespace vimo
