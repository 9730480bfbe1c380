#pragma once
// The compiled form of an SVG picture (SvgPicture.h) and what its three parts share: scanning
// (SvgScan.cpp: numbers, colours, transforms, path data), compiling (SvgCompile.cpp: the
// document into this program) and replaying (SvgReplay.cpp: the program as cairo calls).
// Nothing outside those three uses it.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/SvgPicture.h"

namespace vimo::render::svg {

using PathData = std::vector<cairo_path_data_t>;

struct Box {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -std::numeric_limits<double>::infinity(), y1 = x1;
    bool empty() const { return !(x1 >= x0 && y1 >= y0); }
    void add(double x, double y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    void add(const Box& b) {
        if (!b.empty()) add(b.x0, b.y0), add(b.x1, b.y1);
    }
    Box grown(double by) const { return empty() ? *this : Box{x0 - by, y0 - by, x1 + by, y1 + by}; }
    Box transformed(const cairo_matrix_t& m) const {
        Box out;
        if (empty()) return out;
        const std::array<std::pair<double, double>, 4> corners{{{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}};
        for (auto [x, y] : corners) {
            cairo_matrix_transform_point(&m, &x, &y);
            out.add(x, y);
        }
        return out;
    }
};

struct Paint {
    enum Kind : uint8_t { None, Solid, Gradient } kind = None;
    uint32_t rgb = 0;
    int gradient = -1;
};

struct Stop {
    double offset;
    uint32_t rgb;
    double opacity;
};

struct Gradient {
    bool radial = false;
    bool boxUnits = true;      // objectBoundingBox: coordinates are fractions of the shape's box
    std::array<double, 6> v{};  // x1 y1 x2 y2, or cx cy r fx fy fr
    cairo_matrix_t transform;
    cairo_extend_t extend = CAIRO_EXTEND_PAD;
    std::vector<Stop> stops;
};

struct Shape {
    PathData path;
    Paint fill, stroke;
    double fillOpacity = 1, strokeOpacity = 1;
    cairo_fill_rule_t fillRule = CAIRO_FILL_RULE_WINDING;
    double strokeWidth = 1, miterLimit = 4, dashOffset = 0;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
    std::vector<double> dashes;
    // x y w h rx ry of a <rect>; its corners are square when rx or ry is 0.
    std::optional<std::array<double, 6>> rect;
};

struct Clip {
    PathData path;
    cairo_matrix_t transform;  // the clip path's own and its shape's, in the user space of the clipped element
    cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING;
};

struct Node {
    cairo_matrix_t transform;
    bool transformed = false;
    double opacity = 1;
    int clip = -1;
    int shape = -1;
    std::vector<Node> children;
    Box reach;  // what it can paint, in its own user space
};

// ---- scanning (SvgScan.cpp) ----

// Spaces with at most one comma among them.
void skipSeparator(std::string_view& s);
std::string_view trimmed(std::string_view s);
// An SVG number at the start of `s` ("-1.5e3", ".5", "1e-2"), taken off it.
bool readNumber(std::string_view& s, double& out);
bool wholeNumber(std::string_view s, double& out);
// A list of numbers apart by spaces and/or commas.
bool numberList(std::string_view s, std::vector<double>& out);
// A number, or a percentage as a fraction: opacities, offsets.
bool fraction(std::string_view s, double& out);
bool colour(std::string_view s, uint32_t& rgb);
// The id in "url(#id)", or empty.
std::string_view urlId(std::string_view s);
cairo_matrix_t identity();
bool invertible(const cairo_matrix_t& m);
// A transform list: matrix, translate, scale, rotate, skewX, skewY.
bool transformList(std::string_view s, cairo_matrix_t& out);

// Builds cairo path data the way SVG's path rules need it.
class PathBuilder {
public:
    explicit PathBuilder(PathData& d) : d_(d) {}
    void moveTo(double x, double y) {
        put(CAIRO_PATH_MOVE_TO, {x, y});
        cx_ = sx_ = x, cy_ = sy_ = y;
        needMove_ = false;
    }
    void lineTo(double x, double y) {
        reopen();
        put(CAIRO_PATH_LINE_TO, {x, y});
        cx_ = x, cy_ = y;
    }
    void curveTo(double x1, double y1, double x2, double y2, double x, double y) {
        reopen();
        put(CAIRO_PATH_CURVE_TO, {x1, y1, x2, y2, x, y});
        cx_ = x, cy_ = y;
    }
    void close() {
        if (d_.empty() || needMove_) return;
        cairo_path_data_t h;
        h.header.type = CAIRO_PATH_CLOSE_PATH;
        h.header.length = 1;
        d_.push_back(h);
        cx_ = sx_, cy_ = sy_;
        needMove_ = true;
    }
    // An elliptical arc as cubic curves of at most a quarter turn each.
    void arcTo(double rx, double ry, double angleDeg, bool large, bool sweep, double x2, double y2);
    double x() const { return cx_; }
    double y() const { return cy_; }
    bool started() const { return !d_.empty(); }

private:
    // After a close, a segment starts at the closed subpath's first point.
    void reopen() {
        if (needMove_) put(CAIRO_PATH_MOVE_TO, {cx_, cy_}), needMove_ = false;
    }
    void put(cairo_path_data_type_t type, std::initializer_list<double> xy) {
        cairo_path_data_t h;
        h.header.type = type;
        h.header.length = int(1 + xy.size() / 2);
        d_.push_back(h);
        for (auto it = xy.begin(); it != xy.end(); it += 2) {
            cairo_path_data_t p;
            p.point.x = it[0];
            p.point.y = it[1];
            d_.push_back(p);
        }
    }
    PathData& d_;
    double cx_ = 0, cy_ = 0, sx_ = 0, sy_ = 0;
    bool needMove_ = false;
};

// Path data; like SVG, draws everything up to the first error.
void pathData(std::string_view s, PathData& out);
// A rounded rectangle or an ellipse drawn from arcs, starting where librsvg starts them, so
// dashes fall in the same places.
void roundedRect(PathData& out, double x, double y, double w, double h, double rx, double ry);
void ellipse(PathData& out, double cx, double cy, double rx, double ry);
Box hullOf(const PathData& d);

// ---- replaying (SvgReplay.cpp) ----

void appendPath(cairo_t* cr, const PathData& d);

} // namespace vimo::render::svg

namespace vimo::render {

struct SvgPicture::Parts {
    std::vector<svg::Shape> shapes;
    std::vector<svg::Gradient> gradients;
    std::vector<svg::Clip> clips;
    svg::Node root;
    double vbX = 0, vbY = 0, vbW = 0, vbH = 0;
    bool stretch = false;  // preserveAspectRatio="none"
};

} // namespace vimo::render
