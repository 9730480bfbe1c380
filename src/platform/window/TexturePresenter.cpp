// The fallback: an SDL renderer holding the frame in a texture of the screen's size, drawn
// scaled into the window's view with the bars cleared black.
#include <SDL.h>

#include "platform/window/Presenter.h"

namespace vimo {
namespace {

// Owns the SDL renderer and one texture of the frame's size. The texture is remade whenever the
// frame's size changes.
class TexturePresenter : public Presenter {
public:
    explicit TexturePresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TexturePresenter() override {
        if (texture_) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    bool pixelSize(int& w, int& h) override { return SDL_GetRendererOutputSize(renderer_, &w, &h) == 0; }

    long long show(cairo_surface_t* frame, const WindowLayout& layout,
                   const std::vector<render::PixelRect>* damage) override {
        int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
        if (!texture_ || w != textureW_ || h != textureH_) {
            // A texture of the screen's size; updated from the renderer's picture, never locked.
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
            if (!texture_) return -1;
            textureW_ = w;
            textureH_ = h;
            // A new texture holds nothing of the frame yet, so the damage list is dropped and the
            // whole frame is uploaded.
            damage = nullptr;
        }
        // Makes cairo's pending drawing land in the pixel data before it is read.
        cairo_surface_flush(frame);
        const unsigned char* pixels = cairo_image_surface_get_data(frame);
        int stride = cairo_image_surface_get_stride(frame);
        std::vector<render::PixelRect> whole{{0, 0, w, h}};
        long long uploaded = 0;
        // Damage is in screen pixels, the texture's own coordinates. Each upload starts at its
        // rectangle's first byte at 4 bytes per pixel: (10, 2) with stride 1280 starts 2*1280 + 40
        // = 2600 bytes in.
        for (const render::PixelRect& r : damage ? *damage : whole) {
            SDL_Rect area{r.x, r.y, r.width, r.height};
            SDL_UpdateTexture(texture_, &area, pixels + size_t(r.y) * stride + size_t(r.x) * 4, stride);
            uploaded += r.area();
        }
        const render::PixelRect& v = layout.view();
        SDL_Rect view{v.x, v.y, v.width, v.height};
        // Clearing the whole target each time paints the bars black. The texture is then scaled
        // into the view only.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &view);
        SDL_RenderPresent(renderer_);
        // The count is in screen pixels uploaded, not window pixels drawn.
        return uploaded;
    }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
};

} // namespace

std::unique_ptr<Presenter> openTexturePresenter(SDL_Window* window, std::string& error) {
    // Tries an accelerated renderer with vsync first, then settles for the software one.
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = std::string("SDL renderer: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads this hint when a texture is created, so it applies to the texture that show makes
    // later.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    return std::make_unique<TexturePresenter>(r);
}

} // namespace vimo
