#pragma once
// The desktop window: shows the device screen at a zoom that fits the desktop, maps
// mouse and touch to the runtime's pointer, passes keys on, reports focus as ACTIVATE/DEACTIVATE and
// closing as EXITING, and paces frames at the content rate in real time.
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace vimo {

class Runtime;
class Renderer;

struct WindowOptions {
    std::string title = "vimo!";
    double zoom = 0;  // 0: fit the desktop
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

private:
    void present(bool force = false);
    bool handleEvents(double waitMs);
    void toStage(double winX, double winY, double& sx, double& sy) const;

    Runtime& rt_;
    Renderer& renderer_;
    WindowOptions opts_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::string error_;
    bool quit_ = false;
    bool focused_ = false;
    bool mouseDown_ = false;
    long long touchFinger_ = -1;
};

} // namespace vimo
