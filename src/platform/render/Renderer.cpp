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
    ahead_.markExpected(caches_->art);
}

void Renderer::expect(std::shared_ptr<const DisplayObject> object, std::weak_ptr<const DisplayObject> parent) {
    ahead_.expect(std::move(object), std::move(parent));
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
    // The art kept between frames: 8 MiB and two and three quarter screens' worth of pixels
    // (16 MiB on the phone, 52 MiB on the wide tablet). That holds a screen's rasters (they
    // cover little more than what shows), the cover of a screen change and the next screen's
    // art made under it; with the screen and the rest of the game, a phone session stays
    // within 60 MiB.
    constexpr size_t kFixedArtBytes = size_t(8) << 20;
    caches_->art.setBudget(kFixedArtBytes + size_t(w) * size_t(h) * 4 * 11 / 4);
    return true;
}

bool Renderer::renderIfChanged() {
    DisplayDamage* d = reports();
    if (!d) return false;
    bool resized = fitSurface();
    if (collects()) {
        // What is about to show gets its rasters now, on a helper thread.
        constexpr double kPrepareMs = 2;
        const DisplayObject* cover = screenCover_.life.expired() ? nullptr : screenCover_.object;
        ahead_.prepare(*caches_, *stage_, cover, stage_->screenScale(), width(), height(), rt_->frameCount(), kPrepareMs);
    }
    uint64_t version = rt_->context().displayVersion;
    if (!collects()) {
        if (rendered_ && version == renderedVersion_ && !resized) return false;
        renderedVersion_ = version;
        draw({}, role_ == Role::Reference && d->shownFast);
        return true;
    }
    double scale = stage_->screenScale();
    bool whole = needsWhole_ || resized || d->everything || scale != drawnScale_;
    if (!whole && version == renderedVersion_ && refine_.empty() && shownMoving_.empty() && d->boxes.empty())
        return false;
    std::vector<Rectangle> boxes = render::collectDamage(*stage_, scale, *d, whole, partial_ && !whole);
    d->everything = false;
    renderedVersion_ = version;
    std::vector<render::PixelRect> areas;
    if (!whole) {
        boxes.insert(boxes.end(), refine_.begin(), refine_.end());
        // Moving art that moved on without changing a pixel stays; the rest is drawn again.
        std::erase_if(shownMoving_, [&](const ShownMoving& m) {
            if (!m.life.expired() && m.shape->drawnRecord().keptAt == d->generation) return false;
            boxes.push_back(m.place);
            return true;
        });
        areas = render::redrawAreas(*stage_, d->generation, boxes, width(), height());
        refine_.clear();
        if (areas.empty()) {
            // No change can be seen, yet the frame counts: what moved in it is drawn as moving
            // in it (by a reference renderer), and no longer after it.
            d->shownGeneration = d->generation++;
            return false;
        }
        if (!partial_) areas.clear();
    } else {
        shownMoving_.clear();
    }
    d->shownFast = !needsWhole_;
    needsWhole_ = false;
    drawnScale_ = scale;
    d->shownGeneration = d->generation++;
    draw(areas, d->shownFast);
    return true;
}

void Renderer::render() {
    DisplayDamage* d = reports();
    if (!d) return;
    bool resized = fitSurface();
    renderedVersion_ = rt_->context().displayVersion;
    if (collects()) {
        double scale = stage_->screenScale();
        bool whole = needsWhole_ || resized || d->everything || scale != drawnScale_;
        render::collectDamage(*stage_, scale, *d, whole);
        d->everything = false;
        needsWhole_ = false;
        drawnScale_ = scale;
        d->shownGeneration = d->generation++;
        d->shownFast = false;
        refine_.clear();
        shownMoving_.clear();
    }
    draw({}, role_ == Role::Reference && d->shownFast);
}

