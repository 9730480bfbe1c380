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
struct Pass;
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
    void setPartialRedraw(bool on) { changes_.partial = on; }

    // The last frame (premultiplied ARGB32, width() x height()); valid before the first render.
    cairo_surface_t* surface() const { return surface_; }
    int width() const;
    int height() const;
    uint64_t framesRendered() const { return picture_.frames; }
    // The rectangles the last frame drew (the whole screen after a full redraw).
    const std::vector<render::PixelRect>& lastDamage() const { return picture_.lastDamage; }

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
    // Has what is about to show made ahead (Ahead).
    void prepareAhead();
    // Adds to `boxes` what the last frames left to draw again (Refinement) and answers the
    // areas of a partial frame in `areas`; false when none can be seen.
    bool partialAreas(DisplayDamage& d, std::vector<Rectangle>& boxes, std::vector<render::PixelRect>& areas);
    // Draws `areas` (device pixels; empty: the whole screen).
    void draw(const std::vector<render::PixelRect>& areas, bool approximate);
    render::Pass& beginPass(bool approximate);
    void endPass(render::Pass& pass);  // keeps what the next frame must refine
    void noteMoving();                 // takes in what the pass drew moving
    void tidyUp();                     // gives back memory kept between frames (Upkeep)

    // Which stage of which run it draws, and whether they still live.
    Stage* stage_;
    std::weak_ptr<char> stageLife_;
    Runtime* rt_;
    std::weak_ptr<char> runLife_;
    render::RunCaches* caches_;      // the run's: art and text layouts kept between frames
    std::weak_ptr<char> cachesLife_;
    Role role_;
    cairo_surface_t* surface_ = nullptr;  // the screen (fitSurface)

    // What the last frame showed (draw).
    struct Picture {
        bool drawn = false;  // a frame has been drawn
        uint64_t frames = 0;
        std::vector<render::PixelRect> lastDamage;  // the rectangles the last frame drew
        bool reportedError = false;
    };
    Picture picture_;
    // What the next frame has to draw, whole or in part (renderIfChanged, render).
    struct Changes {
        uint64_t version = 0;    // the display version drawn last
        bool needsWhole = true;  // no valid picture or records yet
        double scale = 0;        // the stage scale of the last frame
        bool partial = true;     // off: every frame that changed is drawn whole
    };
    Changes changes_;
    // Moving art on the screen drawn from kept pixels.
    struct ShownMoving {
        const Shape* shape;
        std::weak_ptr<char> life;
        Rectangle place;  // device box, padded
    };
    // What was drawn the fast way and is drawn again exactly (filled by endPass, taken by
    // partialAreas): the places drawn approximately last frame, and the moving-art ledger (drawn
    // exactly once it stops moving or is drawn another way; left alone while it moves without
    // changing a pixel).
    struct Refinement {
        std::vector<Rectangle> places;
        std::vector<ShownMoving> moving;
    };
    Refinement refine_;
    // What covered the whole screen with opaque paint in the last frame drawn.
    struct Cover {
        const DisplayObject* object = nullptr;
        std::weak_ptr<char> life;
    };
    // Art made ahead, and the cover it waits under (prepareAhead; draw notes the cover).
    struct Ahead {
        render::ArtAhead art;
        Cover cover;
    };
    Ahead ahead_;
    // Memory kept between frames and given back now and then (tidyUp).
    struct Upkeep {
        int sinceSweep = 0;          // frames drawn since art off the stage was let go
        bool drewBigGroups = false;  // the last frame drew faded groups of a quarter screen or more
    };
    Upkeep upkeep_;
    // Marks what shows and what is expected (ArtCache).
    void markShown() const;
};

} // namespace vimo
