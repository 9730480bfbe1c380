// SVG art: parsed once with librsvg, rasterised per device scale and blitted.
//
// A raster is made for each scale the art is shown at (a few per art, least recently used
// dropped). While an art's scale animates (a pop-in, a pulse), a new exact raster every frame
// would cost far more than the frame: the art then borrows a slightly larger raster and the
// exact one is made once the scale holds still.
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Symbol.h"
#include "platform/library/SvgArt.h"
#include "platform/render/Draw.h"

namespace vimo::render {

namespace {

constexpr size_t kRastersPerArt = 8;
constexpr double kMaxRasterSide = 4096;
constexpr double kBorrowRange = 1.5;  // a raster up to this much larger may stand in

struct Raster {
    double sx = 0, sy = 0;
    cairo_surface_t* surface = nullptr;
    uint64_t lastUse = 0;
    // The last tinted version, kept while the tint stays the same.
    ColorTransform tint;
    cairo_surface_t* tinted = nullptr;
};

struct SvgCache {
    RsvgHandle* handle = nullptr;
    bool reportedRenderError = false;
    std::vector<Raster> rasters;
    uint64_t uses = 0;
    // Scale requests of this pass and the one before, to tell animating scales from settled ones.
    uint64_t serial = 0;
    std::vector<std::pair<double, double>> previous, current;
    uint64_t missSerial = 0;
    bool missedLastPass = false;

