// Tint arithmetic on colours and on premultiplied pixels.
#include <algorithm>

#include "platform/render/ArtCache.h"
#include "platform/render/Draw.h"

namespace vimo::render {

namespace {
double clamp255(double v) { return std::clamp(v, 0.0, 255.0); }
} // namespace

// Channels come from 0xRRGGBB, offsets are in 0..255 units, and each result is scaled to 0..1. For
// example, red 200 with multiplier 0.5 and offset 30 gives 130, so 130/255 ≈ 0.51.
Rgba transformColor(uint32_t rgb, double alpha, const ColorTransform& ct) {
    double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    double a = std::clamp(alpha, 0.0, 1.0) * 255.0;
    return {clamp255(r * ct.redMultiplier + ct.redOffset) / 255.0,
            clamp255(g * ct.greenMultiplier + ct.greenOffset) / 255.0,
            clamp255(b * ct.blueMultiplier + ct.blueOffset) / 255.0,
            clamp255(a * ct.alphaMultiplier + ct.alphaOffset) / 255.0};
}

// Edits premultiplied ARGB32 pixels in place: flushed before reading and marked dirty after, so
// cairo sees the change. Non-image surfaces, or ones without data, are left as they are.
void applyColorTransform(cairo_surface_t* image, const ColorTransform& ct) {
    if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return;
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    if (!data) return;
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const float rm = float(ct.redMultiplier), gm = float(ct.greenMultiplier), bm = float(ct.blueMultiplier);
    const float ro = float(ct.redOffset), go = float(ct.greenOffset), bo = float(ct.blueOffset);
    const float am = float(ct.alphaMultiplier), ao = float(ct.alphaOffset);
    const bool keepsAlpha = am == 1.0f && ao == 0.0f;  // no unpremultiply needed

    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            // A fully transparent pixel stays so unless a positive alpha offset can make it
            // visible.
            if (a == 0 && ao <= 0) continue;
            float fa = float(a);
            float pr = float((p >> 16) & 0xFF), pg = float((p >> 8) & 0xFF), pb = float(p & 0xFF);
            float na;
            if (keepsAlpha) {
                // Premultiplied: c' = c*m + o*a/255, kept within 0..a.
                na = fa;
                // Offsets are scaled by a/255 because the colour is premultiplied. For example, a
                // = 128 with offset 255 adds about 128, still capped at a.
                float k = fa / 255.0f;
                pr = std::clamp(pr * rm + ro * k, 0.0f, na);
                pg = std::clamp(pg * gm + go * k, 0.0f, na);
                pb = std::clamp(pb * bm + bo * k, 0.0f, na);
            } else {
                // Unpremultiplies by 255/a, transforms, then premultiplies by the new alpha. For
                // example, colour 64 at a = 128 is 127.5 straight; with alphaMultiplier 0.5, na =
                // 64, giving 127.5 × 0.251 ≈ 32. When a = 0, inv is 0, so the colour comes from
                // the offsets alone.
                na = std::clamp(fa * am + ao, 0.0f, 255.0f);
                if (na <= 0.0f) { row[x] = 0; continue; }
                float inv = a ? 255.0f / fa : 0.0f;
                float k = na / 255.0f;
                pr = std::clamp(pr * inv * rm + ro, 0.0f, 255.0f) * k;
                pg = std::clamp(pg * inv * gm + go, 0.0f, 255.0f) * k;
                pb = std::clamp(pb * inv * bm + bo, 0.0f, 255.0f) * k;
            }
            // Adding 0.5 rounds; every value has been clamped, so each fits its byte.
            row[x] = (uint32_t(na + 0.5f) << 24) | (uint32_t(pr + 0.5f) << 16) | (uint32_t(pg + 0.5f) << 8) |
                     uint32_t(pb + 0.5f);
        }
    }
    cairo_surface_mark_dirty(image);
}

namespace {

// The usual tint (equal multipliers, alpha untouched) is the tint colour painted ATOP the
// content: c*k + o*a/255 with colour o/(255*(1-k)) at alpha 1-k. Pixman does that fast.
struct AtopTint {
    bool colour = false;  // false: only the alpha multiplier is left
    double r = 0, g = 0, b = 0, a = 0;
    double alphaMultiplier = 1;
};

// Accepts only equal colour multipliers k in 0..1, no alpha offset, and a non-negative alpha
// multiplier. For example, k = 0.5 with red offset 64 gives colour 64/127.5 ≈ 0.502 at tint alpha
// 0.5. When k = 1, only zero offsets fit, leaving just the alpha step.
bool asAtop(const ColorTransform& ct, AtopTint& t) {
    double k = ct.redMultiplier;
    if (ct.greenMultiplier != k || ct.blueMultiplier != k || ct.alphaOffset != 0) return false;
    if (k < 0 || k > 1 || ct.alphaMultiplier < 0) return false;
    t.alphaMultiplier = std::min(1.0, ct.alphaMultiplier);
    double s = 1 - k;
    double o[3] = {ct.redOffset, ct.greenOffset, ct.blueOffset};
    if (s <= 0) return o[0] == 0 && o[1] == 0 && o[2] == 0;
    double c[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = o[i] / (255.0 * s);
        // An offset that needs a colour outside 0..1 cannot be painted ATOP; the caller then falls
        // back to per-pixel arithmetic.
        if (c[i] < 0 || c[i] > 1 + 1e-9) return false;
    }
    t.colour = true;
    t.r = std::min(1.0, c[0]);
    t.g = std::min(1.0, c[1]);
    t.b = std::min(1.0, c[2]);
    t.a = s;
    return true;
}

// The identity matrix makes the paint cover the whole target whatever the current transform. ATOP
// keeps the destination's alpha, and DEST_IN scales it by the multiplier.
void paintAtop(cairo_t* cr, const AtopTint& t) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    if (t.colour) {
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_set_source_rgba(cr, t.r, t.g, t.b, t.a);
        cairo_paint(cr);
    }
    if (t.alphaMultiplier < 1) {
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_rgba(cr, 0, 0, 0, t.alphaMultiplier);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

} // namespace

// The per-pixel path works on the group target (the pushed group, if any); unmapping writes the
// edited image back.
void tintTarget(cairo_t* cr, const ColorTransform& ct) {
    AtopTint t;
    if (asAtop(ct, t)) {
        paintAtop(cr, t);
        return;
    }
    cairo_surface_t* target = cairo_get_group_target(cr);
    cairo_surface_flush(target);
    cairo_surface_t* img = cairo_surface_map_to_image(target, nullptr);
    applyColorTransform(img, ct);
    cairo_surface_unmap_image(target, img);
}

// The caller owns the answer. When the cache refuses a surface, the answer is an untinted extra
// reference to `src`. The SOURCE operator copies the pixels exactly, alpha included.
cairo_surface_t* tintedCopy(ArtCache& cache, cairo_surface_t* src, const ColorTransform& ct) {
    int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    cairo_surface_t* dst = cache.newSurface(w, h);
    if (!dst) return cairo_surface_reference(src);
    cairo_t* cr = cairo_create(dst);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_paint(cr);
    AtopTint t;
    bool atop = asAtop(ct, t);
    if (atop) paintAtop(cr, t);
    // The context is destroyed before the per-pixel edit, so its drawing is finished when the
    // pixels are read.
    cairo_destroy(cr);
    cairo_surface_flush(dst);
    if (!atop) applyColorTransform(dst, ct);
    return dst;
}

} // namespace vimo::render
