#pragma once
// Vector drawing commands of a Shape or Sprite, drawn by the renderer.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Geom.h"

namespace vimo {

class DisplayObject;

struct GraphicsCommand {
    enum class Kind { BeginFill, EndFill, LineStyle, MoveTo, LineTo, CurveTo, Rect, RoundRect, Circle, Ellipse };
    Kind kind;
    double a[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    uint32_t color = 0;
    double alpha = 1;
};

class Graphics {
public:
    // The object that draws these commands; it reports each change for the next frame.
    explicit Graphics(DisplayObject* owner = nullptr) : owner_(owner) {}
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void clear();
    void beginFill(uint32_t color, double alpha = 1.0);
    void endFill();
    // thickness NaN: no line.
    void lineStyle(double thickness = NAN, uint32_t color = 0, double alpha = 1.0, bool pixelHinting = false,
                   const char* scaleMode = "normal", const char* caps = nullptr, const char* joints = nullptr,
                   double miterLimit = 3);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double cx, double cy, double x, double y);
    void drawRect(double x, double y, double w, double h);
    void drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH = NAN);
    // Corner radii top-left, top-right, bottom-left, bottom-right.
    void drawRoundRectComplex(double x, double y, double w, double h, double tl, double tr, double bl, double br);
    void drawCircle(double x, double y, double r);
    void drawEllipse(double x, double y, double w, double h);

    const std::vector<GraphicsCommand>& commands() const { return cmds_; }
    bool empty() const { return cmds_.empty(); }
    Rectangle bounds() const { return bounds_; }
    // Where the commands can put ink, hairlines and zero-width spans included (nothing: false).
    bool extent(double& left, double& top, double& right, double& bottom) const;
    // Inside a filled shape (its bounding box), whatever the fill's alpha.
    bool hitTest(double x, double y) const;

private:
    void push(GraphicsCommand c);
    void grow(const Rectangle& r);
    void changed();
    DisplayObject* owner_;
    std::vector<GraphicsCommand> cmds_;
    std::vector<Rectangle> filledBoxes_;
    Rectangle bounds_;
    bool hasExtent_ = false;
    double extLeft_ = 0, extTop_ = 0, extRight_ = 0, extBottom_ = 0;
    bool filling_ = false;
    double lineWidth_ = NAN;
    Point pen_;
    Rectangle pathBox_;
    bool pathOpen_ = false;
};

} // namespace vimo
