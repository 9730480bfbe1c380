#pragma once
// Where the device screen shows in the window: scaled to fit with its aspect kept, black
// bars centred on the sides or at top and bottom where the window's shape differs (placed
// as SDL's logical size places them), and the one mapping between window, screen and stage
// that pointer input and presentation share.
#include "platform/Geom.h"
#include "platform/render/Damage.h"

namespace vimo {

class Stage;

class WindowLayout {
public:
    WindowLayout() = default;
    // `screen`: the device screen in pixels; `pixels`: the window's pixels; `points`: the
    // window's size as its events count positions (smaller than `pixels` on HiDPI screens).
    WindowLayout(int screenW, int screenH, int pixelW, int pixelH, int pointW, int pointH);

    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    int pixelWidth() const { return pixelW_; }
    int pixelHeight() const { return pixelH_; }
    int pointWidth() const { return pointW_; }
    int pointHeight() const { return pointH_; }
    // The window pixels the screen fills; outside it are the bars.
    const render::PixelRect& view() const { return view_; }
    // Window pixels per screen pixel.
    double scale() const { return scale_; }
    // One window pixel per screen pixel at whole-pixel offsets: frames are copied, not filtered.
    bool copies() const;
    bool isEmpty() const { return view_.isEmpty(); }

    // A window position (in points, as events give it) in screen pixels and on the stage.
    Point windowToScreen(Point windowPoint) const;
    Point windowToStage(Point windowPoint, const Stage& stage) const;
    // A stage position in window pixels.
    Point stageToWindow(Point stagePoint, const Stage& stage) const;

    // The window pixels a changed screen rectangle reaches once scaled: grown by the filter's
    // reach and outward to whole pixels, within the view.
    render::PixelRect windowArea(const render::PixelRect& screenRect) const;

    bool operator==(const WindowLayout&) const = default;

private:
    int screenW_ = 0, screenH_ = 0;
    int pixelW_ = 0, pixelH_ = 0;
    int pointW_ = 0, pointH_ = 0;
    render::PixelRect view_;
    double scale_ = 1;
};

} // namespace vimo
