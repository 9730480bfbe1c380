/*
 * Opens an SDL window sized to the stage, runs the game's fixed-rate loop and turns SDL events
 * into the runtime's pointer, key, focus and quit calls. The constructor records a failure in
 * error_ instead of throwing, and run() answers 1 when ok() is false. On each frame, present()
 * asks the renderer to redraw only if something changed and refreshes the WindowLayout from the
 * presenter's pixel size and the window's point size. It then passes the renderer's damage to the
 * Presenter, or null for a whole frame.
 */
#include "platform/window/SdlWindow.h"

#include <SDL.h>

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/window/Presenter.h"

namespace vimo {

namespace {
bool named(const char* name) { return name && *name; }
} // namespace

// Answers a message only when SDL chose an invisible driver ("offscreen" or "dummy") that the
// video driver hint, a comma-separated list compared case-insensitively, did not ask for. Example:
// driver "dummy" with the hint "x11,dummy" gives "". With no hint and only DISPLAY set, it reports
// that display as not openable.
std::string invisibleWindowReason(const std::string& driver, const char* requested) {
    if (strcasecmp(driver.c_str(), "offscreen") != 0 && strcasecmp(driver.c_str(), "dummy") != 0) return "";
    std::string list = requested ? requested : "";
    for (size_t from = 0; from <= list.size();) {
        size_t to = std::min(list.find(',', from), list.size());
        if (strcasecmp(list.substr(from, to - from).c_str(), driver.c_str()) == 0) return "";
        from = to + 1;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!named(x11) && !named(wayland)) return "no display found: neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string tried = named(x11) ? std::string("DISPLAY=") + x11 : "";
    if (named(wayland)) tried += (tried.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
    return "no display found: " + tried + " could not be opened";
}

SdlWindow::SdlWindow(Runtime& rt, Renderer& renderer, WindowOptions opts)
    : rt_(rt), renderer_(renderer), opts_(std::move(opts)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    // Without a display SDL plays on in a window no one sees, for ever: say so instead.
    const char* driver = SDL_GetCurrentVideoDriver();
    error_ = invisibleWindowReason(driver ? driver : "", SDL_GetHint(SDL_HINT_VIDEODRIVER));
    if (!error_.empty()) return;
    // One finger is the mouse: SDL's synthetic mouse events from touches are ignored below.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The window's pixels stay ours: SDL would otherwise put a GPU renderer behind its surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int w = rt_.stage().screenWidth(), h = rt_.stage().screenHeight();
    double zoom = opts_.zoom;
    // A zoom of zero or less means fit: the largest scale up to 1 that leaves 40 by 60 points of
    // the usable display free. Example: a 640 by 1136 stage on a 1920 by 1080 area gives min(1,
    // 1860/640, 1020/1136) ≈ 0.898.
    if (zoom <= 0) {
        SDL_Rect usable{0, 0, 1280, 800};
        SDL_GetDisplayUsableBounds(0, &usable);
        zoom = std::min(1.0, std::min((usable.w - 40) / double(w), (usable.h - 60) / double(h)));
        // A display smaller than the margins gives zero or less, and half size is used then.
        if (zoom <= 0) zoom = 0.5;
    }
    window_ = SDL_CreateWindow(opts_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, int(std::lround(w * zoom))), std::max(1, int(std::lround(h * zoom))),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = std::string("SDL window: ") + SDL_GetError();
        return;
    }
    std::string why;
    presenter_ = openSurfacePresenter(window_, why);
    if (!presenter_) {
        trace("Window: no window surface (" + why + "); drawing through an SDL renderer instead");
        // error_ is written only when this fallback fails too; the window is then destroyed and
        // error_ holds the reason.
        presenter_ = openTexturePresenter(window_, error_);
        if (!presenter_) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
}

SdlWindow::~SdlWindow() {
    // The presenter is released before the window it was opened on is destroyed.
    presenter_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

long long SdlWindow::present(bool whole) {
    // Nothing changed, nothing to paint or send: an idle screen costs almost nothing. A frame
    // that changed sends only the rectangles it redrew.
    bool drew = renderer_.renderIfChanged();
    // showWhole_ carries a failed show into the next call, because after -1 the presenter needs a
    // whole frame.
    whole = whole || showWhole_;
    if (!drew && !whole) return 0;
    // A changed layout makes the old damage rectangles meaningless, so the whole window is
    // painted.
    if (refreshLayout()) whole = true;
    long long shown = presenter_->show(renderer_.surface(), layout_, whole ? nullptr : &renderer_.lastDamage());
    showWhole_ = shown < 0;
    return shown < 0 ? 0 : shown;
}

bool SdlWindow::refreshLayout() {
    int pw = 0, ph = 0, w = 0, h = 0;
    if (!presenter_->pixelSize(pw, ph)) return false;
    SDL_GetWindowSize(window_, &w, &h);
    WindowLayout now(renderer_.width(), renderer_.height(), pw, ph, w, h);
    if (now == layout_) return false;
    layout_ = now;
    return true;
}

Point SdlWindow::toStage(double winX, double winY) const { return layout_.windowToStage({winX, winY}, rt_.stage()); }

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
    // SDL's letter keycodes are lower-case ASCII, so 'a'..'z' map to 'A'..'Z'; digit keycodes
    // already equal their ASCII digits.
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<unsigned>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<unsigned>(sym);
    return 0;
}
} // namespace

bool SdlWindow::handleEvents(double waitMs) {
    SDL_Event ev;
    bool any = false;
    int wait = static_cast<int>(std::max(0.0, waitMs));
    // Waits up to `wait` ms for the first event only, then drains the rest of the queue without
    // blocking; a quit stops the draining early.
    while (wait > 0 ? SDL_WaitEventTimeout(&ev, wait) : SDL_PollEvent(&ev)) {
        wait = 0;
        any = true;
        Point at;
        // Fingers come as fractions of the window.
        double fw = layout_.pointWidth(), fh = layout_.pointHeight();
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
                // Repaints everything at once, which also refreshes the layout that toStage uses
                // for the events that follow.
                present(true);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touch-made mouse events and buttons other than the left one are skipped; only the
            // left button acts as the pointer.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            at = toStage(ev.button.x, ev.button.y);
            mouseDown_ = true;
            rt_.pointerDown(at.x, at.y);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            at = toStage(ev.motion.x, ev.motion.y);
            rt_.pointerMove(at.x, at.y);
            break;
        case SDL_MOUSEBUTTONUP:
            // Also skipped when no press was seen, e.g. one begun outside the window or already
            // ended by a focus loss.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            at = toStage(ev.button.x, ev.button.y);
            mouseDown_ = false;
            rt_.pointerUp(at.x, at.y);
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            at = toStage(mx, my);
            // SDL's vertical wheel steps are passed on times three.
            rt_.wheel(at.x, at.y, ev.wheel.y * 3);
            break;
        }
        case SDL_KEYDOWN:
            // Key repeats are dropped, so holding a key gives one keyDown; keys that map to code 0
            // are dropped as well.
            if (ev.key.repeat) break;
            if (unsigned code = keyCodeOf(ev.key.keysym.sym)) rt_.keyDown(code);
            break;
        case SDL_FINGERDOWN:
            // Only the first finger down is followed; the motion and up events of other fingers
            // fail the fingerId test until it lifts.
            if (touchFinger_ >= 0) break;  // one finger
            touchFinger_ = ev.tfinger.fingerId;
            at = toStage(ev.tfinger.x * fw, ev.tfinger.y * fh);
            rt_.pointerDown(at.x, at.y);
            break;
        case SDL_FINGERMOTION:
            if (ev.tfinger.fingerId != touchFinger_) break;
            at = toStage(ev.tfinger.x * fw, ev.tfinger.y * fh);
            rt_.pointerMove(at.x, at.y);
            break;
        case SDL_FINGERUP:
            if (ev.tfinger.fingerId != touchFinger_) break;
            touchFinger_ = -1;
            at = toStage(ev.tfinger.x * fw, ev.tfinger.y * fh);
            rt_.pointerUp(at.x, at.y);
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
        // Example: at 60 frames per second frameMs ≈ 16.67. After a 100 ms stall owed is capped at
        // ≈ 66.7, so four ticks run and are followed by a single present.
        while (owed >= frameMs) {
            rt_.tick();
            owed -= frameMs;
            ticked = true;
        }
        // Drawing happens once per pass, after all catch-up ticks, never between them.
        if (ticked) {
            Uint64 drawFrom = SDL_GetPerformanceCounter();
            present();
            if (opts_.onFrame) {
                Uint64 end = SDL_GetPerformanceCounter();
                auto ms = [freq](Uint64 span) { return double(span) * 1000.0 / double(freq); };
                // onFrame gets the paint time and the time since this pass began, both in
                // milliseconds.
                opts_.onFrame(ms(end - drawFrom), ms(end - nowCount));
            }
        }
        handleEvents(frameMs - owed);  // sleeps until the next frame unless input arrives
    }
    return 0;
}

} // namespace vimo
