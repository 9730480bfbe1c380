#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/RunContext.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/DisplayObject.h"
#include "platform/Sprite.h"
#include "platform/render/ArtCache.h"
#include "platform/render/Draw.h"
#include "platform/render/PixelMemory.h"
#include "platform/render/RunCaches.h"
#include "platform/system/System.h"

namespace vimo {

Renderer::Renderer(Stage& stage, Role role)
    : stage_(&stage), stageLife_(stage.lifeWatch()), rt_(&Runtime::current()), caches_(&render::runCaches(*rt_)),
      role_(role) {
    DisplayDamage& d = rt_->context().damage;
    runLife_ = d.life;
    cachesLife_ = caches_->art.lifeWatch();
    // The newest screen renderer of a run gathers its damage; an older one draws whole frames.
    if (role_ == Role::Screen) {
        d.collector = this;
        // Art on the stage that a partial frame does not draw still shows: it goes last.
        caches_->art.setShownMarker(this, [this] { markShown(); });
    }
    fitSurface();
}

Renderer::~Renderer() {
    if (!cachesLife_.expired()) caches_->art.clearShownMarker(this);
    if (DisplayDamage* d = reports(); d && d->collector == this) d->collector = nullptr;
    if (surface_) cairo_surface_destroy(surface_);
}

void Renderer::markShown() const {
    if (!stageLife_.expired()) render::markArtOnStage(*stage_, caches_->art);
    ahead_.art.markExpected(*caches_);
}

void Renderer::expect(std::shared_ptr<const DisplayObject> object, std::weak_ptr<const DisplayObject> parent) {
    ahead_.art.expect(std::move(object), std::move(parent));
}

DisplayDamage* Renderer::reports() const {
    return runLife_.expired() || cachesLife_.expired() || stageLife_.expired() ? nullptr : &rt_->context().damage;
}

bool Renderer::collects() const {
    DisplayDamage* d = reports();
    return role_ == Role::Screen && d && d->collector == this;
}

int Renderer::width() const { return cairo_image_surface_get_width(surface_); }
int Renderer::height() const { return cairo_image_surface_get_height(surface_); }

bool Renderer::fitSurface() {
    int w = std::max(1, stage_->screenWidth()), h = std::max(1, stage_->screenHeight());
    if (surface_ && width() == w && height() == h) return false;
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = render::newPixelSurface(w, h);
    // Opaque black until the first frame.
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    // The art kept between frames: 8 MiB and two screens' worth of pixels (14 MiB on the
    // phone, 42 MiB on the wide tablet). That holds a screen's rasters (they cover little more
    // than what shows), the cover of a screen change (soft art: a quarter screen) and the next
    // screen's art made under it; with the screen and the rest of the game, a session stays
    // within 60 MiB on the phone and 120 MiB on the wide tablet.
    constexpr size_t kFixedArtBytes = size_t(8) << 20;
    caches_->art.setBudget(kFixedArtBytes + size_t(w) * size_t(h) * 4 * 2);
    return true;
}

bool Renderer::renderIfChanged() {
    DisplayDamage* d = reports();
    if (!d) return false;
    bool resized = fitSurface();
    if (collects()) prepareAhead();
    uint64_t version = rt_->context().displayVersion;
    if (!collects()) {
        if (picture_.drawn && version == changes_.version && !resized) return false;
        changes_.version = version;
        draw({}, role_ == Role::Reference && d->shownFast);
        return true;
    }
    double scale = stage_->screenScale();
    bool whole = changes_.needsWhole || resized || d->everything || scale != changes_.scale;
    if (!whole && version == changes_.version && refine_.places.empty() && refine_.moving.empty() && d->boxes.empty())
        return false;
    std::vector<Rectangle> boxes = render::collectDamage(*stage_, scale, *d, whole, changes_.partial && !whole);
    d->everything = false;
    changes_.version = version;
    std::vector<render::PixelRect> areas;
    if (!whole) {
        if (!partialAreas(*d, boxes, areas)) return false;
    } else {
        refine_.moving.clear();
    }
    d->shownFast = !changes_.needsWhole;
    changes_.needsWhole = false;
    changes_.scale = scale;
    d->shownGeneration = d->generation++;
    draw(areas, d->shownFast);
    return true;
}

void Renderer::prepareAhead() {
    // What is about to show gets its rasters now, on a helper thread.
    constexpr double kPrepareMs = 2;
    const DisplayObject* cover = ahead_.cover.life.expired() ? nullptr : ahead_.cover.object;
    ahead_.art.prepare(*caches_, *stage_, cover, stage_->screenScale(), width(), height(), rt_->frameCount(),
                       kPrepareMs);
}

bool Renderer::partialAreas(DisplayDamage& d, std::vector<Rectangle>& boxes, std::vector<render::PixelRect>& areas) {
    boxes.insert(boxes.end(), refine_.places.begin(), refine_.places.end());
    // Moving art that moved on without changing a pixel stays; the rest is drawn again.
    std::erase_if(refine_.moving, [&](const ShownMoving& m) {
        if (!m.life.expired() && m.shape->drawnRecord().keptAt == d.generation) return false;
        boxes.push_back(m.place);
        return true;
    });
    areas = render::redrawAreas(*stage_, d.generation, boxes, width(), height());
    refine_.places.clear();
    if (areas.empty()) {
        // No change can be seen, yet the frame counts: what moved in it is drawn as moving
        // in it (by a reference renderer), and no longer after it.
        d.shownGeneration = d.generation++;
        return false;
    }
    if (!changes_.partial) areas.clear();
    return true;
}

void Renderer::render() {
    DisplayDamage* d = reports();
    if (!d) return;
    bool resized = fitSurface();
    changes_.version = rt_->context().displayVersion;
    if (collects()) {
        double scale = stage_->screenScale();
        bool whole = changes_.needsWhole || resized || d->everything || scale != changes_.scale;
        render::collectDamage(*stage_, scale, *d, whole);
        d->everything = false;
        changes_.needsWhole = false;
        changes_.scale = scale;
        d->shownGeneration = d->generation++;
        d->shownFast = false;
        refine_.places.clear();
        refine_.moving.clear();
    }
    draw({}, role_ == Role::Reference && d->shownFast);
}

namespace {

// One frame's drawing of areas of the screen: each is cleared to black, then the part of the
// stage in it is drawn over it, from the last opaque cover of the whole screen (or of a large
// area) on: what lies under such a cover (the cover of a screen change, a screen's
// background) is not drawn.
struct AreaDraw {
    cairo_t* cr;
    const Stage& stage;
    render::Pass& pass;
    double scale;
    bool drawable;     // the stage scale can be drawn at
    bool findsCovers;  // a screen renderer looks for covers
    double largeArea;  // an area this large looks for a cover of its own
    const DisplayObject* screenCover = nullptr;
    std::vector<Rectangle> cull = std::vector<Rectangle>(1);  // the area being drawn

