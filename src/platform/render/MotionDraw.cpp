// Art that moves, kept as device pixels.
//
// A breathing monster or a pulsing button changes its scale a little every frame; drawing it
// afresh resamples its whole raster each time. While art moves, its transform is rounded so
// that its box changes by whole device pixels and its place lands on whole pixels; the art
// drawn at that transform is kept and, as long as the rounded transform stays the same, only
// copied to its place. Once it holds still the renderer draws it again exactly.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Sprite.h"
#include "platform/Symbol.h"
#include "platform/render/ArtCache.h"
#include "platform/render/Draw.h"

namespace vimo::render {

namespace {

// Larger than this, moving art is drawn directly: the copy would cost more than it saves.
constexpr double kMaxSide = 2048;
// Device pixels kept around the art's box: antialiased edges and filtered pixels.
constexpr int kPad = 2;

struct MotionRaster {
    const VectorArt* art = nullptr;
    double a = 0, b = 0, c = 0, d = 0;  // the rounded transform, without its move
    ColorTransform tint;
    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;  // the part of the surface in use: the pixels that are not clear
    int ox = 0, oy = 0;  // where that part sits relative to the art's origin, in device pixels
    size_t bytes = 0;

    MotionRaster() = default;
    MotionRaster(const MotionRaster&) = delete;
    MotionRaster& operator=(const MotionRaster&) = delete;
    ~MotionRaster() { setSurface(nullptr); }
    bool holds(const VectorArt* art_, const Matrix& m, const ColorTransform& ct) const {
        return surface && art == art_ && a == m.a && b == m.b && c == m.c && d == m.d && tint == ct;
    }
    void setSurface(cairo_surface_t* s) {
        if (surface) cairo_surface_destroy(surface);
        ArtCache::instance().release(bytes);
        surface = s;
        bytes = s ? size_t(cairo_image_surface_get_stride(s)) * size_t(cairo_image_surface_get_height(s)) : 0;
        ArtCache::instance().take(bytes);
    }
};

// The smallest box of `s`'s first `w` x `h` pixels that holds every pixel that is not clear.
bool inkOf(cairo_surface_t* s, int w, int h, int& left, int& top, int& right, int& bottom) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    static const std::vector<uint32_t> clear(size_t(kMaxSide) + 2 * kPad + 2, 0);
    left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        if (std::memcmp(row, clear.data(), size_t(w) * 4) == 0) continue;
        int first = 0;
        while (first < w && row[first] == 0) ++first;
        if (first == w) continue;
        int last = w - 1;
        while (row[last] == 0) --last;
        left = std::min(left, first), right = std::max(right, last + 1);
        top = std::min(top, y), bottom = y + 1;
    }
    return right > left;
}

// `v` rounded so that `extent` local pixels change by whole device pixels.
double rounded(double v, double extent) { return std::round(v * extent) / extent; }

// Draws `art` under `lin` (no move) into `kept`; answers false when it cannot.
bool remake(MotionRaster& kept, const VectorArt& art, const Matrix& lin, const Inherited& paint) {
    Rectangle box = Matrix{lin.a, lin.b, lin.c, lin.d, 0, 0}.transformRect(art.bounds);
    if (box.isEmpty() || box.width > kMaxSide || box.height > kMaxSide) return false;
    int ox = int(std::floor(box.x)) - kPad, oy = int(std::floor(box.y)) - kPad;
    int w = int(std::ceil(box.right())) + kPad - ox, h = int(std::ceil(box.bottom())) + kPad - oy;
    // Drawn into a clear surface of its own first, then trimmed to its pixels.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    // Drawn the way moving art is drawn, whole, at full alpha: the copy brings the alpha.
    Pass aside;
    aside.allowApproximate = true;
    Inherited inner = paint;
    inner.alpha = 1;
    inner.moving = true;
    inner.pass = &aside;
    cairo_t* cr = cairo_create(s);
    setMatrix(cr, Matrix{lin.a, lin.b, lin.c, lin.d, double(-ox), double(-oy)});
    drawVectorArt(cr, art, inner);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    int l, t, r, b;
    if (!inkOf(s, w, h, l, t, r, b)) l = t = 0, r = b = 1;  // nothing drawn: one clear pixel
    // The surface is kept while the art fits: it grows and shrinks a little as it moves.
    constexpr int kSlack = 8;
    cairo_surface_t* cut = kept.surface;
    int cw = cut ? cairo_image_surface_get_width(cut) : 0, ch = cut ? cairo_image_surface_get_height(cut) : 0;
    if (cw < r - l || ch < b - t || cw > r - l + 2 * kSlack || ch > b - t + 2 * kSlack) {
        cut = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r - l + kSlack, b - t + kSlack);
        if (cairo_surface_status(cut) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(cut);
            cairo_surface_destroy(s);
            return false;
        }
        kept.setSurface(cut);
    }
    cairo_t* cc = cairo_create(cut);
    cairo_set_operator(cc, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cc, s, -l, -t);
    cairo_rectangle(cc, 0, 0, r - l, b - t);
    cairo_fill(cc);
    cairo_destroy(cc);
    cairo_surface_flush(cut);
    cairo_surface_destroy(s);
    kept.art = &art;
    kept.a = lin.a, kept.b = lin.b, kept.c = lin.c, kept.d = lin.d;
    kept.tint = paint.color;
    kept.ox = ox + l;
    kept.oy = oy + t;
    kept.width = r - l;
    kept.height = b - t;
    return true;
}

} // namespace

bool drawMovingArt(cairo_t* cr, const Shape& shape, const Inherited& paint) {
    const VectorArt& art = *shape.art();
    Matrix m = currentMatrix(cr);
    double w = std::max(1.0, art.bounds.width), h = std::max(1.0, art.bounds.height);
    Matrix lin{rounded(m.a, w), rounded(m.b, w), rounded(m.c, h), rounded(m.d, h), 0, 0};
    if (!usableMatrix(lin)) return false;
    DrawnRecord& rec = shape.drawnRecord();
    if (!rec.motion) rec.motion = std::make_shared<MotionRaster>();
    auto* kept = static_cast<MotionRaster*>(rec.motion.get());
    if (!kept->holds(&art, lin, paint.color) && !remake(*kept, art, lin, paint)) {
        rec.motion.reset();
        return false;
    }
    double x = std::round(m.tx) + kept->ox, y = std::round(m.ty) + kept->oy;
    Rectangle place{x, y, double(kept->width), double(kept->height)};
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, kept->surface, x, y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, place.x, place.y, place.width, place.height);
    if (paint.alpha >= 1) {
        cairo_fill(cr);
    } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, paint.alpha);
    }
    cairo_restore(cr);
    // Drawn at a rounded transform: exactly again once it holds still.
    if (paint.pass) paint.pass->approximated.push_back(place);
    return true;
}

} // namespace vimo::render
