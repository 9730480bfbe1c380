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

namespace vimo {

Renderer::Renderer(Stage& stage, Role role)
    : stage_(&stage), stageLife_(stage.lifeWatch()), rt_(&Runtime::current()), role_(role) {
    DisplayDamage& d = rt_->context().damage;
    runLife_ = d.life;
    // The newest screen renderer of a run gathers its damage; an older one draws whole frames.
    if (role_ == Role::Screen) {
        d.collector = this;
        // Art on the stage that a partial frame does not draw still shows: it goes last.
        render::ArtCache::instance().setShownMarker(this, [this] {
            if (!stageLife_.expired()) render::markArtOnStage(*stage_);
        });
    }
    fitSurface();
}

Renderer::~Renderer() {
    dropBackdrop();
    render::ArtCache::instance().clearShownMarker(this);
    if (DisplayDamage* d = reports(); d && d->collector == this) d->collector = nullptr;
    if (surface_) cairo_surface_destroy(surface_);
}

DisplayDamage* Renderer::reports() const {
    return runLife_.expired() || stageLife_.expired() ? nullptr : &rt_->context().damage;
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
    dropBackdrop();
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = render::newPixelSurface(w, h);
    // Opaque black until the first frame.
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    // The art kept between frames is sized by the screen: two screens' worth of pixels, as
    // rasters cover little more than what shows.
    constexpr size_t kMinArtBytes = size_t(6) << 20;
    render::ArtCache::instance().setBudget(std::max(kMinArtBytes, size_t(w) * size_t(h) * 4 * 2));
    return true;
}

bool Renderer::renderIfChanged() {
    DisplayDamage* d = reports();
    if (!d) return false;
    bool resized = fitSurface();
    uint64_t version = rt_->context().displayVersion;
    if (!collects()) {
        if (rendered_ && version == renderedVersion_ && !resized) return false;
        renderedVersion_ = version;
        draw({}, role_ == Role::Reference && d->shownFast);
        return true;
    }
    double scale = stage_->screenScale();
    bool whole = needsWhole_ || resized || d->everything || scale != drawnScale_;
    if (!whole && version == renderedVersion_ && refine_.empty() && refineBefore_.empty() && shownMoving_.empty() &&
        d->boxes.empty())
        return false;
    if (backdrop_ && !backdropHolds()) dropBackdrop();
    render::SplitDamage split;
    split.path = backdrop_ ? &cutPath_ : nullptr;
    split.largeArea = double(width()) * double(height()) / 64;
    std::vector<Rectangle> boxes = render::collectDamage(*stage_, scale, *d, whole, &split, partial_ && !whole);
    d->everything = false;
    renderedVersion_ = version;
    std::vector<render::PixelRect> areas, repairs;
    if (!whole) {
        if (split.broken || !partial_) dropBackdrop();
        boxes.insert(boxes.end(), refine_.begin(), refine_.end());
        boxes.insert(boxes.end(), refineBefore_.begin(), refineBefore_.end());
        split.before.insert(split.before.end(), refineBefore_.begin(), refineBefore_.end());
        // Moving art that moved on without changing a pixel stays; the rest is drawn again.
        std::erase_if(shownMoving_, [&](const ShownMoving& m) {
            if (!m.life.expired() && m.shape->drawnRecord().keptAt == d->generation) return false;
            boxes.push_back(m.place);
            if (m.before) split.before.push_back(m.place);
            return true;
        });
        areas = render::redrawAreas(*stage_, d->generation, boxes, width(), height());
        refine_.clear();
        refineBefore_.clear();
        if (areas.empty()) {
            // No change can be seen, yet the frame counts: what moved in it is drawn as moving
            // in it (by a reference renderer), and no longer after it.
            d->shownGeneration = d->generation++;
            return false;
        }
        if (!partial_) {
            areas.clear();
        } else if (backdrop_) {
            if (!split.before.empty()) repairs = render::redrawAreas(*stage_, d->generation, split.before, width(), height());
        } else {
            // The same object first to change much a few times, no other in between: cut
            // there. Frames in which nothing changes much do not count (moving art may keep
            // its pixels for a few frames).
            const void* at = split.firstLarge;
            if (at) {
                candidateFrames_ = at == candidate_ ? candidateFrames_ + 1 : 0;
                candidate_ = at;
            }
            constexpr int kSteadyFrames = 3;
            if (at && candidateFrames_ >= kSteadyFrames) repairs = cutAt(*split.firstLarge, areas, split.largeArea);
        }
    } else {
        dropBackdrop();
        shownMoving_.clear();
    }
    d->shownFast = !needsWhole_;
    needsWhole_ = false;
    drawnScale_ = scale;
    d->shownGeneration = d->generation++;
    draw(areas, d->shownFast, repairs);
    return true;
}

bool Renderer::backdropHolds() const {
    if (!backdrop_ || cutPath_.empty() || cutPath_.front() != stage_) return false;
    for (size_t i = 0; i < cutPath_.size(); ++i) {
        if (cutLife_[i].expired()) return false;
        if (i > 0 && cutPath_[i]->parent() != cutPath_[i - 1]) return false;
    }
    return true;
}

void Renderer::dropBackdrop() {
    if (backdrop_) cairo_surface_destroy(backdrop_);
    backdrop_ = nullptr;
    cutPath_.clear();
    cutLife_.clear();
    // What the backdrop held approximately shows on the screen: it is still drawn exactly.
    refine_.insert(refine_.end(), refineBefore_.begin(), refineBefore_.end());
    refineBefore_.clear();
    for (ShownMoving& m : shownMoving_) m.before = false;
    candidate_ = nullptr;
    candidateFrames_ = 0;
}

std::vector<render::PixelRect> Renderer::cutAt(const DisplayObject& at, const std::vector<render::PixelRect>& areas,
                                              double large) {
    std::vector<const DisplayObject*> path;
    for (const DisplayObject* o = &at; o; o = o->parent()) path.insert(path.begin(), o);
    if (path.size() < 2 || path.front() != stage_) return {};
    // A faded group draws its parts together: it cannot be cut.
    for (size_t i = 0; i + 1 < path.size(); ++i)
        if (path[i]->drawnRecord().grouped) return {};
    // The region: where the frames change much, with a margin, holding whole what a cut would
    // change. Small changes elsewhere are drawn the usual way.
    constexpr int kMargin = 32;
    std::vector<render::PixelRect> big;
    for (const auto& a : areas)
        if (double(a.area()) >= large) big.push_back(a);
    if (big.empty()) big = areas;
    render::PixelRect r = big.front();
    for (const auto& a : big) {
        int l = std::min(r.x, a.x), t = std::min(r.y, a.y);
        r = {l, t, std::max(r.right(), a.right()) - l, std::max(r.bottom(), a.bottom()) - t};
    }
    Rectangle grown{double(r.x - kMargin), double(r.y - kMargin), double(r.width + 2 * kMargin),
                    double(r.height + 2 * kMargin)};
    std::vector<render::PixelRect> region =
        render::redrawAreas(*stage_, rt_->context().damage.generation, {grown}, width(), height());
    if (region.size() != 1) return {};
    backdrop_ = render::ArtCache::instance().newSurface(width(), height());
    if (!backdrop_) return {};
    cutPath_ = std::move(path);
    for (const DisplayObject* o : cutPath_) cutLife_.push_back(o->lifeWatch());
    backdropRegion_ = region.front();
    return region;
}

void Renderer::render() {
    DisplayDamage* d = reports();
    if (!d) return;
    bool resized = fitSurface();
    dropBackdrop();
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
        refineBefore_.clear();
        shownMoving_.clear();
    }
    draw({}, role_ == Role::Reference && d->shownFast);
}