    const DisplayObject* coverOf(const Rectangle& area) const {
        return findsCovers && drawable ? render::coverOf(stage, scale, area, pass.shownGeneration) : nullptr;
    }
    void paint(const render::PixelRect& a) {
        cairo_save(cr);
        cairo_rectangle(cr, a.x, a.y, a.width, a.height);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        render::Inherited root;
        root.pass = &pass;
        if (drawable) {
            cairo_scale(cr, scale, scale);
            render::drawObject(cr, stage, root);
        }
        cairo_restore(cr);
    }
    void draw(const render::PixelRect& a) {
        cull[0] = a.toRectangle();
        pass.cover = screenCover;
        if (!screenCover && double(a.area()) >= largeArea) pass.cover = coverOf(cull[0]);
        paint(a);
        if (pass.cover) {
            // The cover was not drawn after all: all of the area is.
            pass.cover = nullptr;
            paint(a);
        }
    }
    // Art given a new raster while only part of the screen was drawn shows the old one's
    // pixels elsewhere: its whole place is drawn again now (a few times at most, as rasters
    // settle). The areas go to `drawn`.
    void redrawRemade(std::vector<render::PixelRect>& drawn, int width, int height) {
        for (int round = 0; round < 3 && pass.cull && !pass.remade.empty(); ++round) {
            std::vector<Rectangle> boxes;
            for (const Rectangle& r : pass.remade) boxes.push_back(render::padded(r));
            pass.remade.clear();
            for (const render::PixelRect& a : render::redrawAreas(stage, pass.shownGeneration, boxes, width, height)) {
                draw(a);
                drawn.push_back(a);
            }
        }
        pass.remade.clear();
    }
};

} // namespace

void Renderer::draw(const std::vector<render::PixelRect>& areas, bool approximate) {
    render::Pass& pass = beginPass(approximate);
    const render::PixelRect whole{0, 0, width(), height()};
    double s = stage_->screenScale();
    cairo_t* cr = cairo_create(surface_);
    AreaDraw area{cr, *stage_, pass, s, std::isfinite(s) && s > 0, role_ == Role::Screen,
                  double(width()) * double(height()) / 32};
    // One pass per area, each clipped to its rectangle and skipping what lies outside it (only
    // the collecting renderer's records are up to date for that).
    pass.cull = !areas.empty() && collects() ? &area.cull : nullptr;
    area.screenCover = area.coverOf(whole.toRectangle());
    ahead_.cover = {area.screenCover, area.screenCover ? area.screenCover->lifeWatch() : std::weak_ptr<char>()};
    std::vector<render::PixelRect> drawn = areas.empty() ? std::vector<render::PixelRect>{whole} : areas;
    for (const render::PixelRect& a : drawn) area.draw(a);
    // Art read for the first time in this frame tells only now whether it covers the screen.
    if (!area.screenCover && areas.empty()) {
        if (const DisplayObject* c = area.coverOf(whole.toRectangle())) ahead_.cover = {c, c->lifeWatch()};
    }
    area.redrawRemade(drawn, width(), height());
    endPass(pass);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS && !picture_.reportedError) {
        picture_.reportedError = true;
        trace(std::string("Renderer: drawing failed: ") + cairo_status_to_string(cairo_status(cr)));
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    tidyUp();
    picture_.lastDamage = std::move(drawn);
    picture_.drawn = true;
    ++picture_.frames;
}

render::Pass& Renderer::beginPass(bool approximate) {
    caches_->art.beginFrame();
    render::Pass& pass = rt_->local<render::Pass>();
    ++pass.serial;
    pass.caches = caches_;
    pass.allowApproximate = approximate;
    pass.shownGeneration = rt_->context().damage.shownGeneration;
    pass.frame = rt_->frameCount();
    pass.approximated.clear();
    pass.moving.clear();
    pass.remade.clear();
    return pass;
}

void Renderer::endPass(render::Pass& pass) {
    if (collects()) {
        Rectangle screen{0, 0, double(width()), double(height())};
        for (const Rectangle& r : pass.approximated)
            if (Rectangle on = render::padded(r).intersect(screen); !on.isEmpty()) refine_.places.push_back(on);
        noteMoving();
    }
    pass.allowApproximate = false;
    pass.cull = nullptr;
    pass.approximated.clear();
    pass.moving.clear();
}

void Renderer::tidyUp() {
    caches_->text.prune();
    // A faded group of the screen's size comes from the heap, which keeps its pages once it
    // is freed: when the frames that drew such groups (a fade) are over, they go back.
    bool bigGroups = render::takeGroupPixels() >= double(width()) * double(height()) / 4;
    if (upkeep_.drewBigGroups && !bigGroups) System::releaseFreeHeap(0);
    upkeep_.drewBigGroups = bigGroups;
    // Now and then, the art of screens that have left the stage lets go of its rasters.
    constexpr int kFramesPerSweep = 30;
    if (collects() && ++upkeep_.sinceSweep >= kFramesPerSweep) {
        upkeep_.sinceSweep = 0;
        caches_->art.beginSweep();
        markShown();
        caches_->art.releaseUnmarked();
        System::releaseFreeHeap(size_t(4) << 20);
    }
}

void Renderer::noteMoving() {
    render::Pass& pass = rt_->local<render::Pass>();
    Rectangle screen{0, 0, double(width()), double(height())};
    for (const render::Pass::MovingArt& m : pass.moving) {
        Rectangle on = render::padded(m.place).intersect(screen);
        if (on.isEmpty()) continue;
        auto same = std::find_if(refine_.moving.begin(), refine_.moving.end(),
                                 [&](const ShownMoving& s) { return s.shape == m.shape; });
        if (same == refine_.moving.end()) {
            refine_.moving.push_back({m.shape, m.shape->lifeWatch(), on});
        } else {
            same->place = same->place.unite(on);  // drawn in two areas
        }
    }
    pass.moving.clear();
}

bool Renderer::savePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    // The screen is opaque: write it without an alpha channel.
    cairo_surface_t* view = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(surface_), CAIRO_FORMAT_RGB24, width(), height(),
        cairo_image_surface_get_stride(surface_));
    cairo_status_t st = cairo_surface_write_to_png(view, path.c_str());
    cairo_surface_destroy(view);
    if (st != CAIRO_STATUS_SUCCESS) {
        trace("Renderer: cannot write " + path + " (" + cairo_status_to_string(st) + ")");
        return false;
    }
    return true;
}

uint32_t Renderer::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    uint32_t p = reinterpret_cast<const uint32_t*>(data + size_t(y) * cairo_image_surface_get_stride(surface_))[x];
    uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    auto ch = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}

} // namespace vimo
