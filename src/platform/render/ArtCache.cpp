#include "platform/render/ArtCache.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"
#include "platform/render/PixelMemory.h"

namespace vimo::render {

ArtCache& ArtCache::instance() {
    static ArtCache* cache = new ArtCache();  // outlives every art that enlists in it
    return *cache;
}

void ArtCache::enlist(const std::shared_ptr<Entry>& e) {
    std::erase_if(entries_, [](const std::weak_ptr<Entry>& w) { return w.expired(); });
    entries_.push_back(e);
}

void ArtCache::take(size_t bytes) {
    bytes_ += bytes;
    if (bytes_ > budget_) trim();
}

void ArtCache::setBudget(size_t bytes) {
    budget_ = bytes;
    if (bytes_ > budget_) trim();
}

void ArtCache::releaseUnmarked() {
    std::erase_if(entries_, [](const std::weak_ptr<Entry>& w) { return w.expired(); });
    for (const auto& w : entries_)
        if (auto e = w.lock(); e && e->shownMark != sweep_) e->dropAll(frameStart_);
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

void ArtCache::trim() {
    std::erase_if(entries_, [](const std::weak_ptr<Entry>& w) { return w.expired(); });
    if (marker_) {
        // The stage tells what shows (what this frame drew elsewhere stays anyway).
        ++sweep_;
        marker_();
    }
    // First what is not shown, then, past three times the budget, what is.
    for (bool shown : {false, true}) {
        size_t limit = shown ? 3 * budget_ : budget_;
        while (bytes_ > limit) {
            std::shared_ptr<Entry> oldest;
            uint64_t use = UINT64_MAX;
            for (const auto& w : entries_) {
                auto e = w.lock();
                if (!e || (e->shownMark == sweep_) != shown) continue;
                uint64_t u = e->oldestUse();
                if (u < use) use = u, oldest = std::move(e);
            }
            if (!oldest || use >= frameStart_ || oldest->dropOldest(frameStart_) == 0) break;
        }
    }
}

cairo_surface_t* ArtCache::newSurface(int width, int height) {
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
