// SVG art drawn from rasters per device scale (librsvg for what our compiler refuses); the
// rules for rasters: RENDERING.md in this folder.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Symbol.h"
#include "platform/library/SvgArt.h"
#include "platform/render/ArtCache.h"
#include "platform/render/Draw.h"
#include "platform/render/Librsvg.h"
#include "platform/render/RasterWork.h"
#include "platform/render/RunCaches.h"
#include "platform/render/SvgPicture.h"
#include "platform/render/SvgProgram.h"

namespace vimo::render {

namespace {

constexpr size_t kRastersPerArt = 8;
constexpr double kMaxRasterSide = 4096;
constexpr int kWindowMargin = 16;  // device pixels kept around the part that can be seen

// Part of the art's whole raster at one scale, in its pixels.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool contains(const PixelBox& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
};

struct Raster {
    double sx = 0, sy = 0;
    PixelBox window;     // the part of the art's raster that was rendered
    int ox = 0, oy = 0;  // where the surface (trimmed to the ink) sits in the art's raster
    Raster() = default;
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;
    cairo_surface_t* surface = nullptr;
    uint64_t lastUse = 0;
    // Made ahead: its pixels come from the helper thread (wait before reading them), and it
    // has not been drawn yet.
    std::shared_ptr<RasterWork::Ticket> making;
    bool ahead = false;
    // Its pixels, once they are there.
    cairo_surface_t* pixels() {
        if (making) {
            making->wait();
            making.reset();
        }
        return surface;
    }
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

// A document that is nothing but one rectangle of one colour.
struct FlatRect {
    Rectangle box;  // in the art's own pixels
    uint32_t rgb = 0;
    double opacity = 1;
    double rx = 0, ry = 0;  // rounded corners, when both are above 0
};

struct SvgCache final : ArtCache::Entry {
    const VectorArt* art = nullptr;
    // The parsed document: our own compiled form, or librsvg's for art outside what it knows.
    std::shared_ptr<const SvgPicture> picture;  // shared with rasters in the making
    RsvgHandle* handle = nullptr;
    bool byLibrsvg = false;  // decided at the first parse, said once in the log
    bool broken = false;     // cannot be drawn: said once in the log
    // When a raster made ahead last went before it was drawn (room was short); another is made
    // ahead only a second later.
    double aheadLost = -1e9;
    std::optional<FlatRect> flat;
    // Where our own drawing of it can put ink, in the art's local pixels; known once compiled
    // and kept when the compiled form goes.
    std::optional<Rectangle> ink;
    // Where it covers everything below with opaque paint, in the art's local pixels (known with
    // its ink).
    std::optional<Rectangle> opaque;
    uint64_t parsedUse = 0;
    std::vector<std::unique_ptr<Raster>> rasters;  // stable addresses while others come and go
    // The window each scale was last rasterised for, kept when the raster goes: a raster made
    // again for the same window has the same pixels.
    struct Made {
        double sx, sy;
        PixelBox window;
    };
    std::vector<Made> made;