void Renderer::draw(const std::vector<render::PixelRect>& areas, bool approximate) {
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
    std::vector<render::PixelRect> whole{{0, 0, width(), height()}};
    // One pass per area, each clipped to its rectangle and skipping what lies outside it (only
    // the collecting renderer's records are up to date for that).
    std::vector<Rectangle> cull(1);
    pass.cull = !areas.empty() && collects() ? &cull : nullptr;
    double s = stage_->screenScale();
    bool drawable = std::isfinite(s) && s > 0;
    cairo_t* cr = cairo_create(surface_);
    // What lies under an opaque cover (the cover of a screen change, a screen's background) is
    // not drawn: areas draw from the last cover of the whole screen on, or of a large area.
    const double largeArea = double(width()) * double(height()) / 32;
    const DisplayObject* screenCover =
        role_ == Role::Screen && drawable ? render::coverOf(*stage_, s, whole[0].toRectangle(), pass.shownGeneration)
                                          : nullptr;
    screenCover_ = {screenCover, screenCover ? screenCover->lifeWatch() : std::weak_ptr<char>()};
    // Black, then the stage (the part of it in the area) over it.
    auto paintArea = [&](const render::PixelRect& a) {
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
            cairo_scale(cr, s, s);
            render::drawObject(cr, *stage_, root);
        }
        cairo_restore(cr);
    };
    auto drawArea = [&](const render::PixelRect& a) {
        cull[0] = a.toRectangle();
        pass.cover = screenCover;
        if (!screenCover && role_ == Role::Screen && drawable && double(a.area()) >= largeArea)
            pass.cover = render::coverOf(*stage_, s, cull[0], pass.shownGeneration);
        paintArea(a);
        if (pass.cover) {
            // The cover was not drawn after all: all of the area is.
            pass.cover = nullptr;
            paintArea(a);
        }
    };
    std::vector<render::PixelRect> drawn = areas.empty() ? whole : areas;
    for (const render::PixelRect& a : drawn) drawArea(a);
    // Art read for the first time in this frame tells only now whether it covers the screen.
    if (!screenCover && areas.empty() && role_ == Role::Screen && drawable) {
        if (const DisplayObject* c = render::coverOf(*stage_, s, whole[0].toRectangle(), pass.shownGeneration))
            screenCover_ = {c, c->lifeWatch()};
    }
    // Art given a new raster while only part of the screen was drawn shows the old one's pixels
    // elsewhere: its whole place is drawn again now (a few times at most, as rasters settle).
    for (int round = 0; round < 3 && pass.cull && !pass.remade.empty(); ++round) {
        std::vector<Rectangle> boxes;
        for (const Rectangle& r : pass.remade) boxes.push_back(render::padded(r));
        pass.remade.clear();
        for (const render::PixelRect& a : render::redrawAreas(*stage_, pass.shownGeneration, boxes, width(), height())) {
            drawArea(a);
            drawn.push_back(a);
        }
    }
    pass.remade.clear();
    if (collects()) {
        Rectangle screen{0, 0, double(width()), double(height())};
        for (const Rectangle& r : pass.approximated)
            if (Rectangle on = render::padded(r).intersect(screen); !on.isEmpty()) refine_.push_back(on);
        noteMoving();
    }
    pass.allowApproximate = false;
    pass.cull = nullptr;
    pass.approximated.clear();
    pass.moving.clear();
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS && !reportedError_) {
        reportedError_ = true;
        trace(std::string("Renderer: drawing failed: ") + cairo_status_to_string(cairo_status(cr)));
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    caches_->text.prune();
    // A faded group of the screen's size comes from the heap, which keeps its pages once it
    // is freed: when the frames that drew such groups (a fade) are over, they go back.
    bool bigGroups = render::takeGroupPixels() >= double(width()) * double(height()) / 4;
    if (drewBigGroups_ && !bigGroups) System::releaseFreeHeap(0);
    drewBigGroups_ = bigGroups;
    // Now and then, the art of screens that have left the stage lets go of its rasters.
    constexpr int kFramesPerSweep = 30;
    if (collects() && ++sinceSweep_ >= kFramesPerSweep) {
        sinceSweep_ = 0;
        caches_->art.beginSweep();
        markShown();
        caches_->art.releaseUnmarked();
        System::releaseFreeHeap(size_t(4) << 20);
    }
    lastDamage_ = std::move(drawn);
    rendered_ = true;
    ++frames_;
}

void Renderer::noteMoving() {
    render::Pass& pass = rt_->local<render::Pass>();
    Rectangle screen{0, 0, double(width()), double(height())};
    for (const render::Pass::MovingArt& m : pass.moving) {
        Rectangle on = render::padded(m.place).intersect(screen);
        if (on.isEmpty()) continue;
        auto same = std::find_if(shownMoving_.begin(), shownMoving_.end(),
                                 [&](const ShownMoving& s) { return s.shape == m.shape; });
        if (same == shownMoving_.end()) {
            shownMoving_.push_back({m.shape, m.shape->lifeWatch(), on});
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
