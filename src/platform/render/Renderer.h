#pragma once
// Draws the stage into a cairo image of the device screen, redrawing only what changed; what a
// frame does and the rules it keeps: RENDERING.md in this folder.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/ArtAhead.h"
#include "platform/render/Damage.h"

namespace vimo {

class DisplayObject;
class Shape;
class Stage;
class Runtime;
struct DisplayDamage;
namespace render {
struct RunCaches;
} // namespace render

class Renderer {
public:
    enum class Role { Screen, Reference };

    explicit Renderer(Stage& stage, Role role = Role::Screen);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws what changed since the last frame; answers whether it drew anything.
    bool renderIfChanged();
    // Draws the whole screen now, changed or not, exactly (a reference: as the screen did).
    void render();

    // Off: every frame that changed is drawn whole (for comparison; the picture is the same).
    void setPartialRedraw(bool on) { partial_ = on; }

    // The last frame (premultiplied ARGB32, width() x height()); valid before the first render.
    cairo_surface_t* surface() const { return surface_; }
    int width() const;
    int height() const;
    uint64_t framesRendered() const { return frames_; }
    // The rectangles the last frame drew (the whole screen after a full redraw).
    const std::vector<render::PixelRect>& lastDamage() const { return lastDamage_; }

    // `object` will be shown as a child of `parent`, as it is placed now: its art is made
    // ahead and kept while it is off the stage (render/ArtAhead.h).
    void expect(std::shared_ptr<const DisplayObject> object, std::weak_ptr<const DisplayObject> parent);

    // PNG of the whole screen; answers false and logs on failure.
    bool savePng(const std::string& path) const;
    // Unpremultiplied ARGB of a screen pixel, 0 outside the screen.
    uint32_t pixelAt(int x, int y) const;

private:
    bool fitSurface();
    DisplayDamage* reports() const;  // the run's, while the run, its caches and the stage live
    bool collects() const;
    // Draws `areas` (device pixels; empty: the whole screen).
    void draw(const std::vector<render::PixelRect>& areas, bool approximate);

    Stage* stage_;
    std::weak_ptr<char> stageLife_;
    Runtime* rt_;
    std::weak_ptr<char> runLife_;
    render::RunCaches* caches_;      // the run's: art and text layouts kept between frames
    std::weak_ptr<char> cachesLife_;
    Role role_;
    cairo_surface_t* surface_ = nullptr;
    uint64_t renderedVersion_ = 0;
    bool rendered_ = false;
    bool reportedError_ = false;
    bool partial_ = true;
    bool needsWhole_ = true;           // no valid picture or records yet
    double drawnScale_ = 0;            // the stage scale of the last frame
    std::vector<Rectangle> refine_;    // drawn approximately last frame: redraw them exactly
    // Moving art on the screen drawn from kept pixels: drawn exactly once it stops moving or
    // is drawn another way; left alone while it moves without changing a pixel.
    struct ShownMoving {
        const Shape* shape;
        std::weak_ptr<char> life;
        Rectangle place;  // device box, padded
    };
    std::vector<ShownMoving> shownMoving_;
    void noteMoving();  // takes in what the pass drew moving
    std::vector<render::PixelRect> lastDamage_;
    uint64_t frames_ = 0;
    int sinceSweep_ = 0;  // frames drawn since art off the stage was let go
    bool drewBigGroups_ = false;  // the last frame drew faded groups of a quarter screen or more
    render::ArtAhead ahead_;
    // What covered the whole screen with opaque paint in the last frame drawn.
    struct Cover {
        const DisplayObject* object = nullptr;
        std::weak_ptr<char> life;
    };
    Cover screenCover_;
    // Marks what shows and what is expected (ArtCache).
    void markShown() const;
};

} // namespace vimo