void Renderer::draw(const std::vector<render::PixelRect>& areas, bool approximate,
                    const std::vector<render::PixelRect>& repairs) {
    render::ArtCache::instance().beginFrame();
    render::Pass& pass = rt_->local<render::Pass>();
    ++pass.serial;
    pass.allowApproximate = approximate;
    pass.shownGeneration = rt_->context().damage.shownGeneration;
    pass.approximated.clear();
    pass.moving.clear();
    pass.remade.clear();
    pass.cut = nullptr;
    std::vector<render::PixelRect> whole{{0, 0, width(), height()}};
    // One pass per area, each clipped to its rectangle and skipping what lies outside it (only
    // the collecting renderer's records are up to date for that).
    std::vector<Rectangle> cull(1);
    pass.cull = !areas.empty() && collects() ? &cull : nullptr;
    double s = stage_->screenScale();
    bool drawable = std::isfinite(s) && s > 0;
    // Black, then the stage (or the part of it the pass asks for) over it.
    auto paintArea = [&](cairo_t* cr, const render::PixelRect& a, cairo_surface_t* under) {
        cull[0] = a.toRectangle();
        cairo_save(cr);
        cairo_rectangle(cr, a.x, a.y, a.width, a.height);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        if (under) {
            cairo_set_source_surface(cr, under, 0, 0);
        } else {
            cairo_set_source_rgb(cr, 0, 0, 0);
        }
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        render::Inherited root;
        root.pass = &pass;
        root.pathDepth = pass.cut ? 0 : -1;
        if (drawable) {
            cairo_scale(cr, s, s);
            render::drawObject(cr, *stage_, root);
        }
        cairo_restore(cr);
    };
    // What changed before the cut goes into the backdrop first.
    if (backdrop_ && !repairs.empty() && pass.cull) {
        pass.cut = &cutPath_;
        pass.beforeCut = true;
        cairo_t* bc = cairo_create(backdrop_);
        for (const render::PixelRect& a : repairs) paintArea(bc, a, nullptr);
        cairo_destroy(bc);
        cairo_surface_flush(backdrop_);
        pass.cut = nullptr;
        Rectangle screen{0, 0, double(width()), double(height())};
        for (const Rectangle& r : pass.approximated)
            if (Rectangle on = render::padded(r).intersect(screen); !on.isEmpty()) refineBefore_.push_back(on);
        pass.approximated.clear();
        noteMoving(true);
        // Art given a new raster there would show the old one's pixels elsewhere in it.
        if (!pass.remade.empty()) dropBackdrop();
    }
    cairo_t* cr = cairo_create(surface_);
    auto drawArea = [&](const render::PixelRect& a) {
        bool over = backdrop_ && pass.cull && a.x >= backdropRegion_.x && a.y >= backdropRegion_.y &&
                    a.right() <= backdropRegion_.right() && a.bottom() <= backdropRegion_.bottom();
        pass.cut = over ? &cutPath_ : nullptr;
        pass.beforeCut = false;
        size_t remade = pass.remade.size();
        paintArea(cr, a, over ? backdrop_ : nullptr);
        pass.cut = nullptr;
        // Art before the cut given a new raster: the backdrop holds the old one's pixels.
        if (!over && pass.remade.size() > remade) dropBackdrop();
    };
    std::vector<render::PixelRect> drawn = areas.empty() ? whole : areas;
    for (const render::PixelRect& a : drawn) drawArea(a);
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
        noteMoving(false);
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
    render::pruneTextCache();
    // Now and then, the art of screens that have left the stage lets go of its rasters.
    constexpr int kFramesPerSweep = 30;
    if (collects() && ++sinceSweep_ >= kFramesPerSweep) {
        sinceSweep_ = 0;
        render::releaseArtOffStage(*stage_);
    }
    lastDamage_ = std::move(drawn);
    rendered_ = true;
    ++frames_;
}

void Renderer::noteMoving(bool before) {
    render::Pass& pass = rt_->local<render::Pass>();
    Rectangle screen{0, 0, double(width()), double(height())};
    for (const render::Pass::MovingArt& m : pass.moving) {
        Rectangle on = render::padded(m.place).intersect(screen);
        if (on.isEmpty()) continue;
        auto same = std::find_if(shownMoving_.begin(), shownMoving_.end(),
                                 [&](const ShownMoving& s) { return s.shape == m.shape; });
        if (same == shownMoving_.end()) {
            shownMoving_.push_back({m.shape, m.shape->lifeWatch(), on, before});
        } else {
            // Drawn more than once in a frame (in the backdrop and over it, or in two areas).
            same->place = same->place.unite(on);
            same->before = same->before || before;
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