    SvgCache() = default;
    SvgCache(const SvgCache&) = delete;
    SvgCache& operator=(const SvgCache&) = delete;
    ~SvgCache() override {
        for (auto& r : rasters) r->ahead = false;  // nothing is lost: the art itself goes
        while (!rasters.empty()) dropRaster(rasters.begin());
        dropParsed();
    }
    // The cache its bytes count in; only while it is drawn (its run lives).
    ArtCache& cache() const { return *owner.get(); }
    size_t dropRaster(std::vector<std::unique_ptr<Raster>>::iterator it) {
        Raster& r = **it;
        if (r.making && !r.making->callOff()) r.making->wait();  // still drawing into it
        ArtCache* counted = owner.get();
        if (r.ahead && counted) aheadLost = counted->now();
        size_t b = r.bytes();
        if (counted) counted->release(b);
        cairo_surface_destroy(r.surface);
        if (r.tinted) cairo_surface_destroy(r.tinted);
        rasters.erase(it);
        return b;
    }
    bool parsed() const { return handle || picture; }
    size_t dropParsed() {
        if (!parsed()) return 0;
        size_t b = parsedBytes();
        if (ArtCache* counted = owner.get()) counted->release(b);
        if (handle) g_object_unref(handle);
        handle = nullptr;
        picture.reset();
        return b;
    }
    // Our compiled form knows its size; librsvg's tree takes about 12 bytes per byte of document.
    size_t parsedBytes() const {
        if (picture) return picture->bytes();
        return handle && art ? art->svg.size() * 12 : 0;
    }
    auto oldestRaster() {
        return std::min_element(rasters.begin(), rasters.end(),
                                [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
    }

    uint64_t oldestUse() const override {
        uint64_t oldest = parsed() ? parsedUse : UINT64_MAX;
        for (const auto& r : rasters) oldest = std::min(oldest, r->lastUse);
        return oldest;
    }
    size_t dropAll(uint64_t keepFrom) override {
        size_t freed = 0;
        for (size_t i = rasters.size(); i-- > 0;)
            if (rasters[i]->lastUse < keepFrom) freed += dropRaster(rasters.begin() + long(i));
        if (parsed() && parsedUse < keepFrom) freed += dropParsed();
        return freed;
    }
    // With more than one raster, the oldest is never the newest.
    uint64_t oldestSupersededUse() const override {
        uint64_t oldest = UINT64_MAX;
        for (const auto& r : rasters) oldest = std::min(oldest, r->lastUse);
        return rasters.size() > 1 ? oldest : UINT64_MAX;
    }
    size_t dropSuperseded(uint64_t keepFrom) override {
        auto it = oldestRaster();
        return rasters.size() > 1 && (*it)->lastUse < keepFrom ? dropRaster(it) : 0;
    }
    // The least recently used raster, or the document (parsed again when a raster is needed).
    size_t dropOldest(uint64_t keepFrom) override {
        auto it = oldestRaster();
        if (it != rasters.end() && (!parsed() || (*it)->lastUse <= parsedUse))
            return (*it)->lastUse < keepFrom ? dropRaster(it) : 0;
        return parsed() && parsedUse < keepFrom ? dropParsed() : 0;
    }
};

bool parse(SvgCache& c, const VectorArt& art);

// The art's entry in `cache`. Art drawn by another run than the one that made its entry (or
// after that run) starts afresh there: its old entry lets go of what it held.
SvgCache& cacheOf(const VectorArt& art, ArtCache& cache) {
    if (art.cache) {
        auto* held = static_cast<SvgCache*>(art.cache.get());
        if (held->owner.is(cache)) return *held;
        art.cache.reset();
    }
    auto c = std::make_shared<SvgCache>();
    c->art = &art;
    art.cache = c;
    cache.enlist(c);
    // One flat rectangle, shown at its own size, is filled directly: no raster at all. Rounded
    // corners are filled as the raster would draw them, so the rectangle must lie inside.
    if (parse(*c, art) && c->picture && c->picture->width() == art.bounds.width &&
        c->picture->height() == art.bounds.height) {
        if (auto f = c->picture->flatRect()) {
            Rectangle box{art.bounds.x + f->x, art.bounds.y + f->y, f->width, f->height};
            Rectangle inside = box.intersect(art.bounds);
            bool rounded = f->rx > 0 && f->ry > 0;
            if (!rounded || (inside.x == box.x && inside.y == box.y && inside.width == box.width && inside.height == box.height))
                c->flat = FlatRect{inside, f->rgb, std::clamp(f->opacity, 0.0, 1.0), rounded ? f->rx : 0, rounded ? f->ry : 0};
        }
        c->dropParsed();  // read again when a raster is made
    }
    return *c;
}

// Parses the document now if need be: compiled for our own drawing, or by librsvg when it
// uses what that does not know. False (and `broken` set) when it cannot be drawn.
bool parse(SvgCache& c, const VectorArt& art) {
    c.parsedUse = c.cache().tick();
    if (c.parsed() || c.broken) return c.parsed();
    std::string refusal = art.svg.empty() ? std::string() : svgRefusal(art.svg);
    if (art.svg.empty()) {
        trace("SVG art '" + art.source + "' is empty; drawn as nothing");
    } else if (!refusal.empty()) {
        trace("SVG art '" + art.source + "' " + refusal + "; drawn as nothing");
    } else if (!c.byLibrsvg) {
        std::string whyNot;
        bool unreadable = false;
        c.picture = SvgPicture::compile(art.svg, whyNot, unreadable);
        if (c.picture) {
            c.cache().take(c.parsedBytes());
            if (!c.ink) {
                double box[4];
                c.ink = c.picture->inkBox(0, 0, art.bounds.width, art.bounds.height, box)
                            ? Rectangle{art.bounds.x + box[0], art.bounds.y + box[1], box[2] - box[0], box[3] - box[1]}
                                  .intersect(art.bounds)
                            : Rectangle{};
                c.opaque = c.picture->opaqueBox(0, 0, art.bounds.width, art.bounds.height, box)
                               ? Rectangle{art.bounds.x + box[0], art.bounds.y + box[1], box[2] - box[0], box[3] - box[1]}
                                     .intersect(art.bounds)
                               : Rectangle{};
            }
        } else if (unreadable) {
            trace("SVG art '" + art.source + "' cannot be parsed: it " + whyNot + "; drawn as nothing");
        } else {
            trace("SVG art '" + art.source + "' " + whyNot + "; drawn by librsvg");
            c.byLibrsvg = true;
        }
    }
    if (c.byLibrsvg && !c.parsed()) {
        const Librsvg* rsvg = librsvg();  // says itself when it cannot be loaded
        GError* err = nullptr;
        RsvgHandle* h = rsvg ? rsvg->newFromData(reinterpret_cast<const guint8*>(art.svg.data()), art.svg.size(), &err)
                             : nullptr;
        if (h) {
            // Made room for first: taking may let this art's own older rasters go.
            c.cache().take(art.svg.size() * 12);
            c.handle = h;
        } else if (rsvg) {
            trace("SVG art '" + art.source + "' cannot be parsed (" + (err ? err->message : "unknown error") +
                  "); drawn as nothing");
        }
        if (err) g_error_free(err);
    }
    c.broken = !c.parsed();
    return c.parsed();
}

bool renderDocument(SvgCache& c, const VectorArt& art, cairo_t* cr, const Rectangle& viewport) {
    if (!parse(c, art)) return false;
    if (c.picture) {
        c.picture->draw(cr, viewport.x, viewport.y, viewport.width, viewport.height);
        return true;
    }
    GError* err = nullptr;
    RsvgRectangle box{viewport.x, viewport.y, viewport.width, viewport.height};
    bool ok = librsvg()->renderDocument(c.handle, cr, &box, &err);
    if (!ok && !c.broken) {
        // Art that failed once (a reference bomb, say) would cost the same at every new scale.
        c.broken = true;
        trace("SVG art '" + art.source + "' failed to render (" + (err ? err->message : "unknown error") + ")");
    }
    if (err) g_error_free(err);
    return ok;
}

// `s` cut down to the pixels that are not fully transparent; (ox, oy) answers where the cut
// sits. Parts of a figure are often drawn on the whole figure's canvas: a part's raster then
// holds mostly nothing, which would be read and blended for nothing on every frame. Outside the
// cut every pixel was clear, so any filter reads the same values as from the whole raster.
cairo_surface_t* trimmedToInk(ArtCache& cache, cairo_surface_t* s, int& ox, int& oy) {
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
    cairo_surface_t* cut = cache.newSurface(tw, th);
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

// The art's whole raster at (sx, sy), in pixels.
PixelBox wholeBox(const VectorArt& art, double sx, double sy) {
    return {0, 0, std::max(1, int(std::ceil(art.bounds.width * sx - 1e-6))),
            std::max(1, int(std::ceil(art.bounds.height * sy - 1e-6)))};
}

// The part of `window` our own drawing can put ink on, at (sx, sy); `window` itself for art
// that librsvg draws (its raster is trimmed once drawn).
PixelBox inkPart(SvgCache& c, const VectorArt& art, double sx, double sy, const PixelBox& window) {
    double box[4];
    if (!parse(c, art) || !c.picture) return window;
    if (!c.picture->inkBox(0, 0, art.bounds.width, art.bounds.height, box)) return {};
    // A pixel more each way for antialiasing.
    PixelBox ink{int(std::floor(box[0] * sx)) - 1, int(std::floor(box[1] * sy)) - 1, int(std::ceil(box[2] * sx)) + 1,
                 int(std::ceil(box[3] * sy)) + 1};
    PixelBox cut{std::max(window.x0, ink.x0), std::max(window.y0, ink.y0), std::min(window.x1, ink.x1),
                 std::min(window.y1, ink.y1)};
    return cut.empty() ? PixelBox{} : cut;
}

// Large rasters are drawn by several threads, a band of rows each: the first screen's
// backgrounds and figures are ready sooner. Small ones are not worth a thread.
int threadsFor(int width, int height) {
    constexpr double kPixelsPerThread = 256 * 1024;
    static const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(int(double(width) * height / kPixelsPerThread), 1, std::min(cores, 4));
}

// Renders `window` of the art's raster at (sx, sy). Pixels come out the same whatever the
// window: the art is only moved by whole pixels. The surface holds only the part with ink.
// `ahead`: our own drawing of it is left to the helper thread (the raster waits for it).
Raster* makeRaster(SvgCache& c, const VectorArt& art, double sx, double sy, const PixelBox& window, bool ahead = false) {
    PixelBox area = inkPart(c, art, sx, sy, window);
    bool blank = area.empty();
    if (blank) area = {window.x0, window.y0, window.x0 + 1, window.y0 + 1};  // one clear pixel
    cairo_surface_t* s = c.cache().newSurface(area.x1 - area.x0, area.y1 - area.y0);
    if (!s) return nullptr;
    std::shared_ptr<RasterWork::Ticket> making;
    if (!blank && c.picture) {
        int threads = threadsFor(area.x1 - area.x0, area.y1 - area.y0);
        auto draw = [picture = c.picture, s, area, sx, sy, w = art.bounds.width, h = art.bounds.height, threads] {
            picture->rasterise(s, area.x0, area.y0, sx, sy, w, h, threads);
        };
        if (ahead) making = RasterWork::instance().post(draw);
        else draw();
    } else if (!blank) {
        cairo_t* rc = cairo_create(s);
        cairo_translate(rc, -area.x0, -area.y0);
        cairo_scale(rc, sx, sy);
        renderDocument(c, art, rc, Rectangle{0, 0, art.bounds.width, art.bounds.height});
        cairo_destroy(rc);
    }
    if (!making) cairo_surface_flush(s);
    if (c.broken) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    if (c.rasters.size() >= kRastersPerArt) c.dropRaster(c.oldestRaster());
    auto r = std::make_unique<Raster>();
    r->making = std::move(making);
    r->ahead = ahead;
    r->sx = sx;
    r->sy = sy;
    r->window = window;
    r->surface = c.picture || blank ? s : trimmedToInk(c.cache(), s, r->ox, r->oy);
    r->ox += area.x0;
    r->oy += area.y0;
    r->lastUse = c.cache().tick();
    c.cache().take(r->bytes());
    c.rasters.push_back(std::move(r));
    return c.rasters.back().get();
}

bool fits(const VectorArt& art, double sx, double sy) {
    return art.bounds.width * sx <= kMaxRasterSide && art.bounds.height * sy <= kMaxRasterSide;
}

// Whether a raster made for `window` at (sx, sy) has the pixels the art showed at that scale
// before (or is its first there); remembers the window.
bool sameAsBefore(SvgCache& c, double sx, double sy, const PixelBox& window) {
    constexpr size_t kRemembered = 16;
    auto it = std::find_if(c.made.begin(), c.made.end(),
                           [&](const SvgCache::Made& m) { return sameScale(m.sx, sx) && sameScale(m.sy, sy); });
    if (it != c.made.end()) {
        bool same = it->window.x0 == window.x0 && it->window.y0 == window.y0 && it->window.x1 == window.x1 &&
                    it->window.y1 == window.y1;
        it->window = window;
        return same;
    }
    bool forgotten = c.made.size() >= kRemembered;  // it may have shown at this scale before
    if (forgotten) c.made.erase(c.made.begin());
    c.made.push_back({sx, sy, window});
    return !forgotten;
}

// The raster for drawing at (sx, sy) that covers `need`, made for `window` if there is none.
// Two places of the same art each keep their own.
Raster* rasterFor(SvgCache& c, const VectorArt& art, double sx, double sy, const PixelBox& need,
                  const PixelBox& window, bool& changed) {
    auto it = std::find_if(c.rasters.begin(), c.rasters.end(), [&](const auto& r) {
        return sameScale(r->sx, sx) && sameScale(r->sy, sy) && r->window.contains(need);
    });
    Raster* r = it != c.rasters.end() ? it->get() : nullptr;
    changed = false;
    if (!r && (r = makeRaster(c, art, sx, sy, window))) changed = !sameAsBefore(c, sx, sy, window);
    if (r && r->ahead) {
        // First drawn now: as if it were made now.
        r->ahead = false;
        changed = !sameAsBefore(c, sx, sy, r->window);
    }
    if (r) r->lastUse = c.cache().tick();
    return r;
}

cairo_surface_t* tintedSurface(ArtCache& cache, Raster& r, const ColorTransform& ct) {
    if (ct.isIdentity()) return r.pixels();
    if (!r.tinted || !(r.tint == ct)) {
        size_t before = r.bytes();
        if (r.tinted) cairo_surface_destroy(r.tinted);
        r.tinted = tintedCopy(cache, r.pixels(), ct);
        r.tint = ct;
        cache.release(before);
        cache.take(r.bytes());
    }
    return r.tinted;
}

void drawDirect(cairo_t* cr, SvgCache& c, const VectorArt& art, const Inherited& paint) {
    const Rectangle& b = art.bounds;
    // Like a raster, the drawing stays inside its own box.
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
    auto draw = [&] { renderDocument(c, art, cr, b); };
    if (paint.alpha >= 1 && paint.color.isIdentity()) {
        draw();
    } else {
        paintGroup(cr, deviceBoxOfLocal(cr, b), paint.alpha, paint.color, draw);
    }
    cairo_restore(cr);
}

// The size of what is drawn on: the part of a raster that lands there is all it needs.
struct Target {
    bool known = false;  // an image of that size (else: anything may land)
    double width = 0, height = 0;
};

Target targetOf(cairo_t* cr) {
    cairo_surface_t* t = cairo_get_target(cr);
    if (cairo_surface_get_type(t) != CAIRO_SURFACE_TYPE_IMAGE) return {};
    return {true, double(cairo_image_surface_get_width(t)), double(cairo_image_surface_get_height(t))};
}

// The part of the art's raster at one scale that lands on the target, `margin` device pixels
// around included, when drawn under `rest` (raster pixels to device); cut to `whole`.
PixelBox seenPart(const Target& target, const Matrix& rest, const PixelBox& whole, double margin) {
    if (!target.known || !rest.invertible()) return whole;
    double w = target.width, h = target.height;
    Matrix inv = rest.inverted();
    Point p[4] = {inv.apply(-margin, -margin), inv.apply(w + margin, -margin), inv.apply(-margin, h + margin),
                  inv.apply(w + margin, h + margin)};
    double l = p[0].x, r = p[0].x, top = p[0].y, b = p[0].y;
    for (const Point& q : p) l = std::min(l, q.x), r = std::max(r, q.x), top = std::min(top, q.y), b = std::max(b, q.y);
    if (!(std::isfinite(l) && std::isfinite(r) && std::isfinite(top) && std::isfinite(b))) return whole;
    // Two raster pixels more: a filtered pixel reads its neighbours.
    auto clampTo = [](double v, int lo, int hi) { return int(std::clamp(v, double(lo), double(hi))); };
    PixelBox seen{clampTo(std::floor(l) - 2, whole.x0, whole.x1), clampTo(std::floor(top) - 2, whole.y0, whole.y1),
                  clampTo(std::ceil(r) + 2, whole.x0, whole.x1), clampTo(std::ceil(b) + 2, whole.y0, whole.y1)};
    return seen.empty() ? PixelBox{} : seen;
}

// `b` grown to a coarse grid, so the window of art that holds still depends only on where it is.
PixelBox snapped(const PixelBox& b, const PixelBox& whole) {
    constexpr int kGrid = 16;
    auto down = [](int v) { return v >= 0 ? v / kGrid * kGrid : -((-v + kGrid - 1) / kGrid * kGrid); };
    auto up = [&](int v) { return -down(-v); };
    return {std::max(whole.x0, down(b.x0)), std::max(whole.y0, down(b.y0)), std::min(whole.x1, up(b.x1)),
            std::min(whole.y1, up(b.y1))};
}

double areaOf(const PixelBox& b) { return double(b.x1 - b.x0) * double(b.y1 - b.y0); }

// How art is drawn from a raster under the device matrix `m`.
struct RasterPlan {
    double sx = 0, sy = 0;  // the raster's scale
    // What is left of the matrix once the raster's scale is taken out: a mirror, a turn, a move
    // (and a small shrink when the raster stands in for the exact one).
    Matrix rest;
    bool pixelExact = false;   // whole raster pixels on whole device pixels
    bool approximate = false;  // a raster of another scale stands in
    PixelBox need;             // the raster's part that lands on the target (empty: none)
    PixelBox window;           // the part to make when there is no raster holding `need`
};

// Which ways moving art goes: its raster holds all of it those ways, so moving on does not
// make another (both: all of it).
struct Motion {
    bool across = true, down = true;
};

// The plan for art whose scale fits a raster; `ladder`: a raster of the ladder's step above
// its scale stands in (art that moves and changes its size).
RasterPlan planRaster(const VectorArt& art, const Matrix& m, const Target& target, bool moving, bool ladder,
                      Motion motion = {}) {
    RasterPlan p;
    const Rectangle& b = art.bounds;
    // Soft art's own scale has fewer pixels than the device's.
    double sx = std::hypot(m.a, m.b) * art.resolution, sy = std::hypot(m.c, m.d) * art.resolution;
    // While it moves, the raster of the ladder's next step stands in for the exact one.
    p.sx = sx, p.sy = sy;
    if (ladder && fits(art, stepAbove(sx), stepAbove(sy))) p.sx = stepAbove(sx), p.sy = stepAbove(sy);
    p.approximate = !sameScale(p.sx, sx) || !sameScale(p.sy, sy);
    Point origin = m.apply(b.x, b.y);
    p.rest = {m.a / p.sx, m.b / p.sx, m.c / p.sy, m.d / p.sy, origin.x, origin.y};
    Matrix& rest = p.rest;
    p.pixelExact = std::fabs(rest.b) < 1e-6 && std::fabs(rest.c) < 1e-6 &&
                   std::fabs(std::fabs(rest.a) - 1) < 1e-6 && std::fabs(std::fabs(rest.d) - 1) < 1e-6;
    if (p.pixelExact) {
        // Whole device pixels keep the raster crisp.
        rest.tx = std::round(rest.tx);
        rest.ty = std::round(rest.ty);
    }
    PixelBox whole = wholeBox(art, p.sx, p.sy);
    p.need = seenPart(target, rest, whole, 0);
    if (p.need.empty()) return p;
    p.window = snapped(seenPart(target, rest, whole, kWindowMargin), whole);
    if (moving && motion.across) p.window.x0 = whole.x0, p.window.x1 = whole.x1;
    if (moving && motion.down) p.window.y0 = whole.y0, p.window.y1 = whole.y1;
    if (areaOf(p.window) * 4 >= areaOf(whole) * 3) p.window = whole;  // little to gain
    return p;
}

// Fills a flat rectangle; upright and square, it lands on whole device pixels as a raster would.
void drawFlat(cairo_t* cr, const FlatRect& f, const Inherited& paint) {
    if (f.box.isEmpty()) return;
    Rgba c = transformColor(f.rgb, f.opacity, paint.color);
    Matrix m = currentMatrix(cr);
    cairo_save(cr);
    if (f.rx > 0) {
        svg::PathData path;
        svg::roundedRect(path, f.box.x, f.box.y, f.box.width, f.box.height, std::min(f.rx, f.box.width / 2),
                    std::min(f.ry, f.box.height / 2));
        cairo_path_t p{CAIRO_STATUS_SUCCESS, path.data(), int(path.size())};
        cairo_new_path(cr);
        cairo_append_path(cr, &p);
    } else if (m.b == 0 && m.c == 0) {
        Point a = m.apply(f.box.x, f.box.y), b = m.apply(f.box.right(), f.box.bottom());
        double l = std::round(std::min(a.x, b.x)), t = std::round(std::min(a.y, b.y));
        double w = std::ceil(std::fabs(b.x - a.x) - 1e-6), h = std::ceil(std::fabs(b.y - a.y) - 1e-6);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, l, t, w, h);
    } else {
        cairo_rectangle(cr, f.box.x, f.box.y, f.box.width, f.box.height);
    }
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * paint.alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

bool prepareVectorArt(ArtCache& cache, const VectorArt& art, const Matrix& device, double targetWidth,
                      double targetHeight, double keepSeconds, bool moving, bool expected, bool* making) {
    if (art.bounds.isEmpty()) return true;
    SvgCache& c = cacheOf(art, cache);
    if (expected) c.expected = true;
    // librsvg's art is left to the frame that shows it.
    if (c.broken || c.flat || c.byLibrsvg || !parse(c, art) || !c.picture) return true;
    double sx = std::hypot(device.a, device.b), sy = std::hypot(device.c, device.d);
    if (!(sx > 1e-6 && sy > 1e-6 && fits(art, sx, sy)) || !usableMatrix(device)) return true;
    RasterPlan plan = planRaster(art, device, Target{true, targetWidth, targetHeight}, moving, moving);
    if (plan.need.empty()) return true;
    for (const auto& r : c.rasters) {
        if (sameScale(r->sx, plan.sx) && sameScale(r->sy, plan.sy) && r->window.contains(plan.need)) {
            // Held for the frame that will show it.
            if (r->ahead) r->lastUse = cache.tick();
            if (making && r->making && !r->making->done()) *making = true;
            return true;
        }
        // Made ahead for another scale and not drawn yet: the art is changing its size.
        if (r->ahead && !moving) return true;
    }
    if (cache.now() - c.aheadLost < 1.0) return true;
    PixelBox area = inkPart(c, art, plan.sx, plan.sy, plan.window);
    size_t bytes = size_t(std::max(1, area.x1 - area.x0)) * size_t(std::max(1, area.y1 - area.y0)) * 4;
    // Never at the cost of what shows now.
    if (!(making ? cache.roomSoon(bytes, keepSeconds) : cache.roomAhead(bytes, keepSeconds))) return false;
    Raster* r = makeRaster(c, art, plan.sx, plan.sy, plan.window, true);
    if (making && r && r->making && !r->making->done()) *making = true;
    return true;
}

Rectangle artOpaque(const VectorArt& art) {
    auto* c = static_cast<const SvgCache*>(art.cache.get());
    return c && c->opaque && !c->broken ? *c->opaque : Rectangle{};
}

Rectangle artInk(const VectorArt& art) {
    auto* c = static_cast<const SvgCache*>(art.cache.get());
    return c && c->ink ? *c->ink : art.bounds;
}

void drawVectorArt(cairo_t* cr, const VectorArt& art, const Inherited& paint) {
    const Rectangle& b = art.bounds;
    if (b.isEmpty()) return;
    SvgCache& c = cacheOf(art, cachesOf(paint).art);
    if (c.broken) return;
    if (paint.pass) c.cache().markShown(c);
    if (c.flat) {
        drawFlat(cr, *c.flat, paint);
        return;
    }

    Matrix m = currentMatrix(cr);
    // Drawn once into a bitmap (a photo of the screen): a raster at that scale would only be
    // made, used once and kept. librsvg refuses mirrored matrices; those take a raster.
    if (!paint.pass && m.a * m.d - m.b * m.c > 0) {
        drawDirect(cr, c, art, paint);
        return;
    }
    double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    bool fast = paint.moving && paint.pass && paint.pass->allowApproximate;
    if (!(sx > 1e-6 && sy > 1e-6 && fits(art, sx, sy))) {
        drawDirect(cr, c, art, paint);
        return;
    }
    // Sliding without changing its size, it keeps the raster of its own scale: drawn exactly.
    Motion motion;
    if (paint.sliding) motion = {paint.slidAcross, paint.slidDown};
    RasterPlan plan = planRaster(art, m, targetOf(cr), paint.moving, fast && !paint.sliding, motion);
    if (plan.need.empty()) return;  // nothing of it lands on the target
    const double rsx = plan.sx, rsy = plan.sy;
    const PixelBox &need = plan.need, &window = plan.window;
    const Matrix& rest = plan.rest;
    const bool pixelExact = plan.pixelExact, approximate = plan.approximate;
    bool changed = false;
    Raster* raster = rasterFor(c, art, rsx, rsy, need, window, changed);
    // A raster of another window may round a few pixels another way than the one it replaces:
    // where the art shows outside the area being drawn, the screen is drawn again with it.
    if (raster && changed && paint.pass) paint.pass->remade.push_back(currentMatrix(cr).transformRect(b));
    if (!raster) {
        if (!c.broken) drawDirect(cr, c, art, paint);
        return;
    }

    cairo_filter_t filter = pixelExact ? CAIRO_FILTER_NEAREST : fast ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD;
    // Soft art shown translucent is fading in or out (a screen change's cover): its pixels are
    // enlarged as they are, a third of the work of smoothing them, and smoothed once it shows
    // at full alpha.
    if (art.resolution < 1 && paint.alpha < 1) filter = CAIRO_FILTER_NEAREST;
    if (approximate || filter == CAIRO_FILTER_BILINEAR) noteApproximated(cr, *paint.pass, b);

    cairo_save(cr);
    setMatrix(cr, rest);
    cairo_set_source_surface(cr, tintedSurface(c.cache(), *raster, paint.color), raster->ox, raster->oy);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    if (paint.alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, paint.alpha);
    }
    cairo_restore(cr);
}

void markArtOnStage(const DisplayObject& root, ArtCache& cache) {
    std::function<void(const DisplayObject&)> walk = [&](const DisplayObject& o) {
        if (auto* sh = dynamic_cast<const Shape*>(&o); sh && sh->art() && sh->art()->cache) {
            auto* entry = static_cast<SvgCache*>(sh->art()->cache.get());
            if (entry->owner.is(cache)) cache.markShown(*entry);
        }
        if (auto* c = o.asContainer())
            for (const auto& child : c->children()) walk(*child);
    };
    walk(root);
}

} // namespace vimo::render
