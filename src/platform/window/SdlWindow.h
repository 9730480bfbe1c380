#pragma once
// The desktop window: shows the device screen at a zoom that fits the desktop, maps
// mouse and touch to the runtime's pointer, passes keys on, reports focus as ACTIVATE/DEACTIVATE and
// closing as EXITING, and paces frames at the content rate in real time.
#include <functional>
#include <memory>
#include <string>

#include "platform/window/WindowLayout.h"

struct SDL_Window;

namespace vimo {

class Runtime;
class Renderer;
class Presenter;

// "" when a window on SDL's video `driver` is one the player can see; else why not. SDL falls
// back to its offscreen driver when it finds no display, and that one, like the dummy
// driver, draws nowhere: both are refused unless `requested` (SDL_VIDEODRIVER, a driver
// name or a comma-separated list of them) asks for them.
std::string invisibleWindowReason(const std::string& driver, const char* requested);

struct WindowOptions {
    std::string title = "vimo!";
    double zoom = 0;  // 0: fit the desktop
    // Hears each frame shown: how long drawing and showing it took, and the whole frame with
    // its ticks, in milliseconds.
    std::function<void(double drawMs, double wholeMs)> onFrame = nullptr;
};

class SdlWindow {
public:
    SdlWindow(Runtime& rt, Renderer& renderer, WindowOptions opts);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool ok() const { return window_ != nullptr; }
    const std::string& error() const { return error_; }
    // Runs until the window is closed; answers the process exit code.
    int run();

    // Draws what changed and shows it (`whole`: the whole frame, changed or not); answers
    // the window pixels sent to the screen.
    long long present(bool whole = false);
    // Handles the input waiting (waiting up to `waitMs` for some); answers whether there was any.
    bool handleEvents(double waitMs);

    SDL_Window* handle() const { return window_; }
    const WindowLayout& layout() const { return layout_; }

private:
    bool refreshLayout();
    Point toStage(double winX, double winY) const;

    Runtime& rt_;
    Renderer& renderer_;
    WindowOptions opts_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    WindowLayout layout_;
    bool showWhole_ = true;  // the window's picture is not the last frame's
    std::string error_;
    bool quit_ = false;
    bool focused_ = false;
    bool mouseDown_ = false;
    long long touchFinger_ = -1;
};

} // namespace vimo
