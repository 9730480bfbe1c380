#include "platform/window/SdlWindow.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/render/Renderer.h"

namespace vimo {

SdlWindow::SdlWindow(Runtime& rt, Renderer& renderer, WindowOptions opts)
    : rt_(rt), renderer_(renderer), opts_(std::move(opts)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    // One finger is the mouse: SDL's synthetic mouse events from touches are ignored below.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    int w = rt_.stage().screenWidth(), h = rt_.stage().screenHeight();
    double zoom = opts_.zoom;
    if (zoom <= 0) {
        SDL_Rect usable{0, 0, 1280, 800};
        SDL_GetDisplayUsableBounds(0, &usable);
        zoom = std::min(1.0, std::min((usable.w - 40) / double(w), (usable.h - 60) / double(h)));
        if (zoom <= 0) zoom = 0.5;
    }
    window_ = SDL_CreateWindow(opts_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, int(std::lround(w * zoom))), std::max(1, int(std::lround(h * zoom))),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = std::string("SDL window: ") + SDL_GetError();
        return;
    }
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        error_ = std::string("SDL renderer: ") + SDL_GetError();
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RenderSetLogicalSize(sdlRenderer_, w, h);  // keeps the aspect on resize
    // Updated from the renderer's picture, never locked: no second copy of the frame on our side.
    texture_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
}

SdlWindow::~SdlWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::present(bool force) {
    // Nothing changed, nothing to upload: an idle screen costs almost nothing. A frame that
    // changed uploads only the rectangles it redrew.
    bool drew = renderer_.renderIfChanged();
    if (!drew && !force) return;
    int tw = 0, th = 0;
    if (texture_) SDL_QueryTexture(texture_, nullptr, nullptr, &tw, &th);
    if (tw != renderer_.width() || th != renderer_.height()) {
        // The screen changed size: a texture of the new size takes the whole picture.
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     renderer_.width(), renderer_.height());
        if (!texture_) return;
        SDL_RenderSetLogicalSize(sdlRenderer_, renderer_.width(), renderer_.height());
        drew = false;
    }
    cairo_surface_t* surf = renderer_.surface();
    const unsigned char* pixels = cairo_image_surface_get_data(surf);
    int stride = cairo_image_surface_get_stride(surf);
    std::vector<render::PixelRect> whole{{0, 0, renderer_.width(), renderer_.height()}};
    for (const render::PixelRect& r : drew ? renderer_.lastDamage() : whole) {
        SDL_Rect area{r.x, r.y, r.width, r.height};
        SDL_UpdateTexture(texture_, &area, pixels + size_t(r.y) * stride + size_t(r.x) * 4, stride);
    }
    SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
    SDL_RenderClear(sdlRenderer_);
    SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(sdlRenderer_);
}

void SdlWindow::toStage(double winX, double winY, double& sx, double& sy) const {
    // Window logical coordinates are device-screen pixels (SDL applies the logical size).
    Point p = rt_.stage().screenToStage({winX, winY});
    sx = p.x;
    sy = p.y;
}

namespace {
// The platform's key codes: Escape, Enter and Space, letters as upper-case ASCII, digits.
unsigned keyCodeOf(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_ESCAPE: return Keyboard::ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Keyboard::ENTER;
    case SDLK_SPACE: return Keyboard::SPACE;
    default: break;
    }
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<unsigned>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<unsigned>(sym);
    return 0;
}
} // namespace

bool SdlWindow::handleEvents(double waitMs) {
    SDL_Event ev;
    bool any = false;
    int wait = static_cast<int>(std::max(0.0, waitMs));
    while (wait > 0 ? SDL_WaitEventTimeout(&ev, wait) : SDL_PollEvent(&ev)) {
        wait = 0;
        any = true;
        double x = 0, y = 0;
        int sw = rt_.stage().screenWidth(), sh = rt_.stage().screenHeight();
        switch (ev.type) {
        case SDL_QUIT:
            rt_.exiting();
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_SHOWN) {
                if (!focused_) { focused_ = true; rt_.activate(); }
            } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_HIDDEN ||
                       ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                if (mouseDown_ || touchFinger_ >= 0) {
                    // A press that loses its window gets no release from the system: end it here.
                    Point p = rt_.pointerStagePosition();
                    mouseDown_ = false;
                    touchFinger_ = -1;
                    rt_.pointerUp(p.x, p.y);
                }
                if (focused_) { focused_ = false; rt_.deactivate(); }
            } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                present(true);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            toStage(ev.button.x, ev.button.y, x, y);
            mouseDown_ = true;
            rt_.pointerDown(x, y);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            toStage(ev.motion.x, ev.motion.y, x, y);
            rt_.pointerMove(x, y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            toStage(ev.button.x, ev.button.y, x, y);
            mouseDown_ = false;
            rt_.pointerUp(x, y);
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            toStage(mx, my, x, y);
            rt_.wheel(x, y, ev.wheel.y * 3);
            break;
        }
        case SDL_KEYDOWN:
            if (ev.key.repeat) break;
            if (unsigned code = keyCodeOf(ev.key.keysym.sym)) rt_.keyDown(code);
            break;
        case SDL_FINGERDOWN:
            if (touchFinger_ >= 0) break;  // one finger
            touchFinger_ = ev.tfinger.fingerId;
            toStage(ev.tfinger.x * sw, ev.tfinger.y * sh, x, y);
            rt_.pointerDown(x, y);
            break;
        case SDL_FINGERMOTION:
            if (ev.tfinger.fingerId != touchFinger_) break;
            toStage(ev.tfinger.x * sw, ev.tfinger.y * sh, x, y);
            rt_.pointerMove(x, y);
            break;
        case SDL_FINGERUP:
            if (ev.tfinger.fingerId != touchFinger_) break;
            touchFinger_ = -1;
            toStage(ev.tfinger.x * sw, ev.tfinger.y * sh, x, y);
            rt_.pointerUp(x, y);
            break;
        default:
            break;
        }
        if (quit_) break;
    }
    return any;
}

int SdlWindow::run() {
    if (!ok()) return 1;
    const double frameMs = 1000.0 / rt_.frameRate();
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double owed = 0;
    present(true);
    while (!quit_) {
        Uint64 nowCount = SDL_GetPerformanceCounter();
        owed += double(nowCount - last) * 1000.0 / double(freq);
        last = nowCount;
        // Catch up at most a few frames after a stall instead of fast-forwarding the game.
        owed = std::min(owed, frameMs * 4);
        bool ticked = false;
        while (owed >= frameMs) {
            rt_.tick();
            owed -= frameMs;
            ticked = true;
        }
        if (ticked) present();
        handleEvents(frameMs - owed);  // sleeps until the next frame unless input arrives
    }
    return 0;
}

} // namespace vimo
