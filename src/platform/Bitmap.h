#pragma once
// Pixel images. BitmapData stores premultiplied ARGB rows (the renderer's native layout).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DisplayObject.h"

namespace vimo {

class Bitmap;

// Large pixels take pages of their own (PixelPages.h), mapped in one go and given back when
// they go: a photo of the screen would otherwise fault its megabytes in page by page.
void* allocatePixels(size_t bytes);
void freePixels(void* data, size_t bytes) noexcept;

template <class T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(allocatePixels(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { freePixels(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PixelAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const PixelAllocator<U>&) const { return false; }
};

class BitmapData {
public:
    // fill is ARGB (0xAARRGGBB); an opaque bitmap ignores its alpha.
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    bool disposed() const { return disposed_; }

    // Unpremultiplied ARGB; 0 outside the image or after dispose.
    uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, uint32_t argb);
    void fillRect(int x, int y, int w, int h, uint32_t argb);

    // Draws `source` and its children into this bitmap in the source's own space: the
    // source's own position, scale and alpha are ignored; its children's transforms,
    // alpha, tint and visibility apply. Works on objects off the display list.
    void draw(const DisplayObject& source);
    // Frees the pixels; the object remains, empty.
    void dispose();

    uint32_t* data() { return pixels_.data(); }
    const uint32_t* data() const { return pixels_.data(); }
    int stride() const { return width_ * 4; }
    uint64_t revision() const { return revision_; }
    // The pixels changed: every Bitmap showing them reports it.
    void touched();

    // PNG export (answers false and logs on failure).
    bool savePng(const std::string& path) const;
    // The PNG file's bytes; empty (and logged) on failure.
    std::vector<uint8_t> encodePng() const;

private:
    int width_, height_;
    bool transparent_;
    bool disposed_ = false;
    std::vector<uint32_t, PixelAllocator<uint32_t>> pixels_;
    uint64_t revision_ = 0;
    friend class Bitmap;
    std::vector<Bitmap*> viewers_;  // Bitmaps that show these pixels (they sign off when they go)
};

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, std::string pixelSnapping = "auto",
                    bool smoothing = false);
    ~Bitmap() override;
    std::string className() const override { return "Bitmap"; }
    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> d);
    bool smoothing() const { return smoothing_; }
    Rectangle contentBounds() const override;

private:
    std::shared_ptr<BitmapData> data_;
    std::string pixelSnapping_;
    bool smoothing_;
};

} // namespace vimo