    SvgCache() = default;
    SvgCache(const SvgCache&) = delete;
    SvgCache& operator=(const SvgCache&) = delete;
    ~SvgCache() {
        for (auto& r : rasters) drop(r);
        if (handle) g_object_unref(handle);
    }
    static void drop(Raster& r) {
        cairo_surface_destroy(r.surface);
        if (r.tinted) cairo_surface_destroy(r.tinted);
    }
};

bool sameScale(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(a, b); }

SvgCache& cacheOf(const VectorArt& art) {
    if (art.cache) return *static_cast<SvgCache*>(art.cache.get());
    auto c = std::make_shared<SvgCache>();
    std::string refusal = art.svg.empty() ? std::string() : svgRefusal(art.svg);
    if (art.svg.empty()) {
        trace("SVG art '" + art.source + "' is empty; drawn as nothing");
    } else if (!refusal.empty()) {
        trace("SVG art '" + art.source + "' " + refusal + "; drawn as nothing");
    } else {
        GError* err = nullptr;
        c->handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(art.svg.data()), art.svg.size(), &err);
        if (!c->handle) {
            trace("SVG art '" + art.source + "' cannot be parsed (" + (err ? err->message : "unknown error") +
                  "); drawn as nothing");
        }
        if (err) g_error_free(err);
    }
    art.cache = c;
    return *c;
}

bool renderDocument(SvgCache& c, const VectorArt& art, cairo_t* cr, const RsvgRectangle& viewport) {
    GError* err = nullptr;
    bool ok = rsvg_handle_render_document(c.handle, cr, &viewport, &err);
    if (!ok && !c.reportedRenderError) {
        c.reportedRenderError = true;
        trace("SVG art '" + art.source + "' failed to render (" + (err ? err->message : "unknown error") + ")");
    }
    if (err) g_error_free(err);
    return ok;
}

Raster* findRaster(SvgCache& c, double sx, double sy) {
    for (auto& r : c.rasters)
        if (sameScale(r.sx, sx) && sameScale(r.sy, sy)) return &r;
    return nullptr;
}

Raster* makeRaster(SvgCache& c, const VectorArt& art, double sx, double sy) {
    int w = std::max(1, int(std::ceil(art.bounds.width * sx - 1e-6)));
    int h = std::max(1, int(std::ceil(art.bounds.height * sy - 1e-6)));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_t* rc = cairo_create(s);
    cairo_scale(rc, sx, sy);
    renderDocument(c, art, rc, RsvgRectangle{0, 0, art.bounds.width, art.bounds.height});
    cairo_destroy(rc);
    cairo_surface_flush(s);
    if (c.rasters.size() >= kRastersPerArt) {
        auto oldest = std::min_element(c.rasters.begin(), c.rasters.end(),
                                       [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
        SvgCache::drop(*oldest);
        c.rasters.erase(oldest);
    }
    Raster r;
    r.sx = sx;
    r.sy = sy;
    r.surface = s;
    c.rasters.push_back(r);
    return &c.rasters.back();
}

// Scale steps of √2 for rasters made while a scale animates.
double stepAbove(double s) { return std::pow(2.0, std::ceil(2 * std::log2(s) - 1e-9) / 2); }

Raster* borrowRaster(SvgCache& c, const VectorArt& art, double sx, double sy) {
    Raster* best = nullptr;
    for (auto& r : c.rasters) {
        if (r.sx < sx || r.sy < sy || r.sx > sx * kBorrowRange || r.sy > sy * kBorrowRange) continue;
        if (!best || r.sx * r.sy < best->sx * best->sy) best = &r;
    }
    if (best) return best;
    double bx = stepAbove(sx), by = stepAbove(sy);
    if (Raster* r = findRaster(c, bx, by)) return r;
    if (art.bounds.width * bx > kMaxRasterSide || art.bounds.height * by > kMaxRasterSide) return nullptr;
    return makeRaster(c, art, bx, by);
}

Raster* rasterFor(SvgCache& c, const VectorArt& art, double sx, double sy) {
    Pass& pass = currentPass();
    if (c.serial != pass.serial) {
        bool consecutive = c.serial + 1 == pass.serial;
        c.previous = consecutive ? std::move(c.current) : std::vector<std::pair<double, double>>{};
        c.current.clear();
        c.missedLastPass = consecutive && c.missSerial == c.serial;
        c.serial = pass.serial;
    }
    bool seenLastPass = std::any_of(c.previous.begin(), c.previous.end(),
                                    [&](const auto& p) { return sameScale(p.first, sx) && sameScale(p.second, sy); });
    if (std::none_of(c.current.begin(), c.current.end(),
                     [&](const auto& p) { return sameScale(p.first, sx) && sameScale(p.second, sy); }))
        c.current.emplace_back(sx, sy);

    ++c.uses;
    Raster* r = findRaster(c, sx, sy);
    if (!r) {
        c.missSerial = pass.serial;
        if (pass.allowApproximate && c.missedLastPass && !seenLastPass) {
            r = borrowRaster(c, art, sx, sy);
            if (r) ++pass.approximated;
        }
        if (!r) r = makeRaster(c, art, sx, sy);
    }
    if (r) r->lastUse = c.uses;
    return r;
}

cairo_surface_t* tintedSurface(Raster& r, const ColorTransform& ct) {
    if (ct.isIdentity()) return r.surface;
    if (!r.tinted || !(r.tint == ct)) {
        if (r.tinted) cairo_surface_destroy(r.tinted);
        r.tinted = tintedCopy(r.surface, ct);
        r.tint = ct;
    }
    return r.tinted;
}

void drawDirect(cairo_t* cr, SvgCache& c, const VectorArt& art, const Inherited& paint) {
    const Rectangle& b = art.bounds;
    auto draw = [&] { renderDocument(c, art, cr, RsvgRectangle{b.x, b.y, b.width, b.height}); };
    if (paint.alpha >= 1 && paint.color.isIdentity()) {
        draw();
    } else {
        paintGroup(cr, deviceBoxOfLocal(cr, b), paint.alpha, paint.color, draw);
    }
}

} // namespace

void drawVectorArt(cairo_t* cr, const VectorArt& art, const Inherited& paint) {
    const Rectangle& b = art.bounds;
    if (b.isEmpty()) return;
    SvgCache& c = cacheOf(art);
    // Art that failed once (a reference bomb, say) would cost the same at every new scale.
    if (!c.handle || c.reportedRenderError) return;

    Matrix m = currentMatrix(cr);
    double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    Raster* raster = nullptr;
    if (sx > 1e-6 && sy > 1e-6 && b.width * sx <= kMaxRasterSide && b.height * sy <= kMaxRasterSide)
        raster = rasterFor(c, art, sx, sy);
    if (!raster) {
        drawDirect(cr, c, art, paint);
        return;
    }

    // What is left of the matrix once the raster's scale is taken out: a mirror, a turn, a move
    // (and a small shrink when the raster is borrowed).
    Point origin = m.apply(b.x, b.y);
    Matrix rest{m.a / raster->sx, m.b / raster->sx, m.c / raster->sy, m.d / raster->sy, origin.x, origin.y};
    bool pixelExact = std::fabs(rest.b) < 1e-6 && std::fabs(rest.c) < 1e-6 &&
                      std::fabs(std::fabs(rest.a) - 1) < 1e-6 && std::fabs(std::fabs(rest.d) - 1) < 1e-6;
    if (pixelExact) {
        // Whole device pixels keep the raster crisp.
        rest.tx = std::round(rest.tx);
        rest.ty = std::round(rest.ty);
    }

    cairo_save(cr);
    setMatrix(cr, rest);
    cairo_set_source_surface(cr, tintedSurface(*raster, paint.color), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), pixelExact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    if (paint.alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, paint.alpha);
    }
    cairo_restore(cr);
}

} // namespace vimo::render
