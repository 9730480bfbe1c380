/*
 * Provides pixel memory and a software ARGB bitmap with views of it. Blocks under kOwnPagesFrom
 * bytes come from the heap and larger ones from mapped pages, so freePixels must get the same byte
 * count that allocatePixels got. BitmapData stores premultiplied pixels, converting on each write
 * and read, and every change bumps a revision and notifies each Bitmap registered as a viewer. A
 * Bitmap adds itself to its data's viewer list and removes itself on replacement and destruction.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/Log.h"
#include "platform/PixelPages.h"

namespace vimo {

void* allocatePixels(size_t bytes) {
    // The byte count alone chooses the path; freePixels repeats the same test to choose how to
    // release.
    if (bytes < kOwnPagesFrom) return ::operator new(bytes);
    void* data = mapPixels(bytes);
    if (!data) throw std::bad_alloc();  // as the heap would
    return data;
}

void freePixels(void* data, size_t bytes) noexcept {
    if (!data) return;
    if (bytes >= kOwnPagesFrom) {
        unmapPixels(data, bytes);
    } else {
        ::operator delete(data);
    }
}

namespace {
uint32_t premultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 255) return argb;
    // Rounds to nearest. With alpha 128, a channel of 255 becomes (255*128+127)/255 = 128. Opaque
    // pixels return unchanged.
    auto ch = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (ch((argb >> 16) & 0xFF) << 16) | (ch((argb >> 8) & 0xFF) << 8) | ch(argb & 0xFF);
}
uint32_t unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    // A fully transparent pixel reads back as 0, so its colour is lost.
    if (a == 255 || a == 0) return a == 0 ? 0 : p;
    // With alpha 128, a channel of 128 becomes (32640+64)/128 = 255; the min keeps any result at
    // or below 255.
    auto ch = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}
} // namespace

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor)
    : width_(std::max(0, width)), height_(std::max(0, height)), transparent_(transparent) {
    // Past what the renderer can address (32767 a side, 256 MB) the bitmap stays empty.
    constexpr int kMaxSide = 32767;
    constexpr int64_t kMaxPixels = int64_t(64) << 20;
    if (width_ > kMaxSide || height_ > kMaxSide || int64_t(width_) * height_ > kMaxPixels) {
        trace("BitmapData " + std::to_string(width) + " x " + std::to_string(height) + " is too large; it stays empty");
        // An oversized bitmap keeps its transparency flag but has no pixels, so every read returns
        // 0.
        width_ = height_ = 0;
    }
    // Opaque bitmaps force alpha 255, so premultiply leaves their colour as given.
    if (!transparent_) fillColor |= 0xFF000000;
    pixels_.assign(static_cast<size_t>(width_) * height_, premultiply(fillColor));
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (disposed_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return unpremultiply(pixels_[static_cast<size_t>(y) * width_ + x]);
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (disposed_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (!transparent_) argb |= 0xFF000000;
    pixels_[static_cast<size_t>(y) * width_ + x] = premultiply(argb);
    touched();
}

void BitmapData::fillRect(int x, int y, int w, int h, uint32_t argb) {
    if (disposed_) return;
    if (!transparent_) argb |= 0xFF000000;
    uint32_t p = premultiply(argb);
    // The edges are computed in 64 bits so x+w cannot overflow, then clipped to the bitmap.
    // Example: x=-5, w=10 on a width of 100 fills columns 0..4. A negative width or height fills
    // nothing.
    int yEnd = static_cast<int>(std::min<int64_t>(height_, int64_t(y) + h));
    int xEnd = static_cast<int>(std::min<int64_t>(width_, int64_t(x) + w));
    for (int yy = std::max(0, y); yy < yEnd; ++yy)
        for (int xx = std::max(0, x); xx < xEnd; ++xx)
            pixels_[static_cast<size_t>(yy) * width_ + xx] = p;
    touched();
}

void BitmapData::dispose() {
    disposed_ = true;
    pixels_.clear();
    // The memory is released, not just emptied; later reads return 0 and later writes are ignored.
    pixels_.shrink_to_fit();
    touched();
}

void BitmapData::touched() {
    ++revision_;
    for (Bitmap* b : viewers_) b->reportContentChange();
}

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, std::string pixelSnapping, bool smoothing)
    : pixelSnapping_(std::move(pixelSnapping)), smoothing_(smoothing) {
    setBitmapData(std::move(data));
}

Bitmap::~Bitmap() {
    // The destructor removes this Bitmap from the data's viewer list, so the data keeps no pointer
    // to it.
    if (data_) std::erase(data_->viewers_, this);
}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> d) {
    // Setting the same data again neither re-registers the Bitmap nor reports a change.
    if (d == data_) return;
    if (data_) std::erase(data_->viewers_, this);
    data_ = std::move(d);
    if (data_) data_->viewers_.push_back(this);
    reportContentChange();
}

Rectangle Bitmap::contentBounds() const {
    // A missing or disposed bitmap has empty bounds.
    if (!data_ || data_->disposed()) return {};
    return {0, 0, double(data_->width()), double(data_->height())};
}

} // namespace vimo
