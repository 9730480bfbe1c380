/*
 * Makes ARGB32 image surfaces. Those of at least kOwnPagesFrom bytes go in memory from mapPixels,
 * and its release is tied to the surface's destruction through cairo user data. Smaller or invalid
 * sizes, and any failure on the way, fall back to cairo's own allocation.
 */
#include "platform/render/PixelMemory.h"

#include "platform/PixelPages.h"

namespace vimo::render {
namespace {

// Only its address matters: it names the user-data slot.
const cairo_user_data_key_t kMapping{};

struct Mapping {
    void* data;
    size_t bytes;
};

// Cairo calls this when the surface is destroyed; it releases the pages and then the record.
void unmap(void* p) {
    auto* m = static_cast<Mapping*>(p);
    unmapPixels(m->data, m->bytes);
    delete m;
}

} // namespace

cairo_surface_t* newPixelSurface(int width, int height) {
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0 || height <= 0 || size_t(stride) * size_t(height) < kOwnPagesFrom)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    size_t bytes = size_t(stride) * size_t(height);
    void* data = mapPixels(bytes);
    if (!data) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(data), CAIRO_FORMAT_ARGB32, width, height, stride);
    auto* m = new Mapping{data, bytes};
    // On failure the surface is destroyed before the pages it points into are released.
    if (cairo_surface_set_user_data(s, &kMapping, m, unmap) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        unmap(m);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    return s;
}

} // namespace vimo::render
