// SVG art: parsed once with librsvg when first drawn, rasterised per device scale and blitted.
//
// A raster is made for each scale the art is shown at. While the art moves (a pop-in, a
// pulse), a new exact raster every frame would cost far more than the frame: it is then drawn
// from the raster of the next step of a fixed scale ladder, with a cheap filter, and drawn
// again exactly once it holds still. The choice depends only on the scale and on whether the
// art moves, so any two drawings of the same frame make the same one.
//
// All rasters and parsed documents of the process share one budget of bytes; what was used
// least recently goes first (never what the current frame uses).
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Symbol.h"
#include "platform/library/SvgArt.h"
#include "platform/render/ArtCache.h"
#include "platform/render/Draw.h"

namespace vimo::render {

namespace {

constexpr size_t kRastersPerArt = 8;
constexpr double kMaxRasterSide = 4096;

struct Raster {
    double sx = 0, sy = 0;
    int ox = 0, oy = 0;  // where the surface (trimmed to the ink) sits in the art's raster
    Raster() = default;
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;
    cairo_surface_t* surface = nullptr;
    uint64_t lastUse = 0;
    // The last tinted version, kept while the tint stays the same.
    ColorTransform tint;
    cairo_surface_t* tinted = nullptr;
    size_t bytes() const {
        auto size = [](cairo_surface_t* s) {
            return s ? size_t(cairo_image_surface_get_stride(s)) * size_t(cairo_image_surface_get_height(s)) : 0;
        };
        return size(surface) + size(tinted);
    }
};

struct SvgCache final : ArtCache::Entry {
    const VectorArt* art = nullptr;
    RsvgHandle* handle = nullptr;
    bool broken = false;  // cannot be drawn: said once in the log
    uint64_t handleUse = 0;
    std::vector<std::unique_ptr<Raster>> rasters;  // stable addresses while others come and go

