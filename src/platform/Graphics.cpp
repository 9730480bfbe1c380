/*
 * Records drawing commands in order for later rendering while tracking geometry: a bounds
 * rectangle, a finite extent, and filled boxes used for hit testing. Each recorded command tells
 * the owning display object that its content changed. Fill is a state: beginFill closes any
 * earlier fill. A path starts at moveTo and grows with lineTo or curveTo, and its box joins the
 * fill boxes when the path ends or a new one starts. Shapes grow the bounds by half the current
 * line width on each side, and clear resets all of it.
 */
#include "platform/Graphics.h"

#include "platform/DisplayObject.h"

namespace vimo {

void Graphics::changed() {
    // A Graphics without an owner records commands silently.
    if (owner_) owner_->reportContentChange();
}

void Graphics::push(GraphicsCommand c) {
    cmds_.push_back(c);
    changed();
}

void Graphics::grow(const Rectangle& given) {
    // A rectangle drawn with a negative width or height covers the same pixels as its mirror.
    Rectangle r = given;
    // Example: {10,0,-4,5} becomes {6,0,4,5}.
    if (r.width < 0) { r.x += r.width; r.width = -r.width; }
    if (r.height < 0) { r.y += r.height; r.height = -r.height; }
    // NaN, set by clear, means no line style; a negative thickness counts as 0. Example: width 4
    // gives half 2, so {0,0,10,10} grows to {-2,-2,14,14}.
    double half = std::isnan(lineWidth_) ? 0 : std::max(0.0, lineWidth_) / 2;
    Rectangle g{r.x - half, r.y - half, r.width + 2 * half, r.height + 2 * half};
    // unite drops an empty rectangle, so a zero-height segment with no stroke leaves the bounds
    // unchanged.
    bounds_ = bounds_.isEmpty() ? g : bounds_.unite(g);
    // Fill boxes keep the unstroked rectangle.
    if (filling_) filledBoxes_.push_back(r);
    // Non-finite geometry still reaches bounds_ but never the extent.
    if (!(std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.width) && std::isfinite(g.height))) return;
    if (!hasExtent_) {
        extLeft_ = g.x, extTop_ = g.y, extRight_ = g.right(), extBottom_ = g.bottom();
        hasExtent_ = true;
        return;
    }
    extLeft_ = std::min(extLeft_, g.x);
    extTop_ = std::min(extTop_, g.y);
    extRight_ = std::max(extRight_, g.right());
    extBottom_ = std::max(extBottom_, g.bottom());
}

bool Graphics::extent(double& left, double& top, double& right, double& bottom) const {
    // False until a finite shape is drawn, and again after clear.
    if (!hasExtent_) return false;
    left = extLeft_, top = extTop_, right = extRight_, bottom = extBottom_;
    return true;
}

void Graphics::clear() {
    cmds_.clear();
    filledBoxes_.clear();
    bounds_ = {};
    hasExtent_ = false;
    filling_ = false;
    lineWidth_ = NAN;
    pathOpen_ = false;
    changed();
}

void Graphics::beginFill(uint32_t color, double alpha) {
    // Any earlier fill is closed first, so its open path's box is kept.
    endFill();
    filling_ = true;
    GraphicsCommand c{GraphicsCommand::Kind::BeginFill};
    c.color = color;
    c.alpha = alpha;
    push(c);
}

void Graphics::endFill() {
    // Without an active fill, no EndFill command is recorded.
    if (!filling_) return;
    if (pathOpen_ && !pathBox_.isEmpty()) filledBoxes_.push_back(pathBox_);
    pathOpen_ = false;
    filling_ = false;
    push({GraphicsCommand::Kind::EndFill});
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha, bool, const char*, const char*,
                         const char*, double miterLimit) {
    lineWidth_ = thickness;
    GraphicsCommand c{GraphicsCommand::Kind::LineStyle};
    c.a[0] = thickness;
    c.a[1] = miterLimit;
    c.color = color;
    c.alpha = alpha;
    push(c);
}

