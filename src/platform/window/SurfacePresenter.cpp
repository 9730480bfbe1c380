// The window's own pixels, painted by cairo and sent a rectangle at a time.
#include <SDL.h>

#include "platform/window/FramePainter.h"
#include "platform/window/Presenter.h"

namespace vimo {
namespace {

class SurfacePresenter : public Presenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
    ~SurfacePresenter() override { release(); }

    bool pixelSize(int& w, int& h) override {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return false;
        w = s->w;
        h = s->h;
        return true;
    }

    long long show(cairo_surface_t* frame, const WindowLayout& layout,
                   const std::vector<render::PixelRect>* damage) override {
        // The surface is made anew when the window changes size; the old one is gone then.
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return -1;
        if (s != surface_ || s->pixels != pixels_ || s->w != w_ || s->h != h_ || s->pitch != pitch_) {
            if (!wrap(s)) return -1;
            damage = nullptr;
        }
        std::vector<render::PixelRect> areas = painter_.paint(frame, target_, layout, damage);
        if (areas.empty()) return 0;
        std::vector<SDL_Rect> rects;
        long long pixels = 0;
        for (const render::PixelRect& a : areas) {
            rects.push_back({a.x, a.y, a.width, a.height});
            pixels += a.area();
        }
        if (staging_) {
            // The window's format is not one cairo paints: converted on the way.
            for (SDL_Rect& r : rects) {
                SDL_Rect to = r;
                SDL_BlitSurface(staging_, &r, s, &to);
            }
        }
        if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) != 0) return -1;
        return pixels;
    }

private:
    bool wrap(SDL_Surface* s) {
        release();
        surface_ = s;
        pixels_ = s->pixels;
        w_ = s->w;
        h_ = s->h;
        pitch_ = s->pitch;
        Uint32 format = s->format->format;
        if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
            // Painted in place: the same byte order as cairo's.
            cairo_format_t f = format == SDL_PIXELFORMAT_RGB888 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
            target_ = cairo_image_surface_create_for_data(static_cast<unsigned char*>(s->pixels), f, s->w, s->h, s->pitch);
            if (cairo_surface_status(target_) == CAIRO_STATUS_SUCCESS) return true;
            cairo_surface_destroy(target_);
        }
        target_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s->w, s->h);
        if (cairo_surface_status(target_) != CAIRO_STATUS_SUCCESS) {
            release();
            return false;
        }
        staging_ = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(target_), s->w, s->h, 32,
                                                      cairo_image_surface_get_stride(target_), SDL_PIXELFORMAT_RGB888);
        if (staging_) SDL_SetSurfaceBlendMode(staging_, SDL_BLENDMODE_NONE);
        else release();
        return staging_ != nullptr;
    }

    void release() {
        if (staging_) SDL_FreeSurface(staging_);
        staging_ = nullptr;
        if (target_) cairo_surface_destroy(target_);
        target_ = nullptr;
        surface_ = nullptr;
        pixels_ = nullptr;
    }

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the window's, as last seen
    void* pixels_ = nullptr;
    int w_ = 0, h_ = 0, pitch_ = 0;
    cairo_surface_t* target_ = nullptr;  // the window's pixels, or a picture to convert from
    SDL_Surface* staging_ = nullptr;     // that picture for SDL's converting blit
    FramePainter painter_;
};

} // namespace

std::unique_ptr<Presenter> openSurfacePresenter(SDL_Window* window, std::string& error) {
    if (!SDL_GetWindowSurface(window)) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SurfacePresenter>(window);
}

} // namespace vimo
