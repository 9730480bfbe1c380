// Art that moves, kept as device pixels; the rule: RENDERING.md in this folder.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/Sprite.h"
#include "platform/Symbol.h"
#include "platform/render/ArtCache.h"
#include "platform/render/Draw.h"
#include "platform/render/RunCaches.h"

namespace vimo::render {

namespace {

// Larger than this, moving art is drawn directly: the copy would cost more than it saves.
constexpr double kMaxSide = 2048;
// Device pixels kept around the art's box: antialiased edges and filtered pixels.
constexpr int kPad = 2;
// How far (device pixels) the true size, at the art's far edge, may drift from the kept one
// before the art is drawn again; drawn again, it is drawn a little ahead of where it drifts,
// so that a steady drift draws it about every pixel and a half.
constexpr double kSizeSlack = 1.0;
constexpr double kLead = 0.45;
// How far its true place may drift from where the kept pixels are copied to.
constexpr double kPlaceSlack = 0.75;
// Spare rows and columns a kept surface is made with: it is reused while the art fits.
constexpr int kSpare = 8;

struct MotionRaster {
    explicit MotionRaster(ArtCache& cache) : owner(cache) {}
    ArtCache::Ref owner;  // where its bytes count
    const VectorArt* art = nullptr;
    double a = 0, b = 0, c = 0, d = 0;  // the transform it was drawn at, without its move
    ColorTransform tint;
    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;  // the part of the surface in use
    int ox = 0, oy = 0;  // where that part sits relative to the art's origin, in device pixels
    size_t bytes = 0;
    // How it was last drawn: the art's origin on whole device pixels, and the alpha.
    bool shown = false;
    double shownX = 0, shownY = 0, shownAlpha = 0;

    MotionRaster(const MotionRaster&) = delete;
    MotionRaster& operator=(const MotionRaster&) = delete;
    ~MotionRaster() { setSurface(nullptr); }
    // Whether these pixels stand for `art_` under the linear part of `m`, tinted `ct`.
    bool standsFor(const VectorArt* art_, const Matrix& m, const ColorTransform& ct) const {
        if (!surface || art != art_ || !(tint == ct)) return false;
        double w = std::max(1.0, art->bounds.width), h = std::max(1.0, art->bounds.height);
        return std::fabs(m.a - a) * w <= kSizeSlack && std::fabs(m.b - b) * w <= kSizeSlack &&
               std::fabs(m.c - c) * h <= kSizeSlack && std::fabs(m.d - d) * h <= kSizeSlack;
    }
    // Where the art's origin goes for a device move of `t`: where it was while near enough.
    double placeFor(double t, double shownAt) const {
        return shown && std::fabs(t - shownAt) <= kPlaceSlack ? shownAt : std::round(t);
    }
    void setSurface(cairo_surface_t* s) {
        if (surface) cairo_surface_destroy(surface);
        ArtCache* cache = owner.get();
        if (cache) cache->release(bytes);
        surface = s;
        bytes = s ? size_t(cairo_image_surface_get_stride(s)) * size_t(cairo_image_surface_get_height(s)) : 0;
        if (cache) cache->take(bytes);
    }
};

// The linear part to draw `art` at for the device transform `m`, each entry rounded so that
// the art's box changes by whole device pixels. Entries the kept pixels still stand for stay;
// the others are taken a little further the way they drift.
Matrix nextLinear(const VectorArt& art, const Matrix& m, const MotionRaster& kept) {
    bool had = kept.surface && kept.art == &art;
    auto pick = [&](double v, double was, double extent) {
        double drift = (v - was) * extent;
        if (had && std::fabs(drift) <= kSizeSlack) return was;
        return std::round(v * extent + (had ? std::copysign(kLead, drift) : 0)) / extent;
    };
    double w = std::max(1.0, art.bounds.width), h = std::max(1.0, art.bounds.height);
    return {pick(m.a, kept.a, w), pick(m.b, kept.b, w), pick(m.c, kept.c, h), pick(m.d, kept.d, h), 0, 0};
}

bool nearly(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); }

// Draws `art` under `lin` (no move) into `kept`; answers false when it cannot.
bool remake(MotionRaster& kept, const VectorArt& art, const Matrix& lin, const Inherited& paint) {
    // Only the box the art can put ink in: parts of a figure are often drawn on the whole
    // figure's canvas.
    Rectangle ink = artInk(art);
    Rectangle box = Matrix{lin.a, lin.b, lin.c, lin.d, 0, 0}.transformRect(ink.isEmpty() ? art.bounds : ink);
    if (box.isEmpty() || box.width > kMaxSide || box.height > kMaxSide) return false;
    int ox = int(std::floor(box.x)) - kPad, oy = int(std::floor(box.y)) - kPad;
    int w = int(std::ceil(box.right())) + kPad - ox, h = int(std::ceil(box.bottom())) + kPad - oy;
    // The surface is kept while the art fits: it grows and shrinks a little as it moves.
    cairo_surface_t* s = kept.surface;
    int sw = s ? cairo_image_surface_get_width(s) : 0, sh = s ? cairo_image_surface_get_height(s) : 0;
    if (sw < w || sh < h || sw > w + 2 * kSpare || sh > h + 2 * kSpare) {
        kept.setSurface(nullptr);  // room for the new one first
        s = kept.owner.get()->newSurface(w + kSpare, h + kSpare);  // starts clear
        if (!s) return false;
        kept.setSurface(s);
    } else {
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < h; ++y) std::memset(data + size_t(y) * size_t(stride), 0, size_t(w) * 4);
        cairo_surface_mark_dirty(s);
    }
    // Drawn the way moving art is drawn, whole, at full alpha: the copy brings the alpha.
    Pass aside;
    aside.allowApproximate = true;
    aside.caches = &cachesOf(paint);
    Inherited inner = paint;
    inner.alpha = 1;
    inner.moving = true;
    inner.pass = &aside;
    cairo_t* cr = cairo_create(s);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    setMatrix(cr, Matrix{lin.a, lin.b, lin.c, lin.d, double(-ox), double(-oy)});
    drawVectorArt(cr, art, inner);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(s);
    if (!ok) return false;
    kept.art = &art;
    kept.a = lin.a, kept.b = lin.b, kept.c = lin.c, kept.d = lin.d;
    kept.tint = paint.color;
    kept.ox = ox, kept.oy = oy;
    kept.width = w, kept.height = h;
    return true;
}

} // namespace

