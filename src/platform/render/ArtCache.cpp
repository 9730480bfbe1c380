#include "platform/render/ArtCache.h"

#include <sys/mman.h>

#include <algorithm>
#include <string>

#include "platform/Log.h"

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

void ArtCache::trim(size_t incoming) {
    std::erase_if(entries_, [](const std::weak_ptr<Entry>& w) { return w.expired(); });
    if (marker_) {
        // The stage tells what shows (what this frame drew elsewhere stays anyway).
        ++sweep_;
        marker_();
    }
    // First what is not shown, then, past three times the budget, what is.
    for (bool shown : {false, true}) {
        size_t limit = shown ? 3 * budget_ : budget_;
        while (bytes_ + incoming > limit) {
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

namespace {

const cairo_user_data_key_t kMapping{};

struct Mapping {
    void* data;
    size_t bytes;
};

void unmap(void* p) {
    auto* m = static_cast<Mapping*>(p);
    munmap(m->data, m->bytes);
    delete m;
}

} // namespace

cairo_surface_t* ArtCache::newSurface(int width, int height) {
    // Large pixels get pages of their own: given back to the system when the raster goes (the
    // heap would keep them), and clear without being written.
    constexpr size_t kOwnPagesFrom = size_t(64) << 10;
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    // Room is made before the pixels are: art that left the stage goes before its successor
    // comes, so the two never take memory at the same time.
    if (stride > 0 && height > 0) {
        size_t incoming = size_t(stride) * size_t(height);
        if (bytes_ + incoming > budget_) trim(incoming);
    }
    cairo_surface_t* s = nullptr;
    if (stride > 0 && height > 0 && size_t(stride) * size_t(height) >= kOwnPagesFrom) {
        size_t bytes = size_t(stride) * size_t(height);
        void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data != MAP_FAILED) {
            s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(data), CAIRO_FORMAT_ARGB32, width,
                                                    height, stride);
            auto* m = new Mapping{data, bytes};
            if (cairo_surface_set_user_data(s, &kMapping, m, unmap) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(s);
                unmap(m);
                s = nullptr;
            }
        }
    }
    if (!s) s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        trace("Art raster " + std::to_string(width) + " x " + std::to_string(height) + " refused: " +
              cairo_status_to_string(cairo_surface_status(s)));
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

} // namespace vimo::render
