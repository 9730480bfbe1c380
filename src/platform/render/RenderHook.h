#pragma once
// Ties a renderer to the frame loop: after each tick the screen is redrawn if the display
// list changed, and `onDrawn` (the window's present, a recorder) hears about each new frame.
#include <cstdint>
#include <functional>
#include <memory>

namespace vimo {

class Runtime;
class Renderer;

class RenderHook {
public:
    RenderHook(Runtime& rt, Renderer& renderer, std::function<void(Renderer&)> onDrawn = {});
    // Detaches from the runtime if it is still the current one; a hook left behind does nothing.
    ~RenderHook();
    RenderHook(const RenderHook&) = delete;
    RenderHook& operator=(const RenderHook&) = delete;

    uint64_t framesDrawn() const { return state_->drawn; }

private:
    struct State {
        Renderer* renderer;
        std::function<void(Renderer&)> onDrawn;
        uint64_t drawn = 0;
    };
    std::shared_ptr<State> state_;
    Runtime* rt_;
    uint64_t generation_;
};

} // namespace vimo