    SvgCache() = default;
    SvgCache(const SvgCache&) = delete;
    SvgCache& operator=(const SvgCache&) = delete;
    ~SvgCache() override {
        while (!rasters.empty()) dropRaster(rasters.begin());
        dropHandle();
    }
    size_t dropRaster(std::vector<std::unique_ptr<Raster>>::iterator it) {
        Raster& r = **it;
        size_t b = r.bytes();
        ArtCache::instance().release(b);
        cairo_surface_destroy(r.surface);
        if (r.tinted) cairo_surface_destroy(r.tinted);
        rasters.erase(it);
        return b;
    }
    size_t dropHandle() {
        if (!handle) return 0;
        size_t b = handleBytes();
        ArtCache::instance().release(b);
        g_object_unref(handle);
        handle = nullptr;
        return b;
    }
    // librsvg's parsed tree takes about this much per byte of document.
    size_t handleBytes() const { return art ? art->svg.size() * 12 : 0; }
    auto oldestRaster() {
        return std::min_element(rasters.begin(), rasters.end(),
                                [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
    }

    uint64_t oldestUse() const override {
        uint64_t oldest = handle ? handleUse : UINT64_MAX;
        for (const auto& r : rasters) oldest = std::min(oldest, r->lastUse);
        return oldest;
    }
    // The least recently used raster, or the document (parsed again when a raster is needed).
    size_t dropOldest(uint64_t keepFrom) override {
        auto it = oldestRaster();
        if (it != rasters.end() && (!handle || (*it)->lastUse <= handleUse))
            return (*it)->lastUse < keepFrom ? dropRaster(it) : 0;
        return handle && handleUse < keepFrom ? dropHandle() : 0;
    }
};

bool sameScale(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(a, b); }

SvgCache& cacheOf(const VectorArt& art) {
    if (art.cache) return *static_cast<SvgCache*>(art.cache.get());
    auto c = std::make_shared<SvgCache>();
    c->art = &art;
    art.cache = c;
    ArtCache::instance().enlist(c);
    return *c;
}

// The parsed document, parsed now if need be; null (and `broken` set) when it cannot be.
RsvgHandle* handleOf(SvgCache& c, const VectorArt& art) {
    c.handleUse = ArtCache::instance().tick();
    if (c.handle || c.broken) return c.handle;
    std::string refusal = art.svg.empty() ? std::string() : svgRefusal(art.svg);
    if (art.svg.empty()) {
        trace("SVG art '" + art.source + "' is empty; drawn as nothing");
    } else if (!refusal.empty()) {
        trace("SVG art '" + art.source + "' " + refusal + "; drawn as nothing");
    } else {
        GError* err = nullptr;
        RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(art.svg.data()), art.svg.size(), &err);
        if (h) {
            // Made room for first: taking may let this art's own older rasters go.
            ArtCache::instance().take(c.handleBytes());
            c.handle = h;
        } else {
            trace("SVG art '" + art.source + "' cannot be parsed (" + (err ? err->message : "unknown error") +
                  "); drawn as nothing");
        }
        if (err) g_error_free(err);
    }
    c.broken = c.handle == nullptr;
    return c.handle;
}

bool renderDocument(SvgCache& c, const VectorArt& art, cairo_t* cr, const RsvgRectangle& viewport) {
    RsvgHandle* h = handleOf(c, art);
    if (!h) return false;
    GError* err = nullptr;
    bool ok = rsvg_handle_render_document(h, cr, &viewport, &err);
    if (!ok && !c.broken) {
        // Art that failed once (a reference bomb, say) would cost the same at every new scale.
        c.broken = true;
        trace("SVG art '" + art.source + "' failed to render (" + (err ? err->message : "unknown error") + ")");
    }
    if (err) g_error_free(err);
    return ok;
}

Raster* findRaster(SvgCache& c, double sx, double sy) {
    for (auto& r : c.rasters)
        if (sameScale(r->sx, sx) && sameScale(r->sy, sy)) return r.get();
    return nullptr;
}

// `s` cut down to the pixels that are not fully transparent; (ox, oy) answers where the cut
// sits. Parts of a figure are often drawn on the whole figure's canvas: a part's raster then
// holds mostly nothing, which would be read and blended for nothing on every frame. Outside the
// cut every pixel was clear, so any filter reads the same values as from the whole raster.
cairo_surface_t* trimmedToInk(cairo_surface_t* s, int& ox, int& oy) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        int first = 0;
        while (first < w && row[first] == 0) ++first;
        if (first == w) continue;
        int last = w - 1;
        while (row[last] == 0) --last;
        left = std::min(left, first), right = std::max(right, last);
        top = std::min(top, y), bottom = y;
    }
    ox = oy = 0;
    if (right < 0) left = right = top = bottom = 0;  // nothing drawn: one clear pixel
    int tw = right - left + 1, th = bottom - top + 1;
    if (tw * 10 >= w * 9 && th * 10 >= h * 9) return s;  // little to gain
    cairo_surface_t* cut = ArtCache::instance().newSurface(tw, th);
    if (!cut) return s;
    cairo_t* cr = cairo_create(cut);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s, -left, -top);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(cut);
    cairo_surface_destroy(s);
    ox = left;
    oy = top;
    return cut;
}

Raster* makeRaster(SvgCache& c, const VectorArt& art, double sx, double sy) {
    int w = std::max(1, int(std::ceil(art.bounds.width * sx - 1e-6)));
    int h = std::max(1, int(std::ceil(art.bounds.height * sy - 1e-6)));
    cairo_surface_t* s = ArtCache::instance().newSurface(w, h);
    if (!s) return nullptr;
    cairo_t* rc = cairo_create(s);
    cairo_scale(rc, sx, sy);
    renderDocument(c, art, rc, RsvgRectangle{0, 0, art.bounds.width, art.bounds.height});
    cairo_destroy(rc);
    cairo_surface_flush(s);
    if (c.broken) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    if (c.rasters.size() >= kRastersPerArt) c.dropRaster(c.oldestRaster());
    auto r = std::make_unique<Raster>();
    r->sx = sx;
    r->sy = sy;
    r->surface = trimmedToInk(s, r->ox, r->oy);
    r->lastUse = ArtCache::instance().tick();
    ArtCache::instance().take(r->bytes());
    c.rasters.push_back(std::move(r));
    return c.rasters.back().get();
}

