// Surfaces and bitmaps whose pixels live in pages of their own: clear, drawn exactly as
// cairo's own, and their pages gone with them.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unistd.h>

#include "platform/Bitmap.h"
#include "platform/render/PixelMemory.h"

namespace vimo::render {
namespace {

void drawScene(cairo_surface_t* s) {
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, cairo_image_surface_get_height(s));
    cairo_pattern_add_color_stop_rgba(sky, 0, 0.36, 0.15, 0.63, 0.5);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.82, 0.35, 0.65);
    cairo_set_source(cr, sky);
    cairo_rectangle(cr, 3.5, 7.25, 300, 200);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    cairo_set_source_rgba(cr, 1, 0.82, 0.25, 0.7);
    cairo_arc(cr, 160, 120, 90, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
}

bool mapped(const void* p) {
    auto page = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(sysconf(_SC_PAGESIZE) - 1);
    return msync(reinterpret_cast<void*>(page), 1, MS_ASYNC) == 0 || errno != ENOMEM;
}

TEST(PixelMemory, SurfacesAreClearDrawLikeCairosOwnAndGiveTheirPagesBack) {
    struct Case {
        int w, h;
    };
    // Below the own-pages size, just over it, an odd width, and a screen.
    for (Case c : {Case{20, 20}, Case{128, 129}, Case{333, 251}, Case{640, 1136}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        cairo_surface_t* own = newPixelSurface(c.w, c.h);
        cairo_surface_t* plain = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.w, c.h);
        ASSERT_EQ(cairo_surface_status(own), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_image_surface_get_width(own), c.w);
        ASSERT_EQ(cairo_image_surface_get_height(own), c.h);
        int stride = cairo_image_surface_get_stride(own);
        ASSERT_EQ(stride, cairo_image_surface_get_stride(plain));
        size_t bytes = size_t(stride) * size_t(c.h);
        unsigned char* data = cairo_image_surface_get_data(own);
        for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(data[i], 0) << "byte " << i;
        drawScene(own);
        drawScene(plain);
        EXPECT_EQ(std::memcmp(data, cairo_image_surface_get_data(plain), bytes), 0);
        bool ownPages = bytes >= kOwnPagesFrom;
        EXPECT_TRUE(mapped(data));
        cairo_surface_destroy(own);
        cairo_surface_destroy(plain);
        if (ownPages) {
            EXPECT_FALSE(mapped(data));
        }
    }
}

TEST(PixelMemory, SizesCairoRefusesGiveASurfaceInError) {
    for (auto [w, h] : {std::pair{-1, 10}, std::pair{40000, 2}, std::pair{10, -5}}) {
        cairo_surface_t* s = newPixelSurface(w, h);
        EXPECT_NE(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << w << " x " << h;
        cairo_surface_destroy(s);
    }
}

// A bitmap's pixels come from the heap or from pages of their own by size: either way they
// hold their fill and their pixels, and large ones give their pages back on dispose.
TEST(PixelMemory, BitmapPixelsOfEverySizeHoldTheirFillAndGiveTheirPagesBack) {
    struct Case {
        int w, h;
    };
    // Heap, just over the own-pages size, and a photo of a screen (huge pages).
    for (Case c : {Case{30, 20}, Case{128, 129}, Case{800, 1500}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        BitmapData clear(c.w, c.h, true, 0);
        BitmapData filled(c.w, c.h, false, 0x336699);
        ASSERT_EQ(clear.width(), c.w);
        for (int y = 0; y < c.h; y += 7)
            for (int x = 0; x < c.w; x += 5) {
                ASSERT_EQ(clear.getPixel32(x, y), 0u);
                ASSERT_EQ(filled.getPixel32(x, y), 0xFF336699u);
            }
        EXPECT_EQ(filled.getPixel32(c.w - 1, c.h - 1), 0xFF336699u);
        clear.setPixel32(c.w - 1, c.h - 1, 0xFFFF0000);
        EXPECT_EQ(clear.getPixel32(c.w - 1, c.h - 1), 0xFFFF0000u);
        const uint32_t* data = clear.data();
        bool ownPages = size_t(clear.stride()) * size_t(c.h) >= kOwnPagesFrom;
        clear.dispose();
        EXPECT_EQ(clear.getPixel32(0, 0), 0u);
        if (ownPages) {
            EXPECT_FALSE(mapped(data));
        }
    }
}

} // namespace
} // namespace vimo::render
