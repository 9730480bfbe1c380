// Bitmaps on screen, and drawing display objects into BitmapData.
#include <cmath>

#include "platform/Bitmap.h"
#include "platform/Log.h"
#include "platform/render/Draw.h"
#include "platform/render/RunCaches.h"

namespace vimo {

namespace {

// The pixels are already premultiplied ARGB32 rows: wrap them, no copy.
cairo_surface_t* wrapPixels(const BitmapData& d, cairo_format_t format = CAIRO_FORMAT_ARGB32) {
    // cairo takes a non-const pointer, so the constness is cast away; the surface shares the
    // bitmap's own memory, and whatever is drawn through it changes the bitmap itself.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(d.data()));
    return cairo_image_surface_create_for_data(data, format, d.width(), d.height(), d.stride());
}

// A surface cairo refused would put every later drawing into its error state.
bool usableSurface(cairo_surface_t* s) {
    // On failure the surface is destroyed here, so a caller must not touch it after a false
    // answer.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return true;
    trace(std::string("Bitmap cannot be drawn: ") + cairo_status_to_string(cairo_surface_status(s)));
    cairo_surface_destroy(s);
    return false;
}

bool hasPixels(const BitmapData& d) { return !d.disposed() && d.width() > 0 && d.height() > 0; }

} // namespace

namespace render {

// Null, disposed or zero-sized pixel data draws nothing.
void drawBitmap(cairo_t* cr, const Bitmap& bitmap, const Inherited& paint) {
    const auto& d = bitmap.bitmapData();
    if (!d || !hasPixels(*d)) return;
    cairo_surface_t* s = wrapPixels(*d);
    if (!usableSurface(s)) return;
    // A bitmap drawn into its own pixels (bitmapData.draw of its own Bitmap) reads a copy.
    cairo_surface_t* target = cairo_get_target(cr);
    bool aliases = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
                   cairo_image_surface_get_data(target) == reinterpret_cast<const unsigned char*>(d->data());
    // tintedCopy answers either a new tinted surface or, when the cache refuses one, another
    // reference to `s`; either way destroying `s` next leaves exactly one reference to draw from.
    if (aliases || !paint.color.isIdentity()) {
        cairo_surface_t* copy = tintedCopy(cachesOf(paint).art, s, paint.color);
        cairo_surface_destroy(s);
        s = copy;
    }
    // Smoothed pixels shown at a scale take the cheap filter while they move.
    cairo_filter_t filter = CAIRO_FILTER_NEAREST;
    if (bitmap.smoothing()) {
        Matrix m = currentMatrix(cr);
        // Only a change of size, turn or skew counts; a translation alone keeps pixels one to one.
        // For example, a = 2 makes it scaled.
        bool scaled = std::fabs(m.a - 1) > 1e-9 || std::fabs(m.d - 1) > 1e-9 || m.b != 0 || m.c != 0;
        // Bilinear needs all three: the object is moving, a pass is given, and that pass allows
        // approximation; the pass is then told which content bounds were approximated.
        bool fast = scaled && paint.moving && paint.pass && paint.pass->allowApproximate;
        filter = fast ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD;
        if (fast) noteApproximated(cr, *paint.pass, bitmap.contentBounds());
    }
    // Saved and restored so the source surface and its filter do not carry over to later drawing
    // on `cr`.
    cairo_save(cr);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    if (paint.alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, paint.alpha);
    }
    cairo_restore(cr);
    // Drops this function's reference, whether to the wrapper or to the tinted copy.
    cairo_surface_destroy(s);
}

} // namespace render

// Draws straight into this bitmap's own pixels with default inherited paint; touched() follows so
// the change is noticed.
void BitmapData::draw(const DisplayObject& source) {
    if (!hasPixels(*this)) {
        trace("BitmapData.draw on an empty or disposed bitmap ignored");
        return;
    }
    cairo_surface_t* s = wrapPixels(*this);
    cairo_t* cr = cairo_create(s);
    render::drawContents(cr, source, render::Inherited{});
    // A failed draw is only logged: pixels may be partly drawn, and touched() is still called.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        trace(std::string("BitmapData.draw failed: ") + cairo_status_to_string(cairo_status(cr)));
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    touched();
}

bool BitmapData::savePng(const std::string& path) const {
    if (!hasPixels(*this)) {
        trace("BitmapData.savePng: no pixels to write to " + path);
        return false;
    }
    // An opaque bitmap is written as RGB24, so its alpha byte is ignored.
    cairo_surface_t* s = wrapPixels(*this, transparent_ ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24);
    cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
        trace("BitmapData.savePng: cannot write " + path + " (" + cairo_status_to_string(st) + ")");
        return false;
    }
    return true;
}

std::vector<uint8_t> BitmapData::encodePng() const {
    std::vector<uint8_t> out;
    if (!hasPixels(*this)) {
        trace("BitmapData.encodePng: no pixels");
        return out;
    }
    cairo_surface_t* s = wrapPixels(*this, transparent_ ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24);
    // The lambda captures nothing, so it converts to cairo's plain write function; the closure it
    // receives is `&out`.
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
        bytes->insert(bytes->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_status_t st = cairo_surface_write_to_png_stream(s, append, &out);
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
        trace(std::string("BitmapData.encodePng failed: ") + cairo_status_to_string(st));
        // A failed encode answers an empty vector, the same as a bitmap without pixels.
        out.clear();
    }
    return out;
}

} // namespace vimo
