// Replaying a compiled SVG picture (SvgProgram.h) as cairo calls: into any context at any
// scale, or into an image in bands of rows on several threads.
#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

#include "platform/render/SvgProgram.h"

namespace vimo::render {

namespace svg {

void appendPath(cairo_t* cr, const PathData& d) {
    cairo_path_t p{CAIRO_STATUS_SUCCESS, const_cast<cairo_path_data_t*>(d.data()), int(d.size())};
    cairo_append_path(cr, &p);
}

namespace {

using Parts = SvgPicture::Parts;

void colourSource(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// Sets the paint as the source for the path on the context; false when it paints nothing.
bool setPaint(cairo_t* cr, const Parts& p, const Paint& paint, double alpha) {
    if (paint.kind == Paint::None) return false;
    if (paint.kind == Paint::Solid) {
        colourSource(cr, paint.rgb, alpha);
        return true;
    }
    const Gradient& g = p.gradients[size_t(paint.gradient)];
    if (g.stops.empty()) return false;
    const Stop& lastStop = g.stops.back();
    bool degenerate = g.radial ? g.v[2] <= 0 : (g.v[0] == g.v[2] && g.v[1] == g.v[3]);
    if (g.stops.size() == 1 || degenerate) {
        colourSource(cr, lastStop.rgb, alpha * lastStop.opacity);
        return true;
    }
    cairo_matrix_t toUser = g.transform;
    if (g.boxUnits) {
        double x0, y0, x1, y1;
        cairo_path_extents(cr, &x0, &y0, &x1, &y1);
        if (!(x1 > x0 && y1 > y0)) return false;  // no box to measure the gradient by
        cairo_matrix_t box;
        cairo_matrix_init(&box, x1 - x0, 0, 0, y1 - y0, x0, y0);
        cairo_matrix_multiply(&toUser, &g.transform, &box);
    }
    if (!invertible(toUser)) return false;
    cairo_pattern_t* pat = g.radial ? cairo_pattern_create_radial(g.v[3], g.v[4], g.v[5], g.v[0], g.v[1], g.v[2])
                                    : cairo_pattern_create_linear(g.v[0], g.v[1], g.v[2], g.v[3]);
    for (const Stop& s : g.stops)
        cairo_pattern_add_color_stop_rgba(pat, s.offset, (s.rgb >> 16 & 0xFF) / 255.0, (s.rgb >> 8 & 0xFF) / 255.0,
                                          (s.rgb & 0xFF) / 255.0, s.opacity * alpha);
    cairo_pattern_set_extend(pat, g.extend);
    cairo_matrix_invert(&toUser);
    cairo_pattern_set_matrix(pat, &toUser);
    cairo_set_source(cr, pat);
    cairo_pattern_destroy(pat);
    return true;
}

void drawShape(cairo_t* cr, const Parts& p, const Shape& s, double alpha) {
    cairo_new_path(cr);
    appendPath(cr, s.path);
    if (setPaint(cr, p, s.fill, alpha * s.fillOpacity)) {
        cairo_set_fill_rule(cr, s.fillRule);
        cairo_fill_preserve(cr);
    }
    if (s.stroke.kind != Paint::None) {
        cairo_set_line_width(cr, s.strokeWidth);
        cairo_set_line_cap(cr, s.cap);
        cairo_set_line_join(cr, s.join);
        cairo_set_miter_limit(cr, s.miterLimit);
        cairo_set_dash(cr, s.dashes.data(), int(s.dashes.size()), s.dashOffset);
        if (setPaint(cr, p, s.stroke, alpha * s.strokeOpacity)) cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

// Limits the clip to `reach` (current user space), on whole device pixels: a group pushed
// then covers only what its content can touch, not the whole target.
void clipToReach(cairo_t* cr, const Box& reach) {
    if (reach.empty()) return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    Box device = reach.transformed(m);
    cairo_identity_matrix(cr);
    double l = std::floor(device.x0) - 2, t = std::floor(device.y0) - 2;
    cairo_rectangle(cr, l, t, std::ceil(device.x1) + 2 - l, std::ceil(device.y1) + 2 - t);
    cairo_clip(cr);
    cairo_set_matrix(cr, &m);
}

// Clips to the clip path (a node's own user space is current).
void applyClip(cairo_t* cr, const Clip& c) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_transform(cr, &c.transform);
    cairo_new_path(cr);
    appendPath(cr, c.path);
    cairo_set_matrix(cr, &m);
    cairo_set_fill_rule(cr, c.rule);
    cairo_clip(cr);
}

void drawNode(cairo_t* cr, const Parts& p, const Node& n) {
    cairo_save(cr);
    if (n.transformed) cairo_transform(cr, &n.transform);
    const Clip* clip = n.clip >= 0 ? &p.clips[size_t(n.clip)] : nullptr;
    const Shape* shape = n.shape >= 0 ? &p.shapes[size_t(n.shape)] : nullptr;
    // A shape that only fills or only strokes looks the same with its alpha scaled; anything
    // else with an opacity is drawn as one layer, so its parts do not show through each other.
    bool group = n.opacity < 1 && !(shape && (shape->fill.kind == Paint::None || shape->stroke.kind == Paint::None));
    if (group) {
        // The clip goes on the layer as a whole: clipping its parts as well would fade the
        // clip's antialiased edge twice.
        clipToReach(cr, n.reach);
        cairo_push_group(cr);
    } else if (clip) {
        applyClip(cr, *clip);
    }
    if (shape) drawShape(cr, p, *shape, group ? 1 : n.opacity);
    for (const Node& c : n.children) drawNode(cr, p, c);
    if (group) {
        cairo_pop_group_to_source(cr);
        if (clip) applyClip(cr, *clip);
        cairo_paint_with_alpha(cr, n.opacity);
    }
    cairo_restore(cr);
}

// From the view box to the viewport.
cairo_matrix_t viewMatrix(const Parts& p, double x, double y, double width, double height) {
    double sx = width / p.vbW, sy = height / p.vbH;
    double tx = x, ty = y;
    if (!p.stretch) {
        // xMidYMid meet: the whole view box shows, centred.
        double s = std::min(sx, sy);
        tx += (width - p.vbW * s) / 2, ty += (height - p.vbH * s) / 2;
        sx = sy = s;
    }
    cairo_matrix_t m;
    cairo_matrix_init(&m, sx, 0, 0, sy, tx - p.vbX * sx, ty - p.vbY * sy);
    return m;
}

} // namespace
} // namespace svg

using namespace svg;

bool SvgPicture::inkBox(double x, double y, double width, double height, double box[4]) const {
    const Parts& p = *parts_;
    if (!(width > 0 && height > 0) || p.root.reach.empty()) return false;
    Box b = p.root.reach.transformed(viewMatrix(p, x, y, width, height));
    box[0] = b.x0, box[1] = b.y0, box[2] = b.x1, box[3] = b.y1;
    return true;
}

bool SvgPicture::opaqueBox(double x, double y, double width, double height, double box[4]) const {
    const Parts& p = *parts_;
    if (!(width > 0 && height > 0) || p.root.children.empty()) return false;
    if (p.root.transformed || p.root.clip >= 0 || p.root.opacity < 1) return false;
    const Node& n = p.root.children.front();
    if (n.transformed || n.clip >= 0 || n.shape < 0 || n.opacity < 1) return false;
    const Shape& s = p.shapes[size_t(n.shape)];
    // Rounded corners are not opaque.
    if (!s.rect || ((*s.rect)[4] > 0 && (*s.rect)[5] > 0) || s.fillOpacity < 1) return false;
    if (s.fill.kind == Paint::Gradient) {
        const Gradient& g = p.gradients[size_t(s.fill.gradient)];
        if (g.stops.empty()) return false;
        for (const Stop& stop : g.stops)
            if (stop.opacity < 1) return false;
    } else if (s.fill.kind != Paint::Solid) {
        return false;
    }
    const auto& r = *s.rect;
    if (!(r[2] > 0 && r[3] > 0)) return false;
    Box b{r[0], r[1], r[0] + r[2], r[1] + r[3]};
    b = b.transformed(viewMatrix(p, x, y, width, height));
    box[0] = b.x0, box[1] = b.y0, box[2] = b.x1, box[3] = b.y1;
    return true;
}

void SvgPicture::draw(cairo_t* cr, double x, double y, double width, double height) const {
    const Parts& p = *parts_;
    if (!(width > 0 && height > 0) || p.root.children.empty()) return;
    cairo_matrix_t view = viewMatrix(p, x, y, width, height);
    cairo_save(cr);
    cairo_transform(cr, &view);
    for (const Node& n : p.root.children) drawNode(cr, p, n);
    cairo_restore(cr);
}

void SvgPicture::rasterise(cairo_surface_t* target, int originX, int originY, double sx, double sy, double width,
                           double height, int threads) const {
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    int stride = cairo_image_surface_get_stride(target);
    if (!data || w <= 0 || h <= 0) return;
    // Each band is a surface of its own over its rows of the same pixels, moved by whole
    // pixels: cairo computes every pixel as it would on the whole.
    auto band = [&](int top, int bottom) {
        cairo_surface_t* s =
            cairo_image_surface_create_for_data(data + size_t(top) * size_t(stride), CAIRO_FORMAT_ARGB32, w, bottom - top, stride);
        cairo_t* cr = cairo_create(s);
        cairo_translate(cr, -originX, -(originY + top));
        cairo_scale(cr, sx, sy);
        draw(cr, 0, 0, width, height);
        cairo_destroy(cr);
        cairo_surface_finish(s);
        cairo_surface_destroy(s);
    };
    int bands = std::clamp(threads, 1, h);
    std::vector<std::thread> helpers;
    for (int i = 1; i < bands; ++i) {
        try {
            helpers.emplace_back(band, h * i / bands, h * (i + 1) / bands);
        } catch (const std::system_error&) {
            band(h * i / bands, h * (i + 1) / bands);  // no thread to spare: drawn here
        }
    }
    band(0, h / bands);
    for (std::thread& t : helpers) t.join();
    cairo_surface_mark_dirty(target);
}

} // namespace vimo::render
