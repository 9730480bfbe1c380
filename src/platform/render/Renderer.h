#pragma once
// Draws the stage into a cairo image of the device screen: stage coordinates map to screen
// pixels through Stage::screenScale(), top-left aligned, black behind and around the stage.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace vimo {

class Stage;

class Renderer {
public:
    explicit Renderer(Stage& stage);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws only when the display list changed since the last frame; answers whether it drew.
    bool renderIfChanged();
    // Draws now, changed or not.
    void render();

    // The last frame (premultiplied ARGB32, width() x height()); valid before the first render.
    cairo_surface_t* surface() const { return surface_; }
    int width() const;
    int height() const;
    uint64_t framesRendered() const { return frames_; }

    // PNG of the whole screen; answers false and logs on failure.
    bool savePng(const std::string& path) const;
    // Unpremultiplied ARGB of a screen pixel, 0 outside the screen.
    uint32_t pixelAt(int x, int y) const;

private:
    void fitSurface();

    Stage* stage_;
    std::weak_ptr<char> stageLife_;
    cairo_surface_t* surface_ = nullptr;
    uint64_t renderedVersion_ = 0;
    bool rendered_ = false;
    bool reportedError_ = false;
    bool refinePending_ = false;
    uint64_t frames_ = 0;
};

} // namespace vimo