// The scale ladder for moving art: steps of √2.
double stepAbove(double s) { return std::pow(2.0, std::ceil(2 * std::log2(s) - 1e-9) / 2); }

bool fits(const VectorArt& art, double sx, double sy) {
    return art.bounds.width * sx <= kMaxRasterSide && art.bounds.height * sy <= kMaxRasterSide;
}

// The raster for drawing at (sx, sy): the exact one, or while moving the ladder's one.
// `approximate` tells whether it stands in for the exact one.
Raster* rasterFor(SvgCache& c, const VectorArt& art, double sx, double sy, bool moving, bool& approximate) {
    approximate = false;
    if (moving) {
        double lx = stepAbove(sx), ly = stepAbove(sy);
        if (fits(art, lx, ly)) {
            approximate = !sameScale(lx, sx) || !sameScale(ly, sy);
            sx = lx;
            sy = ly;
        }
    }
    Raster* r = findRaster(c, sx, sy);
    if (!r) r = makeRaster(c, art, sx, sy);
    if (r) r->lastUse = ArtCache::instance().tick();
    return r;
}

cairo_surface_t* tintedSurface(Raster& r, const ColorTransform& ct) {
    if (ct.isIdentity()) return r.surface;
    if (!r.tinted || !(r.tint == ct)) {
        size_t before = r.bytes();
        if (r.tinted) cairo_surface_destroy(r.tinted);
        r.tinted = tintedCopy(r.surface, ct);
        r.tint = ct;
        ArtCache::instance().release(before);
        ArtCache::instance().take(r.bytes());
    }
    return r.tinted;
}

void drawDirect(cairo_t* cr, SvgCache& c, const VectorArt& art, const Inherited& paint) {
    const Rectangle& b = art.bounds;
    // Like a raster, the drawing stays inside its own box.
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
    auto draw = [&] { renderDocument(c, art, cr, RsvgRectangle{b.x, b.y, b.width, b.height}); };
    if (paint.alpha >= 1 && paint.color.isIdentity()) {
        draw();
    } else {
        paintGroup(cr, deviceBoxOfLocal(cr, b), paint.alpha, paint.color, draw);
    }
    cairo_restore(cr);
}

} // namespace

void drawVectorArt(cairo_t* cr, const VectorArt& art, const Inherited& paint) {
    const Rectangle& b = art.bounds;
    if (b.isEmpty()) return;
    SvgCache& c = cacheOf(art);
    if (c.broken) return;

    Matrix m = currentMatrix(cr);
    double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    bool fast = paint.moving && paint.pass && paint.pass->allowApproximate;
    bool approximate = false;
    Raster* raster = nullptr;
    if (sx > 1e-6 && sy > 1e-6 && fits(art, sx, sy)) raster = rasterFor(c, art, sx, sy, fast, approximate);
    if (!raster) {
        if (!c.broken) drawDirect(cr, c, art, paint);
        return;
    }

    // What is left of the matrix once the raster's scale is taken out: a mirror, a turn, a move
    // (and a small shrink when the raster stands in for the exact one).
    Point origin = m.apply(b.x, b.y);
    Matrix rest{m.a / raster->sx, m.b / raster->sx, m.c / raster->sy, m.d / raster->sy, origin.x, origin.y};
    bool pixelExact = std::fabs(rest.b) < 1e-6 && std::fabs(rest.c) < 1e-6 &&
                      std::fabs(std::fabs(rest.a) - 1) < 1e-6 && std::fabs(std::fabs(rest.d) - 1) < 1e-6;
    if (pixelExact) {
        // Whole device pixels keep the raster crisp.
        rest.tx = std::round(rest.tx);
        rest.ty = std::round(rest.ty);
    }
    cairo_filter_t filter = pixelExact ? CAIRO_FILTER_NEAREST : fast ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD;
    if (approximate || filter == CAIRO_FILTER_BILINEAR) noteApproximated(cr, *paint.pass, b);

    cairo_save(cr);
    setMatrix(cr, rest);
    cairo_set_source_surface(cr, tintedSurface(*raster, paint.color), raster->ox, raster->oy);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    if (paint.alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, paint.alpha);
    }
    cairo_restore(cr);
}

} // namespace vimo::render
