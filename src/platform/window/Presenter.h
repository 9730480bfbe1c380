#pragma once
// How the window puts frames on the screen. The usual way paints into the window's own
// pixels (SDL's window surface, shared memory on X11) and sends only the rectangles that
// changed: no GPU context, nothing drawn twice. Where a system offers no window surface, an
// SDL renderer shows the frame instead, so the game always shows.
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Damage.h"
#include "platform/window/WindowLayout.h"

struct SDL_Window;

namespace vimo {

class Presenter {
public:
    virtual ~Presenter() = default;
    // The size in pixels of what it draws into; false while it has nothing to draw into.
    virtual bool pixelSize(int& w, int& h) = 0;
    // Shows `frame` (the device screen) laid out by `layout`; `damage`: the screen rectangles
    // that changed since the last frame shown, null for the whole. Answers the window pixels
    // sent to the screen, or -1 when nothing could be shown (the next frame must be whole).
    virtual long long show(cairo_surface_t* frame, const WindowLayout& layout,
                           const std::vector<render::PixelRect>* damage) = 0;
};

// Null (with `error` set) when the window has no surface of its own.
std::unique_ptr<Presenter> openSurfacePresenter(SDL_Window* window, std::string& error);
std::unique_ptr<Presenter> openTexturePresenter(SDL_Window* window, std::string& error);

} // namespace vimo
