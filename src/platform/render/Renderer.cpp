#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/render/Draw.h"

namespace vimo {

Renderer::Renderer(Stage& stage) : stage_(&stage), stageLife_(stage.lifeWatch()) { fitSurface(); }

Renderer::~Renderer() {
    if (surface_) cairo_surface_destroy(surface_);
}

int Renderer::width() const { return cairo_image_surface_get_width(surface_); }
int Renderer::height() const { return cairo_image_surface_get_height(surface_); }

void Renderer::fitSurface() {
    int w = std::max(1, stage_->screenWidth()), h = std::max(1, stage_->screenHeight());
    if (surface_ && width() == w && height() == h) return;
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Opaque black until the first frame.
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
}

bool Renderer::renderIfChanged() {
    if (rendered_ && displayVersion() == renderedVersion_ && !refinePending_) return false;
    if (stageLife_.expired()) return false;
    render();
    return true;
}

void Renderer::render() {
    if (stageLife_.expired()) return;
    fitSurface();
    uint64_t version = displayVersion();
    cairo_t* cr = cairo_create(surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    render::Pass& pass = render::currentPass();
    ++pass.serial;
    pass.allowApproximate = true;
    pass.approximated = 0;
    double s = stage_->screenScale();
    if (std::isfinite(s) && s > 0) {
        cairo_scale(cr, s, s);
        render::drawObject(cr, *stage_, render::Inherited{});
    }
    pass.allowApproximate = false;
    // Art drawn from borrowed rasters gets its exact ones on the next frame, changed or not.
    refinePending_ = pass.approximated > 0;
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS && !reportedError_) {
        reportedError_ = true;
        trace(std::string("Renderer: drawing failed: ") + cairo_status_to_string(cairo_status(cr)));
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    render::pruneTextCache();
    renderedVersion_ = version;
    rendered_ = true;
    ++frames_;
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
