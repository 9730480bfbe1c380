#include "platform/render/ArtCache.h"

#include <algorithm>
#include <string>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/render/PixelMemory.h"

namespace vimo::render {

double ArtCache::now() const { return clock_ ? clock_->now() : 0; }

void ArtCache::enlist(const std::shared_ptr<Entry>& e) {
    std::erase_if(entries_, [](const std::weak_ptr<Entry>& w) { return w.expired(); });
    e->owner = Ref(*this);
    entries_.push_back(e);
}

namespace {
// Shown art's parts unused this long beside a newer one were made for a scale or a place it
// has left; a second is long past any two frames that draw them both.
constexpr double kSupersededAfter = 1.0;
} // namespace

void ArtCache::beginFrame() {
    frameStart_ = uses_ + 1;
    double now = this->now();
    // The run's clock set back (a test does): frames begun later than now are not recent.
    while (!recentFrames_.empty() && now < recentFrames_.back().time) recentFrames_.pop_back();
    recentFrames_.push_back({now, frameStart_});
    while (recentFrames_.size() > 1 && recentFrames_[1].time <= now - kSupersededAfter) recentFrames_.pop_front();
}

uint64_t ArtCache::usedBefore(double seconds) const {
    double then = now() - seconds;
    uint64_t use = 0;
    for (const FrameStart& f : recentFrames_) {
        if (f.time > then) break;
        use = f.use;
    }
    return use;
}

void ArtCache::take(size_t bytes) {
    bytes_ += bytes;
    if (bytes_ > budget_) trim(0, kSupersededAfter);
}

void ArtCache::setBudget(size_t bytes) {
    budget_ = bytes;
    if (bytes_ > budget_) trim(0, kSupersededAfter);
}

void ArtCache::releaseUnmarked() {
    std::erase_if(entries_, [](const std::weak_ptr<Entry>& w) { return w.expired(); });
    for (const auto& w : entries_)
        if (auto e = w.lock(); e && e->shownMark != sweep_ && !e->expected) e->dropAll(frameStart_);
}

void ArtCache::setShownMarker(const void* owner, std::function<void()> marker) {
    markerOwner_ = owner;
    marker_ = std::move(marker);
}

void ArtCache::clearShownMarker(const void* owner) {
    if (markerOwner_ != owner) return;
    markerOwner_ = nullptr;
    marker_ = nullptr;
}

bool ArtCache::roomAhead(size_t bytes, double keepSeconds) {
    if (bytes_ + bytes > budget_) trim(bytes, keepSeconds, true);
    return bytes_ + bytes <= budget_;
}

bool ArtCache::roomSoon(size_t bytes, double keepSeconds) {
    if (bytes_ + bytes > budget_) trim(bytes, keepSeconds, true);
    return bytes_ + bytes <= budget_ + budget_ / 2;
}

void ArtCache::trim(size_t incoming, double keepSeconds, bool ahead) {
    std::erase_if(entries_, [](const std::weak_ptr<Entry>& w) { return w.expired(); });
    if (marker_) {
        // The stage tells what shows (what this frame drew elsewhere stays anyway).
        ++sweep_;
        marker_();
    }
    // Lets the least recently used part that `use` answers for go until the bytes fit `limit`,
    // none used from `keepFrom` on.
    auto dropUntil = [&](size_t limit, uint64_t keepFrom, auto use, auto drop) {
        while (bytes_ + incoming > limit) {
            std::shared_ptr<Entry> oldest;
            uint64_t first = UINT64_MAX;
            for (const auto& w : entries_) {
                auto e = w.lock();
                if (!e) continue;
                uint64_t u = use(*e);
                if (u < first) first = u, oldest = std::move(e);
            }
            if (!oldest || first >= keepFrom || drop(*oldest) == 0) return;
        }
    };
    auto shown = [this](const Entry& e) { return e.shownMark == sweep_ || e.expected; };
    auto oldestPart = [this](Entry& e) { return e.dropOldest(frameStart_); };
    dropUntil(budget_, frameStart_, [&](const Entry& e) { return shown(e) ? UINT64_MAX : e.oldestUse(); },
              oldestPart);
    uint64_t old = std::min(frameStart_, usedBefore(kSupersededAfter));
    dropUntil(budget_, old, [&](const Entry& e) { return shown(e) && !e.expected ? e.oldestSupersededUse() : UINT64_MAX; },
              [old](Entry& e) { return e.dropSuperseded(old); });
    auto shownUse = [&](const Entry& e) { return shown(e) && !e.expected ? e.oldestUse() : UINT64_MAX; };
    dropUntil(budget_, std::min(frameStart_, usedBefore(keepSeconds)), shownUse, oldestPart);
    // What was drawn more recently goes only past half the budget again (a frame may show more
    // than the budget holds, and art changing its scale shows two rasters for a while); never
    // for art made ahead.
    if (ahead) return;
    dropUntil(budget_ + budget_ / 2, frameStart_, shownUse, oldestPart);
    dropUntil(budget_ + budget_ / 2, frameStart_, [](const Entry& e) { return e.expected ? e.oldestUse() : UINT64_MAX; },
              oldestPart);
}

cairo_surface_t* ArtCache::newSurface(int width, int height) {
    // Room is made before the pixels are: art that left the stage goes before its successor
    // comes, so the two never take memory at the same time.
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride > 0 && height > 0) {
        size_t incoming = size_t(stride) * size_t(height);
        if (bytes_ + incoming > budget_) trim(incoming, kSupersededAfter);
    }
    cairo_surface_t* s = newPixelSurface(width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        trace("Art raster " + std::to_string(width) + " x " + std::to_string(height) + " refused: " +
              cairo_status_to_string(cairo_surface_status(s)));
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

} // namespace vimo::render