bool drawMovingArt(cairo_t* cr, const Shape& shape, const Inherited& paint) {
    const VectorArt& art = *shape.art();
    DrawnRecord& rec = shape.drawnRecord();
    Matrix m = currentMatrix(cr);
    // Placed from the very numbers the renderer recorded, when they are these: it can then
    // tell ahead of drawing whether the pixels change (showsSameMotion).
    const Matrix& d = rec.device;
    if (rec.placed && nearly(m.a, d.a) && nearly(m.b, d.b) && nearly(m.c, d.c) && nearly(m.d, d.d) &&
        nearly(m.tx, d.tx) && nearly(m.ty, d.ty))
        m = d;
    // Kept pixels count in the cache of the run drawing them.
    ArtCache& cache = cachesOf(paint).art;
    if (!rec.motion || !static_cast<MotionRaster*>(rec.motion.get())->owner.is(cache))
        rec.motion = std::make_shared<MotionRaster>(cache);
    auto* kept = static_cast<MotionRaster*>(rec.motion.get());
    if (!kept->standsFor(&art, m, paint.color)) {
        Matrix lin = nextLinear(art, m, *kept);
        if (!usableMatrix(lin) || !remake(*kept, art, lin, paint)) {
            rec.motion.reset();
            return false;
        }
    }
    kept->shownX = kept->placeFor(m.tx, kept->shownX);
    kept->shownY = kept->placeFor(m.ty, kept->shownY);
    kept->shown = true;
    kept->shownAlpha = paint.alpha;
    double x = kept->shownX + kept->ox, y = kept->shownY + kept->oy;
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
    if (paint.pass) paint.pass->moving.push_back({&shape, place});
    return true;
}

bool showsSameMotion(const Shape& shape, double alpha, const ColorTransform& color) {
    const DrawnRecord& rec = shape.drawnRecord();
    auto* kept = static_cast<const MotionRaster*>(rec.motion.get());
    if (!kept || !kept->shown || !rec.placed || !rec.creeping || !shape.art() || !shape.graphics().empty())
        return false;
    const Matrix& m = rec.device;
    return kept->standsFor(shape.art().get(), m, color) && kept->placeFor(m.tx, kept->shownX) == kept->shownX &&
           kept->placeFor(m.ty, kept->shownY) == kept->shownY && kept->shownAlpha == alpha;
}

} // namespace vimo::render