void Graphics::moveTo(double x, double y) {
    pen_ = {x, y};
    // Starting a new subpath under a fill commits the previous subpath's box.
    if (filling_ && pathOpen_ && !pathBox_.isEmpty()) filledBoxes_.push_back(pathBox_);
    // A zero-size box at the pen; a path made only of moves stays empty and is never committed.
    pathBox_ = {x, y, 0, 0};
    pathOpen_ = true;
    GraphicsCommand c{GraphicsCommand::Kind::MoveTo};
    c.a[0] = x; c.a[1] = y;
    push(c);
}

static Rectangle spanOf(Point a, Point b) {
    double l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    return {l, t, std::max(a.x, b.x) - l, std::max(a.y, b.y) - t};
}

void Graphics::lineTo(double x, double y) {
    Rectangle seg = spanOf(pen_, {x, y});
    // The union is built by hand because unite would drop the zero-size box left by moveTo.
    // Example: moveTo(0,0), lineTo(10,0), lineTo(10,10) gives {0,0,10,10}.
    pathBox_ = pathOpen_ ? Rectangle{std::min(pathBox_.x, seg.x), std::min(pathBox_.y, seg.y),
                                     std::max(pathBox_.right(), seg.right()) - std::min(pathBox_.x, seg.x),
                                     std::max(pathBox_.bottom(), seg.bottom()) - std::min(pathBox_.y, seg.y)}
                         : seg;
    pathOpen_ = true;
    // Fill is suspended so that grow does not store each segment as a fill box.
    bool f = filling_;
    filling_ = false;  // the path's box joins the fill boxes when the path ends
    grow(seg);
    filling_ = f;
    pen_ = {x, y};
    GraphicsCommand c{GraphicsCommand::Kind::LineTo};
    c.a[0] = x; c.a[1] = y;
    push(c);
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
    // The box spans both endpoints and the control point, which contains the quadratic curve.
    Rectangle seg = spanOf(pen_, {x, y}).unite(spanOf(pen_, {cx, cy}));
    pathBox_ = pathOpen_ ? pathBox_.unite(seg) : seg;
    pathOpen_ = true;
    bool f = filling_;
    filling_ = false;
    grow(seg);
    filling_ = f;
    pen_ = {x, y};
    GraphicsCommand c{GraphicsCommand::Kind::CurveTo};
    c.a[0] = cx; c.a[1] = cy; c.a[2] = x; c.a[3] = y;
    push(c);
}

void Graphics::drawRect(double x, double y, double w, double h) {
    grow({x, y, w, h});
    GraphicsCommand c{GraphicsCommand::Kind::Rect};
    c.a[0] = x; c.a[1] = y; c.a[2] = w; c.a[3] = h;
    push(c);
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    // A NaN eh means the same as ew; ew is halved into one radius used for all four corners.
    if (std::isnan(eh)) eh = ew;
    double rx = ew / 2, ry = eh / 2;
    (void)ry;
    drawRoundRectComplex(x, y, w, h, rx, rx, rx, rx);
}

void Graphics::drawRoundRectComplex(double x, double y, double w, double h, double tl, double tr, double bl,
                                    double br) {
    // Corner radii do not affect the bounds or the fill box.
    grow({x, y, w, h});
    GraphicsCommand c{GraphicsCommand::Kind::RoundRect};
    c.a[0] = x; c.a[1] = y; c.a[2] = w; c.a[3] = h;
    c.a[4] = tl; c.a[5] = tr; c.a[6] = bl; c.a[7] = br;
    push(c);
}

void Graphics::drawCircle(double x, double y, double r) {
    // A circle's bounds and fill box are its enclosing square.
    grow({x - r, y - r, 2 * r, 2 * r});
    GraphicsCommand c{GraphicsCommand::Kind::Circle};
    c.a[0] = x; c.a[1] = y; c.a[2] = r;
    push(c);
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    grow({x, y, w, h});
    GraphicsCommand c{GraphicsCommand::Kind::Ellipse};
    c.a[0] = x; c.a[1] = y; c.a[2] = w; c.a[3] = h;
    push(c);
}

bool Graphics::hitTest(double x, double y) const {
    // Hit testing uses boxes only, and strokes never add fill boxes, so lines alone are never hit.
    for (const auto& r : filledBoxes_)
        if (r.contains(x, y)) return true;
    // A path still open under an active fill counts before it is committed.
    if (filling_ && pathOpen_ && pathBox_.contains(x, y)) return true;
    return false;
}

} // namespace vimo
