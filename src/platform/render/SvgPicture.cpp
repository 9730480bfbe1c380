/*
 * Compiles an SVG text into flat tables and draws them with cairo. `compile` parses the XML with
 * pugixml and hands the root element to a Compiler. The Compiler first surveys every element, then
 * walks the tree, turning each drawn `<g>` or shape into a Node that refers by index into the
 * shape, gradient and clip tables of Parts; a gradient or clip path is compiled on its first
 * reference and cached by id. An unreadable element, attribute or value stops compilation with one
 * reason in `why`, though bad path or point data only ends that outline early. Drawing maps the
 * view box onto a caller's rectangle and replays the Node tree, pushing a group only where an
 * opacity needs one, and `rasterise` splits an image surface into row bands drawn on threads.
 */
#include "platform/render/SvgPicture.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace vimo::render {

namespace {

// The root's xmlns must equal this exactly; `document` refuses a root in any other namespace or in
// none.
constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

using PathData = std::vector<cairo_path_data_t>;

// An axis-aligned bounding box whose default bounds are inverted infinities (x0 = +inf, x1 =
// -inf), so it is empty until the first `add`, and that first min/max sets it to that point.
struct Box {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -std::numeric_limits<double>::infinity(), y1 = x1;
    // Written as a negated comparison so that NaN bounds also count as empty.
    bool empty() const { return !(x1 >= x0 && y1 >= y0); }
    void add(double x, double y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    void add(const Box& b) {
        if (!b.empty()) add(b.x0, b.y0), add(b.x1, b.y1);
    }
    // Growing an empty box returns it unchanged instead of building a box from infinities.
    Box grown(double by) const { return empty() ? *this : Box{x0 - by, y0 - by, x1 + by, y1 + by}; }
    // Maps all four corners, because a rotation or skew can send any corner to an extreme; the
    // result is the box of the mapped corners. Example: 0..10 × 0..10 rotated 45° becomes about
    // -7.07..7.07 × 0..14.14.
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

// `rgb` holds 0xRRGGBB and is read only for Solid; `gradient` indexes Parts::gradients and is read
// only for Gradient.
struct Paint {
    enum Kind : uint8_t { None, Solid, Gradient } kind = None;
    uint32_t rgb = 0;
    int gradient = -1;
};

// After compilation, offset lies in 0..1 and never decreases from one stop to the next, and
// opacity lies in 0..1.
struct Stop {
    double offset;
    uint32_t rgb;
    double opacity;
};

// The values in `v` are fractions of the shape's box or user-space lengths, depending on boxUnits;
// `transform` holds gradientTransform and is the identity when it is absent.
struct Gradient {
    bool radial = false;
    bool boxUnits = true;      // objectBoundingBox: coordinates are fractions of the shape's box
    std::array<double, 6> v{};  // x1 y1 x2 y2, or cx cy r fx fy fr
    cairo_matrix_t transform;
    cairo_extend_t extend = CAIRO_EXTEND_PAD;
    std::vector<Stop> stops;
};

// A shape's outline with its resolved style; a fill or stroke of kind None is not painted, and
// `element` sets the stroke to None when the width is zero.
struct Shape {
    PathData path;
    Paint fill, stroke;
    double fillOpacity = 1, strokeOpacity = 1;
    cairo_fill_rule_t fillRule = CAIRO_FILL_RULE_WINDING;
    double strokeWidth = 1, miterLimit = 4, dashOffset = 0;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
    // Either empty, meaning a solid line, or of even length, since `presentation` doubles an odd
    // list.
    std::vector<double> dashes;
    std::optional<std::array<double, 4>> plainRect;  // x y w h of a <rect> without corners
};

// One clip shape's outline with the combined transform and the clip-rule it is filled by.
struct Clip {
    PathData path;
    cairo_matrix_t transform;  // the clip path's own and its shape's, in the user space of the clipped element
    cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING;
};

// A drawn `<g>` or shape: `shape` indexes Parts::shapes and stays -1 for a group, `clip` indexes
// Parts::clips or is -1. `transform` is applied only when `transformed` is set; `reach` bounds
// both the group layer in drawNode and the answer of inkBox.
struct Node {
    cairo_matrix_t transform;
    bool transformed = false;
    double opacity = 1;
    int clip = -1;
    int shape = -1;
    std::vector<Node> children;
    Box reach;  // what it can paint, in its own user space
};

// What SVG hands down from an element to its children.
struct Style {
    // The initial fill is solid black, and the stroke starts as None.
    Paint fill{Paint::Solid, 0, -1};
    double fillOpacity = 1;
    cairo_fill_rule_t fillRule = CAIRO_FILL_RULE_WINDING;
    Paint stroke;
    double strokeOpacity = 1, strokeWidth = 1, miterLimit = 4, dashOffset = 0;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
    std::vector<double> dashes;
    // Only a clip path's shape reads this; ordinary elements inherit it but Shape does not carry
    // it.
    cairo_fill_rule_t clipRule = CAIRO_FILL_RULE_WINDING;
};

// ---- text scanning ----

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void skipSpace(std::string_view& s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
}
// Spaces with at most one comma among them.
void skipSeparator(std::string_view& s) {
    skipSpace(s);
    // Only one comma is taken, so in "1,,2" the second comma stays and the next readNumber refuses
    // it.
    if (!s.empty() && s.front() == ',') s.remove_prefix(1), skipSpace(s);
}
std::string_view trimmed(std::string_view s) {
    skipSpace(s);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// An SVG number at the start of `s` ("-1.5e3", ".5", "1e-2"), taken off it.
bool readNumber(std::string_view& s, double& out) {
    // Scans by hand to find where the number ends, then lets from_chars convert exactly that span;
    // `digits` counts digits on both sides of the point, so "." or "-" alone is refused.
    size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    for (; i < s.size() && isDigit(s[i]); ++i) ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && isDigit(s[i]); ++i) ++digits;
    if (digits == 0) return false;
    // An exponent is taken only when digits follow it, so in "2em" the number is 2 and "em" is
    // left on the string as a unit.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1, exponent = 0;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        for (; j < s.size() && isDigit(s[j]); ++j) ++exponent;
        if (exponent) i = j;  // else the 'e' starts a unit
    }
    // from_chars does not accept a leading '+', so the conversion starts after it, while the '+'
    // is still removed from `s` with the rest.
    size_t skip = s[0] == '+' ? 1 : 0;
    auto r = std::from_chars(s.data() + skip, s.data() + i, out);
    // An out-of-range value such as "1e999" fails through the error code or the isfinite test; on
    // any failure `s` is left untouched.
    if (r.ec != std::errc() || r.ptr != s.data() + i || !std::isfinite(out)) return false;
    s.remove_prefix(i);
    return true;
}

// True only when the whole trimmed string is one number with no unit or trailing text.
bool wholeNumber(std::string_view s, double& out) {
    s = trimmed(s);
    return readNumber(s, out) && s.empty();
}

// A list of numbers apart by spaces and/or commas.
bool numberList(std::string_view s, std::vector<double>& out) {
    // Appends to `out` rather than replacing it; an empty or blank string gives true with nothing
    // added, and a bad entry returns false with the earlier numbers left in `out`.
    s = trimmed(s);
    while (!s.empty()) {
        double v;
        if (!readNumber(s, v)) return false;
        out.push_back(v);
        skipSeparator(s);
    }
    return true;
}

// A number, or a percentage as a fraction: opacities, offsets.
bool fraction(std::string_view s, double& out) {
    s = trimmed(s);
    if (!readNumber(s, out)) return false;
    // Only a '%' directly after the number is accepted: "50%" gives 0.5, while "50 %" and "50px"
    // are refused.
    if (s == "%") out /= 100;
    else if (!s.empty()) return false;
    return true;
}

bool sameWord(std::string_view a, std::string_view b) {
    // Compares ASCII letters without regard to case; strings of different lengths never match.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Every character is checked as a hex digit before the length, and only 3 or 6 digits make a
// colour. The short form repeats each digit: "f80" gives 0xFF8800.
bool hexColour(std::string_view h, uint32_t& rgb) {
    uint32_t v = 0;
    for (char c : h) {
        int d = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        // Longer inputs can shift digits out of the top, but they fail the length checks below.
        v = v << 4 | uint32_t(d);
    }
    if (h.size() == 3) {
        rgb = (v >> 8 & 0xF) * 0x110000 + (v >> 4 & 0xF) * 0x1100 + (v & 0xF) * 0x11;
        return true;
    }
    if (h.size() == 6) {
        rgb = v;
        return true;
    }
    return false;
}

// rgb(r, g, b) with numbers or percentages.
bool functionalColour(std::string_view s, uint32_t& rgb) {
    // The "rgb(" prefix ignores case and the ')' must be the last character; `colour` has trimmed
    // the string already.
    if (s.size() < 5 || !sameWord(s.substr(0, 4), "rgb(") || s.back() != ')') return false;
    s = s.substr(4, s.size() - 5);
    rgb = 0;
    int percents = 0;
    for (int k = 0; k < 3; ++k) {
        if (k) {
            skipSpace(s);
            if (s.empty() || s.front() != ',') return false;
            s.remove_prefix(1);
        }
        skipSpace(s);
        double v;
        if (!readNumber(s, v)) return false;
        // A percentage is scaled to 0..255 before clamping: "50%" gives 127.5, which lround makes
        // 128.
        if (!s.empty() && s.front() == '%') v = v * 255 / 100, s.remove_prefix(1), ++percents;
        // Each component is shifted in from the right, red first, so three passes give 0xRRGGBB;
        // values outside 0..255 are clamped rather than refused.
        rgb = rgb << 8 | uint32_t(std::lround(std::clamp(v, 0.0, 255.0)));
    }
    return trimmed(s).empty() && (percents == 0 || percents == 3);  // CSS does not mix the two
}

// Tries hex after '#', then rgb(), then a case-insensitive name from the table below; any other
// colour name or form is refused.
bool colour(std::string_view s, uint32_t& rgb) {
    static const std::array<std::pair<std::string_view, uint32_t>, 19> kNamed{{
        {"black", 0x000000}, {"silver", 0xC0C0C0}, {"gray", 0x808080}, {"grey", 0x808080}, {"white", 0xFFFFFF},
        {"maroon", 0x800000}, {"red", 0xFF0000}, {"purple", 0x800080}, {"fuchsia", 0xFF00FF},
        {"magenta", 0xFF00FF}, {"green", 0x008000}, {"lime", 0x00FF00}, {"olive", 0x808000},
        {"yellow", 0xFFFF00}, {"navy", 0x000080}, {"blue", 0x0000FF}, {"teal", 0x008080}, {"aqua", 0x00FFFF},
        {"cyan", 0x00FFFF},
    }};
    s = trimmed(s);
    // A leading '#' commits to hex: a bad hex value is not retried as a name.
    if (!s.empty() && s.front() == '#') return hexColour(s.substr(1), rgb);
    if (functionalColour(s, rgb)) return true;
    for (const auto& [name, value] : kNamed)
        if (sameWord(s, name)) return rgb = value, true;
    return false;
}

// The id in "url(#id)", or empty.
std::string_view urlId(std::string_view s) {
    s = trimmed(s);
    // Needs "url(#", at least one character and a closing ')'; the prefix is case-sensitive, and
    // spaces around the id inside the parentheses are trimmed.
    if (s.size() < 7 || s.substr(0, 5) != "url(#" || s.back() != ')') return {};
    return trimmed(s.substr(5, s.size() - 6));
}

cairo_matrix_t identity() {
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    return m;
}

// Looks only at the 2×2 linear part, since translation cannot make a matrix singular; the
// threshold also rejects nearly flat matrices, such as scale(1e-7), whose determinant is 1e-14.
bool invertible(const cairo_matrix_t& m) {
    double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && std::fabs(det) > 1e-12;
}

// A transform list: matrix, translate, scale, rotate, skewX, skewY.
bool transformList(std::string_view s, cairo_matrix_t& out) {
    // `out` starts as the identity, so an empty or all-space list yields the identity and true.
    out = identity();
    skipSpace(s);
    while (!s.empty()) {
        // The function name is the run of letters at the front; an empty name matches no branch
        // below and fails.
        size_t n = 0;
        while (n < s.size() && std::isalpha(static_cast<unsigned char>(s[n]))) ++n;
        std::string_view name = s.substr(0, n);
        s.remove_prefix(n);
        skipSpace(s);
        if (s.empty() || s.front() != '(') return false;
        s.remove_prefix(1);
        std::vector<double> a;
        skipSpace(s);
        while (!s.empty() && s.front() != ')') {
            double v;
            if (!readNumber(s, v)) return false;
            a.push_back(v);
            skipSeparator(s);
        }
        // Reaching the end of the text before ')' means the list was never closed.
        if (s.empty()) return false;
        s.remove_prefix(1);
        cairo_matrix_t f = identity();
        constexpr double kDeg = M_PI / 180;
        // Each function needs one of its allowed argument counts exactly; any other count falls
        // through to the final else and fails the whole list.
        if (name == "matrix" && a.size() == 6) {
            cairo_matrix_init(&f, a[0], a[1], a[2], a[3], a[4], a[5]);
        } else if (name == "translate" && (a.size() == 1 || a.size() == 2)) {
            cairo_matrix_init_translate(&f, a[0], a.size() == 2 ? a[1] : 0);
        } else if (name == "scale" && (a.size() == 1 || a.size() == 2)) {
            cairo_matrix_init_scale(&f, a[0], a.size() == 2 ? a[1] : a[0]);
        } else if (name == "rotate" && (a.size() == 1 || a.size() == 3)) {
            double cx = a.size() == 3 ? a[1] : 0, cy = a.size() == 3 ? a[2] : 0;
            // Each later in-place cairo call acts on points before the earlier ones, so a point is
            // moved by (-cx, -cy), rotated, then moved back by (cx, cy).
            cairo_matrix_init_translate(&f, cx, cy);
            cairo_matrix_rotate(&f, a[0] * kDeg);
            cairo_matrix_translate(&f, -cx, -cy);
        } else if (name == "skewX" && a.size() == 1) {
            cairo_matrix_init(&f, 1, 0, std::tan(a[0] * kDeg), 1, 0, 0);
        } else if (name == "skewY" && a.size() == 1) {
            cairo_matrix_init(&f, 1, std::tan(a[0] * kDeg), 0, 1, 0, 0);
        } else {
            return false;
        }
        // Later entries apply first: out = out · f.
        cairo_matrix_t r;
        // cairo_matrix_multiply applies its first operand first. For "translate(10) scale(2)", the
        // point (1, 0) is scaled to (2, 0) and then moved to (12, 0).
        cairo_matrix_multiply(&r, &f, &out);
        out = r;
        skipSeparator(s);
    }
    return true;
}

// ---- paths ----

// Builds cairo path data the way SVG's path rules need it.
class PathBuilder {
public:
    // Appends to the caller's vector, which must outlive the builder; the current point starts at
    // (0, 0).
    explicit PathBuilder(PathData& d) : d_(d) {}
    void moveTo(double x, double y) {
        put(CAIRO_PATH_MOVE_TO, {x, y});
        // Both the current point and the subpath start move here, and `close` later returns the
        // current point to that start.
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
        // A close before anything is drawn, or a second close in a row, adds nothing.
        if (d_.empty() || needMove_) return;
        cairo_path_data_t h;
        h.header.type = CAIRO_PATH_CLOSE_PATH;
        h.header.length = 1;
        d_.push_back(h);
        cx_ = sx_, cy_ = sy_;
        // The next line or curve then begins with an explicit move-to at the start point, added by
        // `reopen`.
        needMove_ = true;
    }
    // An elliptical arc as cubic curves of at most a quarter turn each.
    void arcTo(double rx, double ry, double angleDeg, bool large, bool sweep, double x2, double y2) {
        double x1 = cx_, y1 = cy_;
        // An arc that ends where it starts draws nothing, and a zero radius degrades to a straight
        // line, as SVG's arc rules ask.
        if (x1 == x2 && y1 == y2) return;
        rx = std::fabs(rx), ry = std::fabs(ry);
        if (rx == 0 || ry == 0) return lineTo(x2, y2);
        // The endpoint-to-centre conversion starts here: (x1p, y1p) is half the chord, rotated
        // into the ellipse's axes.
        double phi = std::fmod(angleDeg, 360) * M_PI / 180, cs = std::cos(phi), sn = std::sin(phi);
        double dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
        double x1p = cs * dx + sn * dy, y1p = -sn * dx + cs * dy;
        double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
        // lambda > 1 means the radii cannot reach the end point, so both are scaled by
        // sqrt(lambda) until the ellipse just fits. Example: rx = ry = 1 from (0,0) to (4,0) gives
        // x1p = -2 and lambda = 4, so both radii become 2 and the arc is a half circle.
        if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
        double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
        double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
        // Rounding after the scaling can leave num slightly negative, hence the max with zero; den
        // is zero only for a zero chord, which was returned from above.
        double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
        // The sign chooses between the two possible centres so that both the large-arc and the
        // sweep flag are honoured.
        if (large == sweep) coef = -coef;
        double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
        double ccx = cs * cxp - sn * cyp + (x1 + x2) / 2, ccy = sn * cxp + cs * cyp + (y1 + y2) / 2;
        auto angle = [](double ux, double uy, double vx, double vy) {
            return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        };
        // theta is the start angle and delta the swept angle, both measured on the unit circle
        // after dividing by the radii.
        double theta = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
        double delta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
        // delta is forced into the sweep direction, negative for sweep 0 and positive for sweep 1,
        // so it can pass half a turn when the large flag asks.
        if (!sweep && delta > 0) delta -= 2 * M_PI;
        if (sweep && delta < 0) delta += 2 * M_PI;
        // Splits the sweep into n pieces of at most a quarter turn; the 0.001 slack keeps an exact
        // quarter or half turn from gaining a piece through rounding. Example: a half turn gives n
        // = 2.
        int n = std::max(1, int(std::ceil(std::fabs(delta) / (M_PI / 2 + 0.001))));
        // t = 4/3·tan(step/4) is the usual control-arm length for a cubic approximating a circular
        // arc of angle `step`, applied along the ellipse's tangent.
        double step = delta / n, t = 4.0 / 3 * std::tan(step / 4);
        auto point = [&](double a, double& px, double& py) {
            px = ccx + rx * std::cos(a) * cs - ry * std::sin(a) * sn;
            py = ccy + rx * std::cos(a) * sn + ry * std::sin(a) * cs;
        };
        auto slope = [&](double a, double& px, double& py) {
            px = -rx * std::sin(a) * cs - ry * std::cos(a) * sn;
            py = -rx * std::sin(a) * sn + ry * std::cos(a) * cs;
        };
        for (int i = 0; i < n; ++i) {
            double a1 = theta + i * step, a2 = a1 + step;
            double p1x, p1y, d1x, d1y, p2x, p2y, d2x, d2y;
            point(a1, p1x, p1y), slope(a1, d1x, d1y), point(a2, p2x, p2y), slope(a2, d2x, d2y);
            // The last piece ends exactly on the requested point, so cos and sin rounding leaves
            // no gap before the next segment.
            if (i == n - 1) p2x = x2, p2y = y2;
            curveTo(p1x + t * d1x, p1y + t * d1y, p2x - t * d2x, p2y - t * d2y, p2x, p2y);
        }
    }
    double x() const { return cx_; }
    double y() const { return cy_; }
    // True once the vector holds any path data at all.
    bool started() const { return !d_.empty(); }

private:
    // After a close, a segment starts at the closed subpath's first point.
    void reopen() {
        if (needMove_) put(CAIRO_PATH_MOVE_TO, {cx_, cy_}), needMove_ = false;
    }
    // Writes cairo's layout: a header whose length counts itself plus one element per point, then
    // the points; a curve gets length 4.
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
    // Set by `close` and cleared by the next moveTo or `reopen`.
    bool needMove_ = false;
};

// An arc flag is the single character '0' or '1' and may touch the next number, as in "a1 1 0 01
// 10 10" where large is 0, sweep is 1 and the end point is (10, 10).
bool readFlag(std::string_view& s, bool& flag) {
    skipSeparator(s);
    if (s.empty() || (s.front() != '0' && s.front() != '1')) return false;
    flag = s.front() == '1';
    s.remove_prefix(1);
    return true;
}

// Path data; like SVG, draws everything up to the first error.
void pathData(std::string_view s, PathData& out) {
    PathBuilder b(out);
    // The current command letter, kept so that bare numbers after it repeat it.
    char cmd = 0;
    double lastCx = 0, lastCy = 0;  // the last control point, for S and T
    char lastKind = 0;              // 'C' or 'Q' when the segment before was a cubic or quadratic
    while (true) {
        skipSpace(s);
        if (s.empty()) break;
        char c = s.front();
        // 'e' and 'E' are never commands; they fall to the number branch, where the read fails and
        // drawing stops.
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E') {
            cmd = c;
            s.remove_prefix(1);
            // Path data must begin with a move; any other first command ends it with nothing
            // drawn.
            if (!b.started() && cmd != 'M' && cmd != 'm') break;
            if (cmd == 'Z' || cmd == 'z') {
                b.close();
                lastKind = 0;
                continue;
            }
        } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
            break;
        } else if (cmd == 'M' || cmd == 'm') {
            // So "M0 0 10 0 10 10" is a move to (0,0) followed by two lines.
            cmd = cmd == 'M' ? 'L' : 'l';  // coordinates after a move are lines
        }
        bool rel = std::islower(static_cast<unsigned char>(cmd));
        // Relative coordinates are offsets from the current point as it stood before this segment.
        double ox = rel ? b.x() : 0, oy = rel ? b.y() : 0;
        double a[7];
        auto numbers = [&](int n) {
            for (int i = 0; i < n; ++i) {
                if (i) skipSeparator(s);
                else skipSpace(s);
                if (!readNumber(s, a[i])) return false;
            }
            return true;
        };
        // Set only by C, S, Q and T; every other command leaves 0, so a following S or T uses the
        // current point as its first control.
        char kind = 0;
        bool ok = true;
        switch (std::toupper(static_cast<unsigned char>(cmd))) {
        case 'M':
            if ((ok = numbers(2))) b.moveTo(ox + a[0], oy + a[1]);
            break;
        case 'L':
            if ((ok = numbers(2))) b.lineTo(ox + a[0], oy + a[1]);
            break;
        case 'H':
            if ((ok = numbers(1))) b.lineTo(ox + a[0], b.y());
            break;
        case 'V':
            if ((ok = numbers(1))) b.lineTo(b.x(), oy + a[0]);
            break;
        case 'C':
            if ((ok = numbers(6))) {
                b.curveTo(ox + a[0], oy + a[1], ox + a[2], oy + a[3], ox + a[4], oy + a[5]);
                lastCx = ox + a[2], lastCy = oy + a[3], kind = 'C';
            }
            break;
        case 'S':
            if ((ok = numbers(4))) {
                // S reflects the previous cubic's second control about the current point: after a
                // cubic ending at (10,0) with that control at (8,2), the new first control is
                // (12,-2).
                double x1 = lastKind == 'C' ? 2 * b.x() - lastCx : b.x();
                double y1 = lastKind == 'C' ? 2 * b.y() - lastCy : b.y();
                b.curveTo(x1, y1, ox + a[0], oy + a[1], ox + a[2], oy + a[3]);
                lastCx = ox + a[0], lastCy = oy + a[1], kind = 'C';
            }
            break;
        case 'Q':
        case 'T':
            if ((ok = numbers(std::toupper(static_cast<unsigned char>(cmd)) == 'Q' ? 4 : 2))) {
                double qx, qy, x, y;
                if (std::toupper(static_cast<unsigned char>(cmd)) == 'Q') {
                    qx = ox + a[0], qy = oy + a[1], x = ox + a[2], y = oy + a[3];
                } else {
                    qx = lastKind == 'Q' ? 2 * b.x() - lastCx : b.x();
                    qy = lastKind == 'Q' ? 2 * b.y() - lastCy : b.y();
                    x = ox + a[0], y = oy + a[1];
                }
                double x0 = b.x(), y0 = b.y();
                // A quadratic with control q becomes the cubic whose controls lie two thirds of
                // the way from each end toward q: from (0,0) to (3,0) with q = (0,3) the controls
                // are (0,2) and (1,2).
                b.curveTo(x0 + 2.0 / 3 * (qx - x0), y0 + 2.0 / 3 * (qy - y0), x + 2.0 / 3 * (qx - x),
                          y + 2.0 / 3 * (qy - y), x, y);
                // The stored control is the quadratic one, which a following T reflects, not
                // either cubic control.
                lastCx = qx, lastCy = qy, kind = 'Q';
            }
            break;
        case 'A': {
            bool large = false, sweep = false;
            // The flags go through readFlag so they may run into the numbers around them; the end
            // point follows after its own separators.
            ok = numbers(3) && readFlag(s, large) && readFlag(s, sweep);
            if (ok) {
                skipSeparator(s);
                ok = readNumber(s, a[3]) && (skipSeparator(s), readNumber(s, a[4]));
            }
            if (ok) b.arcTo(a[0], a[1], a[2], large, sweep, ox + a[3], oy + a[4]);
            break;
        }
        default:
            ok = false;
        }
        if (!ok) break;
        // Z sets lastKind to 0 above, so no reflection carries across a close; a failed segment
        // leaves it as it was, but drawing has stopped anyway.
        lastKind = kind;
        skipSeparator(s);
    }
}

// A rounded rectangle or an ellipse drawn from arcs, starting where librsvg starts them, so
// dashes fall in the same places.
void roundedRect(PathData& out, double x, double y, double w, double h, double rx, double ry) {
    PathBuilder b(out);
    // With either radius zero the corners are square: four sides starting at the top-left corner,
    // going right first.
    if (rx <= 0 || ry <= 0) {
        b.moveTo(x, y);
        b.lineTo(x + w, y);
        b.lineTo(x + w, y + h);
        b.lineTo(x, y + h);
        b.close();
        return;
    }
    // With radii the outline starts just after the top-left corner, and each corner is a quarter
    // arc with sweep 1, turning the same way as the straight sides.
    b.moveTo(x + rx, y);
    b.lineTo(x + w - rx, y);
    b.arcTo(rx, ry, 0, false, true, x + w, y + ry);
    b.lineTo(x + w, y + h - ry);
    b.arcTo(rx, ry, 0, false, true, x + w - rx, y + h);
    b.lineTo(x + rx, y + h);
    b.arcTo(rx, ry, 0, false, true, x, y + h - ry);
    b.lineTo(x, y + ry);
    b.arcTo(rx, ry, 0, false, true, x + rx, y);
    b.close();
}

// Four quarter arcs starting at the rightmost point; with y pointing down, sweep 1 reaches the
// bottom point first.
void ellipse(PathData& out, double cx, double cy, double rx, double ry) {
    PathBuilder b(out);
    b.moveTo(cx + rx, cy);
    b.arcTo(rx, ry, 0, false, true, cx, cy + ry);
    b.arcTo(rx, ry, 0, false, true, cx - rx, cy);
    b.arcTo(rx, ry, 0, false, true, cx, cy - ry);
    b.arcTo(rx, ry, 0, false, true, cx + rx, cy);
    b.close();
}

// The box of every point in the data, control points included, so it may exceed the drawn curve;
// header.length steps from one header to the next.
Box hullOf(const PathData& d) {
    Box b;
    for (size_t i = 0; i < d.size(); i += size_t(d[i].header.length))
        for (int k = 1; k < d[i].header.length; ++k) b.add(d[i + size_t(k)].point.x, d[i + size_t(k)].point.y);
    return b;
}

// The wrapper points straight at the vector's storage; the const_cast is only there to fill the
// struct's non-const field.
void appendPath(cairo_t* cr, const PathData& d) {
    cairo_path_t p{CAIRO_STATUS_SUCCESS, const_cast<cairo_path_data_t*>(d.data()), int(d.size())};
    cairo_append_path(cr, &p);
}

// The viewport side a percentage length is measured against; Diagonal uses sqrt((w² + h²) / 2).
enum class Axis { X, Y, Diagonal };

} // namespace

// Everything a compiled picture holds: the flat tables that Nodes index into, a root Node whose
// children are the drawn top-level elements, and the view box that viewMatrix maps onto the
// caller's rectangle.
struct SvgPicture::Parts {
    std::vector<Shape> shapes;
    std::vector<Gradient> gradients;
    std::vector<Clip> clips;
    Node root;
    double vbX = 0, vbY = 0, vbW = 0, vbH = 0;
    bool stretch = false;  // preserveAspectRatio="none"
};

namespace {

using Parts = SvgPicture::Parts;

// Reads the document into Parts; the first thing it does not understand ends it.
class Compiler {
public:
    explicit Compiler(Parts& parts) : p_(parts) {}
    // Holds the first failure reason only; later `fail` calls leave it, so callers see the
    // earliest cause.
    std::string why;

    bool document(pugi::xml_node root, double& width, double& height);

private:
    // Always returns false so callers can write `return fail(...)`; functions returning an index
    // use `return fail(...), -1`.
    bool fail(std::string reason) {
        if (why.empty()) why = std::move(reason);
        return false;
    }
    bool survey(pugi::xml_node e, int depth);
    bool length(std::string_view s, Axis axis, double& out) const;
    bool presentation(std::string_view name, std::string_view value, Style& s);
    bool paint(std::string_view value, Paint& out);
    int gradient(std::string_view id);
    bool gradientLength(const Gradient& g, pugi::xml_attribute a, Axis axis, double fallback, double& out);
    int clip(std::string_view id);
    bool children(pugi::xml_node parent, const Style& style, Node& into);
    bool element(pugi::xml_node e, const Style& parent, Node& n, bool& drawn);
    bool geometry(pugi::xml_node e, std::string_view kind, PathData& path, std::optional<std::array<double, 4>>* plain);

    Parts& p_;
    // Set from the viewBox, or the document size without one, before any element is compiled.
    double vpW_ = 0, vpH_ = 0;  // what percentages are of
    // Filled by `survey` before compiling starts, so a reference to a gradient or clip path
    // defined later in the document still resolves; the keys view strings inside the pugixml
    // document.
    std::unordered_map<std::string_view, pugi::xml_node> gradientNodes_, clipNodes_;
    // Compiled indices by id, so each gradient or clip path is compiled at most once, on its first
    // reference.
    std::unordered_map<std::string_view, int> gradientIndex_, clipIndex_;
};

bool ignoredAttribute(std::string_view n) {
    // These carry no drawing meaning here.
    if (n == "id" || n == "class" || n == "xmlns" || n == "version" || n == "baseProfile") return true;
    // Other namespaces (editors' own data, xml:space) say nothing about the picture; links do.
    return n.find(':') != std::string_view::npos && n.substr(0, 6) != "xlink:";
}

// The seven elements that `geometry` turns into outlines.
bool isShapeKind(std::string_view k) {
    return k == "path" || k == "rect" || k == "circle" || k == "ellipse" || k == "line" || k == "polyline" ||
           k == "polygon";
}

// Checks every element once before anything is read: all known, ids unique, not nested past
// what the drawing's recursion should take.
bool Compiler::survey(pugi::xml_node e, int depth) {
    // Depth counts from the root <svg> at 0; the limit also bounds the recursion of
    // children/element and drawNode, which follow the same nesting.
    constexpr int kMaxDepth = 128;
    std::string_view k = e.name();
    if (depth > kMaxDepth) return fail("nests elements too deeply");
    static const std::array<std::string_view, 17> kKnown{"svg", "g", "defs", "path", "rect", "circle", "ellipse",
                                                         "line", "polyline", "polygon", "linearGradient",
                                                         "radialGradient", "stop", "clipPath", "title", "desc",
                                                         "metadata"};
    if (std::find(kKnown.begin(), kKnown.end(), k) == kKnown.end()) return fail("uses <" + std::string(k) + ">");
    if (k == "svg" && depth > 0) return fail("nests an <svg>");
    // Text-only elements are accepted whole; their attributes and children are not looked at.
    if (k == "title" || k == "desc" || k == "metadata") return true;
    if (k == "linearGradient" || k == "radialGradient" || k == "clipPath") {
        std::string_view id = e.attribute("id").value();
        auto& table = k == "clipPath" ? clipNodes_ : gradientNodes_;
        // An empty id is allowed but cannot be referenced; a repeated id within one table fails,
        // while a gradient and a clip path may share an id since the tables are separate.
        if (!id.empty() && !table.emplace(id, e).second) return fail("has two paint servers or clip paths with id '" + std::string(id) + "'");
    }
    // Styling is read only from presentation attributes, so any style attribute is refused.
    for (pugi::xml_attribute a : e.attributes())
        if (std::string_view(a.name()) == "style") return fail("uses a style attribute");
    for (pugi::xml_node c : e.children()) {
        // A doctype or declaration node found inside an element is refused with the same reason as
        // a document-level DOCTYPE.
        if (c.type() == pugi::node_doctype || c.type() == pugi::node_declaration) return fail("declares a DOCTYPE");
        if (c.type() == pugi::node_element && !survey(c, depth + 1)) return false;
    }
    return true;
}

// Reads a length in user units: bare numbers and px as they are, percentages of the viewport side
// chosen by `axis`, absolute units at 96 per inch. Example: "1in" and "72pt" are both 96, "10mm"
// is about 37.8; other units fail.
bool Compiler::length(std::string_view s, Axis axis, double& out) const {
    s = trimmed(s);
    if (!readNumber(s, out)) return false;
    if (s.empty() || s == "px") return true;
    if (s == "%") {
        // For a 300 × 400 viewport the diagonal base is sqrt(125000), about 353.6.
        double base = axis == Axis::X   ? vpW_
                      : axis == Axis::Y ? vpH_
                                        : std::sqrt((vpW_ * vpW_ + vpH_ * vpH_) / 2);
        out = out * base / 100;
        return true;
    }
    static const std::array<std::pair<std::string_view, double>, 5> kPerInch{
        {{"in", 1}, {"cm", 2.54}, {"mm", 25.4}, {"pt", 72}, {"pc", 6}}};
    // Example: "3pc" is 3 × 96 / 6 = 48.
    for (const auto& [unit, perInch] : kPerInch)
        if (s == unit) return out = out * 96 / perInch, true;
    return false;
}

// "none" clears the paint, a colour makes it solid, and url(#id) must name a gradient that
// compiles; a url followed by a fallback colour is not accepted, since urlId wants ')' last.
bool Compiler::paint(std::string_view value, Paint& out) {
    std::string_view v = trimmed(value);
    if (v == "none") return out = Paint{}, true;
    uint32_t rgb;
    if (colour(v, rgb)) return out = Paint{Paint::Solid, rgb, -1}, true;
    std::string_view id = urlId(v);
    if (id.empty()) return false;
    int g = gradient(id);
    if (g < 0) return false;
    out = Paint{Paint::Gradient, 0, g};
    return true;
}

// Answers whether the attribute is one of the inherited style properties; a value that cannot
// be read fails the whole document.
bool Compiler::presentation(std::string_view name, std::string_view value, Style& s) {
    // Returns false only for names outside this list; for a listed name it returns true even on a
    // bad value, which is reported through `fail`, so every caller checks `why` afterwards.
    static const std::array<std::string_view, 12> kNames{
        "fill", "fill-opacity", "fill-rule", "stroke", "stroke-width", "stroke-opacity", "stroke-linejoin",
        "stroke-linecap", "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset", "clip-rule"};
    if (std::find(kNames.begin(), kNames.end(), name) == kNames.end()) return false;
    std::string_view v = trimmed(value);
    if (v == "inherit") return true;  // all of these are inherited anyway
    bool ok = true;
    // Only the SVG keywords nonzero and evenodd are accepted.
    auto rule = [&](cairo_fill_rule_t& r) {
        if (v == "nonzero") r = CAIRO_FILL_RULE_WINDING;
        else if (v == "evenodd") r = CAIRO_FILL_RULE_EVEN_ODD;
        else ok = false;
    };
    auto opacity = [&](double& o) {
        // Out-of-range opacities are clamped: "1.5" becomes 1 and "-20%" becomes 0.
        ok = fraction(v, o);
        o = std::clamp(o, 0.0, 1.0);
    };
    if (name == "fill") {
        ok = paint(v, s.fill);
    } else if (name == "stroke") {
        ok = paint(v, s.stroke);
    } else if (name == "fill-opacity") {
        opacity(s.fillOpacity);
    } else if (name == "stroke-opacity") {
        opacity(s.strokeOpacity);
    } else if (name == "fill-rule") {
        rule(s.fillRule);
    } else if (name == "clip-rule") {
        rule(s.clipRule);
    } else if (name == "stroke-width") {
        // stroke-width takes units and percentages of the diagonal; zero is allowed and later
        // switches the stroke off in `element`.
        ok = length(v, Axis::Diagonal, s.strokeWidth) && s.strokeWidth >= 0;
    } else if (name == "stroke-miterlimit") {
        // A plain number without unit, at least 1.
        ok = wholeNumber(v, s.miterLimit) && s.miterLimit >= 1;
    } else if (name == "stroke-dashoffset") {
        ok = length(v, Axis::Diagonal, s.dashOffset);
    } else if (name == "stroke-linejoin") {
        if (v == "miter") s.join = CAIRO_LINE_JOIN_MITER;
        else if (v == "round") s.join = CAIRO_LINE_JOIN_ROUND;
        else if (v == "bevel") s.join = CAIRO_LINE_JOIN_BEVEL;
        else ok = false;
    } else if (name == "stroke-linecap") {
        if (v == "butt") s.cap = CAIRO_LINE_CAP_BUTT;
        else if (v == "round") s.cap = CAIRO_LINE_CAP_ROUND;
        else if (v == "square") s.cap = CAIRO_LINE_CAP_SQUARE;
        else ok = false;
    } else if (name == "stroke-dasharray") {
        // A new dasharray replaces the inherited one entirely, "none" included.
        s.dashes.clear();
        if (v != "none") {
            std::string_view rest = v;
            double sum = 0;
            while (ok && !rest.empty()) {
                // Splits at the first comma or space; skipSeparator then drops the spaces and one
                // comma, so "5, 3" reads as 5 and 3.
                size_t end = rest.find_first_of(", \t\r\n");
                double d;
                ok = length(rest.substr(0, end), Axis::Diagonal, d) && d >= 0;
                s.dashes.push_back(d);
                sum += d;
                rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
                skipSeparator(rest);
            }
            if (sum <= 0) s.dashes.clear();  // all gaps: a solid line
            // An odd list is repeated to make it even: "5 3 2" becomes 5 3 2 5 3 2.
            if (s.dashes.size() % 2) s.dashes.insert(s.dashes.end(), s.dashes.begin(), s.dashes.end());
        }
    }
    if (!ok) fail("has " + std::string(name) + "=\"" + std::string(value) + "\"");
    return true;
}

// An absent attribute takes the fallback; in box units a value is a number or a percentage
// fraction ("50%" is 0.5), in user space it is a full length with units and viewport percentages.
bool Compiler::gradientLength(const Gradient& g, pugi::xml_attribute a, Axis axis, double fallback, double& out) {
    if (!a) return out = fallback, true;
    if (g.boxUnits) return fraction(a.value(), out);
    return length(a.value(), axis, out);
}

// The gradient with this id, compiled on first use; -1 (and a reason) when it is not usable.
int Compiler::gradient(std::string_view id) {
    // The cache makes shapes that share a gradient share one table entry.
    if (auto it = gradientIndex_.find(id); it != gradientIndex_.end()) return it->second;
    auto found = gradientNodes_.find(id);
    // The id must be a gradient found by `survey`; a clip path's id does not resolve here.
    if (found == gradientNodes_.end()) return fail("refers to '#" + std::string(id) + "', which is no gradient here"), -1;
    pugi::xml_node e = found->second;
    Gradient g;
    g.radial = std::string_view(e.name()) == "radialGradient";
    g.transform = identity();
    // This pass only checks attribute names and reads units, transform and spread; coordinates are
    // read afterwards, once boxUnits is known whatever the attribute order.
    for (pugi::xml_attribute a : e.attributes()) {
        std::string_view n = a.name(), v = trimmed(a.value());
        if (ignoredAttribute(n)) continue;
        if (n == "gradientUnits") {
            if (v == "userSpaceOnUse") g.boxUnits = false;
            else if (v != "objectBoundingBox") return fail("has gradientUnits=\"" + std::string(v) + "\""), -1;
        } else if (n == "gradientTransform") {
            if (!transformList(v, g.transform)) return fail("has gradientTransform=\"" + std::string(v) + "\""), -1;
        } else if (n == "spreadMethod") {
            if (v == "pad") g.extend = CAIRO_EXTEND_PAD;
            else if (v == "reflect") g.extend = CAIRO_EXTEND_REFLECT;
            else if (v == "repeat") g.extend = CAIRO_EXTEND_REPEAT;
            else return fail("has spreadMethod=\"" + std::string(v) + "\""), -1;
        } else {
            static const std::array<std::string_view, 4> kLinear{"x1", "y1", "x2", "y2"};
            static const std::array<std::string_view, 5> kRadial{"cx", "cy", "r", "fx", "fy"};
            // fr is accepted for radial gradients next to the five names in the table.
            bool known = g.radial ? std::find(kRadial.begin(), kRadial.end(), n) != kRadial.end() || n == "fr"
                                  : std::find(kLinear.begin(), kLinear.end(), n) != kLinear.end();
            if (!known) return fail("has " + std::string(n) + " on <" + e.name() + ">"), -1;
        }
    }
    bool ok = true;
    auto get = [&](const char* n, Axis axis, double fallback, double& out) {
        // The call comes before `&& ok`, so every coordinate is still read and a single bad one
        // still fails the gradient.
        ok = gradientLength(g, e.attribute(n), axis, fallback, out) && ok;
    };
    double half = 0.5;
    auto halfOf = [&](Axis axis) {
        // Default centre and radius are 50% of the box, or half of the matching viewport side in
        // user space; for example cx defaults to 150 in a 300-wide viewport.
        return g.boxUnits ? half : axis == Axis::X ? vpW_ / 2 : axis == Axis::Y ? vpH_ / 2 : std::sqrt((vpW_ * vpW_ + vpH_ * vpH_) / 2) / 2;
    };
    // fx and fy default to the cx and cy just read, so the focus sits at the centre unless given;
    // a linear gradient's x2 defaults to 100%, that is 1 in box units or the viewport width in
    // user space.
    if (g.radial) {
        get("cx", Axis::X, halfOf(Axis::X), g.v[0]);
        get("cy", Axis::Y, halfOf(Axis::Y), g.v[1]);
        get("r", Axis::Diagonal, halfOf(Axis::Diagonal), g.v[2]);
        get("fx", Axis::X, g.v[0], g.v[3]);
        get("fy", Axis::Y, g.v[1], g.v[4]);
        get("fr", Axis::Diagonal, 0, g.v[5]);
        // A negative radius or focal radius makes the gradient unreadable.
        if (ok && (g.v[2] < 0 || g.v[5] < 0)) ok = false;
        // A focus outside the circle is moved by renderers in their own ways.
        if (ok && std::hypot(g.v[3] - g.v[0], g.v[4] - g.v[1]) > g.v[2]) return fail("has a focus outside its radial gradient"), -1;
    } else {
        get("x1", Axis::X, 0, g.v[0]);
        get("y1", Axis::Y, 0, g.v[1]);
        get("x2", Axis::X, g.boxUnits ? 1 : vpW_, g.v[2]);
        get("y2", Axis::Y, 0, g.v[3]);
    }
    if (!ok) return fail(std::string("has a gradient '") + std::string(id) + "' with a length that cannot be read"), -1;
    double last = 0;
    // Only <stop> elements may appear inside; text and comments between them are skipped.
    for (pugi::xml_node s : e.children()) {
        if (s.type() != pugi::node_element) continue;
        if (std::string_view(s.name()) != "stop") return fail("has <" + std::string(s.name()) + "> in a gradient"), -1;
        // A stop with no attributes is black and fully opaque at offset 0, which the clamp below
        // then raises to the previous offset.
        Stop stop{0, 0, 1};
        for (pugi::xml_attribute a : s.attributes()) {
            std::string_view n = a.name(), v = a.value();
            bool good = true;
            if (ignoredAttribute(n)) continue;
            if (n == "offset") good = fraction(v, stop.offset);
            else if (n == "stop-color") good = colour(v, stop.rgb);
            else if (n == "stop-opacity") good = fraction(v, stop.opacity);
            else return fail("has " + std::string(n) + " on <stop>"), -1;
            if (!good) return fail("has " + std::string(n) + "=\"" + std::string(v) + "\" on <stop>"), -1;
        }
        // Offsets stay within 0..1 and never go back.
        stop.offset = std::max(last, std::clamp(stop.offset, 0.0, 1.0));
        stop.opacity = std::clamp(stop.opacity, 0.0, 1.0);
        // With offsets 0.6 then 0.3, the second stop is raised to 0.6, giving a hard edge at 0.6.
        last = stop.offset;
        g.stops.push_back(stop);
    }
    p_.gradients.push_back(std::move(g));
    return gradientIndex_[id] = int(p_.gradients.size() - 1);
}

// The clip path with this id, compiled on first use; -1 (and a reason) when it is not usable.
int Compiler::clip(std::string_view id) {
    if (auto it = clipIndex_.find(id); it != clipIndex_.end()) return it->second;
    auto found = clipNodes_.find(id);
    if (found == clipNodes_.end()) return fail("refers to '#" + std::string(id) + "', which is no clip path here"), -1;
    pugi::xml_node e = found->second;
    Clip c;
    c.transform = identity();
    Style style;
    for (pugi::xml_attribute a : e.attributes()) {
        std::string_view n = a.name(), v = trimmed(a.value());
        // clipPathUnits is accepted only as userSpaceOnUse; any other value falls through to
        // presentation, which refuses the name.
        if (ignoredAttribute(n) || (n == "clipPathUnits" && v == "userSpaceOnUse")) continue;
        // A transform that does not parse also falls through, and presentation refuses it, so the
        // clip fails.
        if (n == "transform" && transformList(v, c.transform)) continue;
        if (!presentation(n, v, style)) return fail("has " + std::string(n) + "=\"" + std::string(v) + "\" on <clipPath>"), -1;
    }
    // One shape is all our art clips with; the union of several is left to librsvg.
    pugi::xml_node shape;
    int count = 0;
    for (pugi::xml_node s : e.children())
        if (s.type() == pugi::node_element && std::string_view(s.name()) != "title" && std::string_view(s.name()) != "desc")
            shape = s, ++count;
    // Exactly one element besides title and desc is allowed, and it must be a shape; a <g> or
    // several shapes fail.
    if (count != 1 || !isShapeKind(shape.name())) return fail("has a clip path that is not one shape"), -1;
    cairo_matrix_t own = identity();
    for (pugi::xml_attribute a : shape.attributes()) {
        std::string_view n = a.name(), v = trimmed(a.value());
        if (n == "transform") {
            if (!transformList(v, own)) return fail("has transform=\"" + std::string(v) + "\""), -1;
        } else if (n == "clip-path" || n == "display" || n == "visibility" || n == "opacity") {
            return fail("has " + std::string(n) + " on a clip path's shape"), -1;
        } else {
            presentation(n, v, style);  // geometry is read below; fill and stroke do not clip
        }
    }
    // presentation reports bad values on the shape only through `why`, so it is checked here
    // before going on.
    if (!why.empty()) return -1;
    // No plain-rectangle record is asked for; geometry's own check still refuses unknown
    // attributes on the clip shape.
    if (!geometry(shape, shape.name(), c.path, nullptr)) return -1;
    cairo_matrix_t both;
    // The shape's own transform is applied first, then the clipPath's, matching how the elements
    // nest.
    cairo_matrix_multiply(&both, &own, &c.transform);
    // A flat combined transform is refused rather than clipping everything away.
    if (!invertible(both)) return fail("has a clip path that cannot be drawn"), -1;
    c.transform = both;
    // The style started fresh above instead of inheriting from the referencing element, so only
    // clip-rule on the clipPath or its shape counts.
    c.rule = style.clipRule;
    p_.clips.push_back(std::move(c));
    return clipIndex_[id] = int(p_.clips.size() - 1);
}

// The outline of a shape element; an empty path for one that draws nothing (zero size).
bool Compiler::geometry(pugi::xml_node e, std::string_view kind, PathData& path,
                        std::optional<std::array<double, 4>>* plain) {
    // An absent attribute keeps the caller's default; a present one that cannot be read fails with
    // its name.
    auto len = [&](const char* n, Axis axis, double& out) {
        pugi::xml_attribute a = e.attribute(n);
        if (!a) return true;
        if (length(a.value(), axis, out)) return true;
        return fail("has " + std::string(n) + "=\"" + a.value() + "\" on <" + std::string(kind) + ">");
    };
    auto check = [&](std::initializer_list<const char*> known) {
        // Refuses any attribute that is neither this kind's geometry, a presentation property,
        // transform, opacity, clip-path, display nor an ignored name.
        for (pugi::xml_attribute a : e.attributes()) {
            std::string_view n = a.name();
            bool listed = std::any_of(known.begin(), known.end(), [&](const char* k) { return n == k; });
            static const std::array<std::string_view, 16> kOthers{
                "fill", "fill-opacity", "fill-rule", "stroke", "stroke-width", "stroke-opacity", "stroke-linejoin",
                "stroke-linecap", "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset", "clip-rule",
                "transform", "opacity", "clip-path", "display"};
            if (!listed && !ignoredAttribute(n) && std::find(kOthers.begin(), kOthers.end(), n) == kOthers.end())
                return fail("has " + std::string(n) + " on <" + std::string(kind) + ">");
        }
        return true;
    };
    if (kind == "path") {
        if (!check({"d"})) return false;
        // Bad path data does not fail the document: the outline stops at the error and may be
        // empty, and a missing d gives an empty path.
        pathData(e.attribute("d").value(), path);
    } else if (kind == "rect") {
        // rx and ry start at -1 to mean "not given", since 0 is a valid written radius.
        double x = 0, y = 0, w = 0, h = 0, rx = -1, ry = -1;
        if (!check({"x", "y", "width", "height", "rx", "ry"}) || !len("x", Axis::X, x) || !len("y", Axis::Y, y) ||
            !len("width", Axis::X, w) || !len("height", Axis::Y, h) || !len("rx", Axis::X, rx) || !len("ry", Axis::Y, ry))
            return false;
        // A negative radius is refused only when it is actually written.
        if ((e.attribute("rx") && rx < 0) || (e.attribute("ry") && ry < 0)) return fail("has a negative corner radius");
        // A zero or negative size draws nothing: the path stays empty and the result is still
        // true.
        if (w <= 0 || h <= 0) return true;
        // A missing radius takes the other's; both stay within half the side.
        if (rx < 0) rx = ry;
        if (ry < 0) ry = rx;
        // Example: width 100, height 40 and only rx=30: ry takes 30, then the clamps give rx 30
        // and ry 20.
        rx = std::clamp(rx, 0.0, w / 2), ry = std::clamp(ry, 0.0, h / 2);
        roundedRect(path, x, y, w, h, rx, ry);
        // Only a square-cornered rect records plainRect, which opaqueBox and flatRect depend on.
        if (plain && (rx <= 0 || ry <= 0)) *plain = std::array<double, 4>{x, y, w, h};
    } else if (kind == "circle" || kind == "ellipse") {
        double cx = 0, cy = 0, rx = 0, ry = 0;
        bool circle = kind == "circle";
        if (!(circle ? check({"cx", "cy", "r"}) : check({"cx", "cy", "rx", "ry"})) || !len("cx", Axis::X, cx) ||
            !len("cy", Axis::Y, cy))
            return false;
        if (circle) {
            if (!len("r", Axis::Diagonal, rx)) return false;
            ry = rx;
        } else {
            // An ellipse needs both radii written, unlike a circle, whose r defaults to 0 and then
            // draws nothing.
            if (!e.attribute("rx") || !e.attribute("ry")) return fail("has an ellipse without both radii");
            if (!len("rx", Axis::X, rx) || !len("ry", Axis::Y, ry)) return false;
        }
        if (rx < 0 || ry < 0) return fail("has a negative radius");
        // A zero radius leaves the path empty.
        if (rx > 0 && ry > 0) ellipse(path, cx, cy, rx, ry);
    } else if (kind == "line") {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!check({"x1", "y1", "x2", "y2"}) || !len("x1", Axis::X, x1) || !len("y1", Axis::Y, y1) ||
            !len("x2", Axis::X, x2) || !len("y2", Axis::Y, y2))
            return false;
        PathBuilder b(path);
        // A line is a move plus one line even when both ends are equal; it has no area, so only
        // its stroke shows.
        b.moveTo(x1, y1);
        b.lineTo(x2, y2);
    } else {  // polyline, polygon
        if (!check({"points"})) return false;
        std::vector<double> pts;
        std::string_view text = e.attribute("points").value();
        // Like path data, the points up to an error count.
        std::string_view rest = trimmed(text);
        while (!rest.empty()) {
            double v;
            // Reading stops at the first bad number without failing the element.
            if (!readNumber(rest, v)) break;
            pts.push_back(v);
            skipSeparator(rest);
        }
        // An odd count drops its last number: "0 0 10 0 10" gives two points.
        if (pts.size() % 2) pts.pop_back();
        PathBuilder b(path);
        for (size_t i = 0; i + 1 < pts.size(); i += 2) {
            if (i == 0) b.moveTo(pts[0], pts[1]);
            else b.lineTo(pts[i], pts[i + 1]);
        }
        // A polygon is closed once it has at least two points; a single point gives just a move.
        if (kind == "polygon" && pts.size() >= 4) b.close();
    }
    return true;
}

// Compiles each element child in order; only those that draw become child nodes, and each one's
// reach, mapped through its own transform, widens the parent's reach.
bool Compiler::children(pugi::xml_node parent, const Style& style, Node& into) {
    for (pugi::xml_node c : parent.children()) {
        if (c.type() != pugi::node_element) continue;
        Node n;
        bool drawn = false;
        if (!element(c, style, n, drawn)) return false;
        if (!drawn) continue;
        Box reach = n.transformed ? n.reach.transformed(n.transform) : n.reach;
        into.reach.add(reach);
        into.children.push_back(std::move(n));
    }
    return true;
}

// For a <g> or shape fills `n` and sets `drawn`; any other element returns true with `drawn` false
// and nothing compiled.
bool Compiler::element(pugi::xml_node e, const Style& parent, Node& n, bool& drawn) {
    std::string_view kind = e.name();
    drawn = false;
    if (kind != "g" && !isShapeKind(kind)) return true;  // defs, gradients, clip paths, titles: not drawn here
    // The style is copied from the parent and then overridden attribute by attribute.
    Style s = parent;
    n.transform = identity();
    bool hidden = false;
    for (pugi::xml_attribute a : e.attributes()) {
        std::string_view name = a.name(), v = trimmed(a.value());
        if (ignoredAttribute(name)) continue;
        if (presentation(name, v, s)) {
            // presentation returned true for a known name, so a bad value shows only in `why`.
            if (!why.empty()) return false;
        } else if (name == "transform") {
            if (!transformList(v, n.transform)) return fail("has transform=\"" + std::string(v) + "\"");
            n.transformed = true;
            if (!invertible(n.transform)) hidden = true;  // squashed flat: draws nothing
        } else if (name == "opacity") {
            if (!fraction(v, n.opacity)) return fail("has opacity=\"" + std::string(v) + "\"");
            n.opacity = std::clamp(n.opacity, 0.0, 1.0);
        } else if (name == "clip-path") {
            if (v == "none") continue;
            std::string_view id = urlId(v);
            // The clip path is compiled on first use; urlId gives empty for anything but
            // url(#...).
            if (id.empty() || (n.clip = clip(id)) < 0) return fail("has clip-path=\"" + std::string(v) + "\"");
        } else if (name == "display") {
            if (v == "none") hidden = true;
            else if (v != "inline" && v != "block") return fail("has display=\"" + std::string(v) + "\"");
        } else if (kind == "g") {
            // A <g> has no geometry, so any other attribute on it fails here, while a shape's are
            // left for geometry's check.
            return fail("has " + std::string(name) + " on <g>");
        }
        // Anything else on a shape is looked at by `geometry`.
    }
    // Hidden and fully transparent elements compile nothing and are dropped, and their children
    // are never read, so content that would fail elsewhere is not looked at.
    if (hidden || n.opacity <= 0) return true;
    if (kind == "g") {
        if (!children(e, s, n)) return false;
        // An empty group is dropped, so it adds nothing to its parent's reach.
        drawn = !n.children.empty();
        return true;
    }
    Shape sh;
    // plainRect is passed so that a square-cornered rect records its rectangle.
    if (!geometry(e, kind, sh.path, &sh.plainRect)) return false;
    // An empty outline is dropped before the element's children are checked.
    if (sh.path.empty()) return true;
    for (pugi::xml_node c : e.children())
        if (c.type() == pugi::node_element && std::string_view(c.name()) != "title" && std::string_view(c.name()) != "desc")
            return fail("has <" + std::string(c.name()) + "> inside <" + std::string(kind) + ">");
    sh.fill = s.fill;
    sh.fillOpacity = s.fillOpacity;
    sh.fillRule = s.fillRule;
    // A zero stroke width switches the stroke off, so it neither paints nor grows the reach.
    sh.stroke = s.strokeWidth > 0 ? s.stroke : Paint{};
    sh.strokeOpacity = s.strokeOpacity;
    sh.strokeWidth = s.strokeWidth;
    sh.miterLimit = s.miterLimit;
    sh.cap = s.cap;
    sh.join = s.join;
    sh.dashes = s.dashes;
    sh.dashOffset = s.dashOffset;
    // Shapes with neither fill nor stroke are not stored.
    if (sh.fill.kind == Paint::None && sh.stroke.kind == Paint::None) return true;
    double spread = 0;
    // Half the width times the larger of the miter limit (for miter joins) and √2. Example: width
    // 2, miter join, limit 4 gives spread 4; a round join with width 2 gives √2.
    if (sh.stroke.kind != Paint::None)
        spread = sh.strokeWidth / 2 * std::max(sh.join == CAIRO_LINE_JOIN_MITER ? sh.miterLimit : 1.0, M_SQRT2);
    // The reach is the hull of the outline grown by the stroke spread, in the node's own user
    // space.
    n.reach = hullOf(sh.path).grown(spread);
    p_.shapes.push_back(std::move(sh));
    n.shape = int(p_.shapes.size() - 1);
    drawn = true;
    return true;
}

bool Compiler::document(pugi::xml_node root, double& width, double& height) {
    // The root must be <svg> in the SVG namespace; survey then runs before anything else so that
    // unknown elements, duplicate ids and depth are caught and all gradient and clip ids are
    // known.
    if (std::string_view(root.name()) != "svg" || root.attribute("xmlns").value() != kSvgNamespace)
        return fail("is not an SVG document");
    if (!survey(root, 0)) return false;
    std::vector<double> vb;
    pugi::xml_attribute vbText = root.attribute("viewBox");
    // An absent viewBox is allowed; a present one must be four numbers with positive width and
    // height.
    if (vbText && (!numberList(vbText.value(), vb) || vb.size() != 4 || !(vb[2] > 0 && vb[3] > 0)))
        return fail("has viewBox=\"" + std::string(vbText.value()) + "\"");
    // Width and height in absolute units give the size; otherwise the viewBox does.
    vpW_ = vb.empty() ? 0 : vb[2];
    vpH_ = vb.empty() ? 0 : vb[3];
    // Only an absolute width or height is used; a missing, empty or percentage side falls back to
    // the view box size, and either way the result must be positive. Example: width="2in" with
    // viewBox "0 0 10 10" gives a width of 192.
    auto side = [&](const char* n, double fromViewBox, double& out) {
        pugi::xml_attribute a = root.attribute(n);
        std::string_view v = trimmed(a.value());
        if (a && !v.empty() && v.back() != '%') return length(v, Axis::X, out) && out > 0;
        out = fromViewBox;
        return out > 0;
    };
    // Without a viewBox both fallbacks are 0, so both sides must then be given in absolute units.
    if (!side("width", vpW_, width) || !side("height", vpH_, height)) return fail("has no size of its own");
    // With a viewBox, a width and height that disagree about being percentages are refused.
    if (!vb.empty() && (root.attribute("width") && root.attribute("height")) &&
        (std::string_view(trimmed(root.attribute("width").value())).ends_with('%') !=
         std::string_view(trimmed(root.attribute("height").value())).ends_with('%')))
        return fail("mixes a relative and an absolute size");
    // Without a viewBox the view box is the document size at the origin.
    if (vb.empty()) vb = {0, 0, width, height}, vpW_ = width, vpH_ = height;
    p_.vbX = vb[0], p_.vbY = vb[1], p_.vbW = vb[2], p_.vbH = vb[3];
    Style style;
    for (pugi::xml_attribute a : root.attributes()) {
        std::string_view n = a.name(), v = trimmed(a.value());
        // x and y on the root are skipped; the caller's rectangle places the picture.
        if (ignoredAttribute(n) || n == "width" || n == "height" || n == "viewBox" || n == "x" || n == "y") continue;
        if (n == "preserveAspectRatio") {
            // Only centred meet, the default, or none is accepted.
            if (v == "none") p_.stretch = true;
            else if (v != "xMidYMid" && v != "xMidYMid meet") return fail("has preserveAspectRatio=\"" + std::string(v) + "\"");
        } else if (!presentation(n, v, style)) {
            return fail("has " + std::string(n) + " on <svg>");
        }
        // A bad presentation value is reported only through `why`, checked after each attribute.
        if (!why.empty()) return false;
    }
    p_.root.transform = identity();
    // The root style is inherited by every top-level child, and the root's reach becomes the union
    // of what they can paint.
    return children(root, style, p_.root);
}

// ---- drawing ----

void colourSource(cairo_t* cr, uint32_t rgb, double alpha) {
    // Splits 0xRRGGBB into three channels in 0..1; for example 0x3366FF gives 0.2, 0.4 and 1.0.
    cairo_set_source_rgba(cr, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// Sets the paint as the source for the path on the context; false when it paints nothing.
bool setPaint(cairo_t* cr, const Parts& p, const Paint& paint, double alpha) {
    if (paint.kind == Paint::None) return false;
    if (paint.kind == Paint::Solid) {
        colourSource(cr, paint.rgb, alpha);
        return true;
    }
    const Gradient& g = p.gradients[size_t(paint.gradient)];
    // A gradient with no stops paints nothing.
    if (g.stops.empty()) return false;
    const Stop& lastStop = g.stops.back();
    bool degenerate = g.radial ? g.v[2] <= 0 : (g.v[0] == g.v[2] && g.v[1] == g.v[3]);
    // One stop, a zero radius or a zero-length line paints the last stop's colour flat.
    if (g.stops.size() == 1 || degenerate) {
        colourSource(cr, lastStop.rgb, alpha * lastStop.opacity);
        return true;
    }
    // toUser maps gradient space to user space. In box units the gradientTransform is applied
    // first and the unit square is then stretched over the current path's extents, so the path
    // must already be on the context: extents 10..110 × 20..70 map the box point (0.5, 0.5) to
    // (60, 45).
    cairo_matrix_t toUser = g.transform;
    if (g.boxUnits) {
        double x0, y0, x1, y1;
        cairo_path_extents(cr, &x0, &y0, &x1, &y1);
        if (!(x1 > x0 && y1 > y0)) return false;  // no box to measure the gradient by
        cairo_matrix_t box;
        cairo_matrix_init(&box, x1 - x0, 0, 0, y1 - y0, x0, y0);
        cairo_matrix_multiply(&toUser, &g.transform, &box);
    }
    if (!invertible(toUser)) return false;
    // cairo's radial pattern takes the focal circle first and the outer circle second, hence fx,
    // fy, fr before cx, cy, r.
    cairo_pattern_t* pat = g.radial ? cairo_pattern_create_radial(g.v[3], g.v[4], g.v[5], g.v[0], g.v[1], g.v[2])
                                    : cairo_pattern_create_linear(g.v[0], g.v[1], g.v[2], g.v[3]);
    // Each stop's opacity is multiplied by the alpha passed in.
    for (const Stop& s : g.stops)
        cairo_pattern_add_color_stop_rgba(pat, s.offset, (s.rgb >> 16 & 0xFF) / 255.0, (s.rgb >> 8 & 0xFF) / 255.0,
                                          (s.rgb & 0xFF) / 255.0, s.opacity * alpha);
    cairo_pattern_set_extend(pat, g.extend);
    // A cairo pattern matrix maps user space to pattern space, the inverse of toUser, whose
    // invertibility was checked above.
    cairo_matrix_invert(&toUser);
    cairo_pattern_set_matrix(pat, &toUser);
    cairo_set_source(cr, pat);
    // Once set as the source the context holds its own reference, so this releases only the local
    // one.
    cairo_pattern_destroy(pat);
    return true;
}

// Fills, then strokes over the fill, on one path kept by the _preserve calls; the path is appended
// first because setPaint measures it for box-unit gradients.
void drawShape(cairo_t* cr, const Parts& p, const Shape& s, double alpha) {
    cairo_new_path(cr);
    appendPath(cr, s.path);
    if (setPaint(cr, p, s.fill, alpha * s.fillOpacity)) {
        cairo_set_fill_rule(cr, s.fillRule);
        cairo_fill_preserve(cr);
    }
    if (s.stroke.kind != Paint::None) {
        cairo_set_line_width(cr, s.strokeWidth);
        cairo_set_line_cap(cr, s.cap);
        cairo_set_line_join(cr, s.join);
        cairo_set_miter_limit(cr, s.miterLimit);
        // An empty dash list turns dashing off.
        cairo_set_dash(cr, s.dashes.data(), int(s.dashes.size()), s.dashOffset);
        if (setPaint(cr, p, s.stroke, alpha * s.strokeOpacity)) cairo_stroke_preserve(cr);
    }
    // Clears the path so nothing carries into the next drawing on this context.
    cairo_new_path(cr);
}

// Limits the clip to `reach` (current user space), on whole device pixels: a group pushed
// then covers only what its content can touch, not the whole target.
void clipToReach(cairo_t* cr, const Box& reach) {
    if (reach.empty()) return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    Box device = reach.transformed(m);
    // The rectangle is built in device space so that it lands on whole pixels; the user matrix is
    // put back afterwards.
    cairo_identity_matrix(cr);
    // Rounds outward and adds two pixels a side: a device box 10.3..20.7 gives a rectangle from 8
    // to 23.
    double l = std::floor(device.x0) - 2, t = std::floor(device.y0) - 2;
    cairo_rectangle(cr, l, t, std::ceil(device.x1) + 2 - l, std::ceil(device.y1) + 2 - t);
    cairo_clip(cr);
    cairo_set_matrix(cr, &m);
}

// Clips to the clip path (a node's own user space is current).
void applyClip(cairo_t* cr, const Clip& c) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The clip's transform applies only while its outline is appended, and the node's matrix is
    // restored before clipping, so later drawing is not transformed by it.
    cairo_transform(cr, &c.transform);
    cairo_new_path(cr);
    appendPath(cr, c.path);
    cairo_set_matrix(cr, &m);
    cairo_set_fill_rule(cr, c.rule);
    cairo_clip(cr);
}

// Draws a node inside its own save/restore: transform, then clip or layer, then shape and
// children, then the layer is painted.
void drawNode(cairo_t* cr, const Parts& p, const Node& n) {
    cairo_save(cr);
    if (n.transformed) cairo_transform(cr, &n.transform);
    const Clip* clip = n.clip >= 0 ? &p.clips[size_t(n.clip)] : nullptr;
    const Shape* shape = n.shape >= 0 ? &p.shapes[size_t(n.shape)] : nullptr;
    // A shape that only fills or only strokes looks the same with its alpha scaled; anything
    // else with an opacity is drawn as one layer, so its parts do not show through each other.
    bool group = n.opacity < 1 && !(shape && (shape->fill.kind == Paint::None || shape->stroke.kind == Paint::None));
    // Example: opacity 0.5 on a fill-only shape just halves the fill alpha, while a <g> with
    // opacity 0.5 is always drawn as a layer.
    if (group) {
        // The clip goes on the layer as a whole: clipping its parts as well would fade the
        // clip's antialiased edge twice.
        clipToReach(cr, n.reach);
        // The layer is bounded by the reach clip set just before it.
        cairo_push_group(cr);
    } else if (clip) {
        applyClip(cr, *clip);
    }
    // Inside a layer the parts draw at full alpha, and the opacity is applied once when the layer
    // is painted.
    if (shape) drawShape(cr, p, *shape, group ? 1 : n.opacity);
    for (const Node& c : n.children) drawNode(cr, p, c);
    if (group) {
        cairo_pop_group_to_source(cr);
        // The clip is applied after popping, on top of the reach clip, so only the layer's paint
        // is clipped.
        if (clip) applyClip(cr, *clip);
        cairo_paint_with_alpha(cr, n.opacity);
    }
    // Restore also undoes the reach clip and the clip path.
    cairo_restore(cr);
}

// Adds sizeof(Node) for every node in the tree, the root included.
size_t nodeBytes(const Node& n) {
    size_t b = sizeof(Node);
    for (const Node& c : n.children) b += nodeBytes(c);
    return b;
}

} // namespace

// Parts is allocated up front so that compile can fill it through a Compiler.
SvgPicture::SvgPicture() : parts_(std::make_unique<Parts>()) {}
SvgPicture::~SvgPicture() = default;

// Returns a picture, or null with a reason in whyNot; unreadable is set only when the text is not
// well-formed XML, not when well-formed SVG is refused.
std::unique_ptr<SvgPicture> SvgPicture::compile(const std::string& svg, std::string& whyNot, bool& unreadable) {
    unreadable = false;
    // parse_doctype keeps DOCTYPE nodes in the tree so the loop below can find and refuse them.
    pugi::xml_document doc;
    // Entities are not expanded: the art has none, and a document with a DOCTYPE is refused.
    pugi::xml_parse_result xml = doc.load_buffer(svg.data(), svg.size(), pugi::parse_default | pugi::parse_doctype);
    if (!xml) {
        unreadable = true;
        whyNot = std::string("is not well-formed XML (") + xml.description() + " at byte " + std::to_string(xml.offset) + ")";
        return nullptr;
    }
    for (pugi::xml_node c : doc.children())
        if (c.type() == pugi::node_doctype) return whyNot = "declares a DOCTYPE", nullptr;
    std::unique_ptr<SvgPicture> pic(new SvgPicture());
    Compiler compiler(*pic->parts_);
    // width_ and height_ receive the document's own size.
    if (!compiler.document(doc.document_element(), pic->width_, pic->height_)) {
        // Every failure path in the Compiler goes through `fail`; the fallback covers an empty
        // reason.
        whyNot = compiler.why.empty() ? "cannot be read" : compiler.why;
        return nullptr;
    }
    return pic;
}

namespace {

// From the view box to the viewport.
cairo_matrix_t viewMatrix(const Parts& p, double x, double y, double width, double height) {
    // Example with meet: a 100 × 50 view box in a 200 × 200 rectangle scales by 2 to 200 × 100 and
    // moves down by 50 to centre it.
    double sx = width / p.vbW, sy = height / p.vbH;
    double tx = x, ty = y;
    if (!p.stretch) {
        // xMidYMid meet: the whole view box shows, centred.
        double s = std::min(sx, sy);
        tx += (width - p.vbW * s) / 2, ty += (height - p.vbH * s) / 2;
        sx = sy = s;
    }
    cairo_matrix_t m;
    // The view box's origin (vbX, vbY) lands on (tx, ty).
    cairo_matrix_init(&m, sx, 0, 0, sy, tx - p.vbX * sx, ty - p.vbY * sy);
    return m;
}

} // namespace

// Maps the root's reach through the placement into box as x0, y0, x1, y1; false for a non-positive
// size or when nothing is drawn.
bool SvgPicture::inkBox(double x, double y, double width, double height, double box[4]) const {
    const Parts& p = *parts_;
    if (!(width > 0 && height > 0) || p.root.reach.empty()) return false;
    Box b = p.root.reach.transformed(viewMatrix(p, x, y, width, height));
    box[0] = b.x0, box[1] = b.y0, box[2] = b.x1, box[3] = b.y1;
    return true;
}

// Recognises one case: the first top-level node is an untransformed, unclipped, fully opaque
// square-cornered rect with an opaque solid or gradient fill, whose rectangle it maps through the
// placement; anything else gives false.
bool SvgPicture::opaqueBox(double x, double y, double width, double height, double box[4]) const {
    const Parts& p = *parts_;
    if (!(width > 0 && height > 0) || p.root.children.empty()) return false;
    if (p.root.transformed || p.root.clip >= 0 || p.root.opacity < 1) return false;
    const Node& n = p.root.children.front();
    if (n.transformed || n.clip >= 0 || n.shape < 0 || n.opacity < 1) return false;
    const Shape& s = p.shapes[size_t(n.shape)];
    // A missing plainRect or partial fill opacity is enough to say no.
    if (!s.plainRect || s.fillOpacity < 1) return false;
    if (s.fill.kind == Paint::Gradient) {
        const Gradient& g = p.gradients[size_t(s.fill.gradient)];
        if (g.stops.empty()) return false;
        // Every stop must be fully opaque.
        for (const Stop& stop : g.stops)
            if (stop.opacity < 1) return false;
    } else if (s.fill.kind != Paint::Solid) {
        return false;
    }
    const auto& r = *s.plainRect;
    if (!(r[2] > 0 && r[3] > 0)) return false;
    Box b{r[0], r[1], r[0] + r[2], r[1] + r[3]};
    b = b.transformed(viewMatrix(p, x, y, width, height));
    box[0] = b.x0, box[1] = b.y0, box[2] = b.x1, box[3] = b.y1;
    return true;
}

// Maps the view box onto the rectangle and draws every top-level node, leaving the context's state
// as it found it.
void SvgPicture::draw(cairo_t* cr, double x, double y, double width, double height) const {
    const Parts& p = *parts_;
    if (!(width > 0 && height > 0) || p.root.children.empty()) return;
    cairo_matrix_t view = viewMatrix(p, x, y, width, height);
    cairo_save(cr);
    cairo_transform(cr, &view);
    for (const Node& n : p.root.children) drawNode(cr, p, n);
    cairo_restore(cr);
}

// Draws into an ARGB32 image surface whose pixel (0, 0) sits at (originX, originY) of a device
// space scaled by (sx, sy), splitting its rows into at most `threads` bands drawn at once.
void SvgPicture::rasterise(cairo_surface_t* target, int originX, int originY, double sx, double sy, double width,
                           double height, int threads) const {
    // The surface is flushed before its pixels are shared, and marked dirty at the end so cairo
    // knows they changed.
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    int stride = cairo_image_surface_get_stride(target);
    // A non-image surface has no data, so nothing is drawn.
    if (!data || w <= 0 || h <= 0) return;
    // Each band is a surface of its own over its rows of the same pixels, moved by whole
    // pixels: cairo computes every pixel as it would on the whole.
    auto band = [&](int top, int bottom) {
        // Each band views the target's rows from `top`, sharing its stride; with originY 20, a
        // band starting at row 100 translates by -120.
        cairo_surface_t* s =
            cairo_image_surface_create_for_data(data + size_t(top) * size_t(stride), CAIRO_FORMAT_ARGB32, w, bottom - top, stride);
        cairo_t* cr = cairo_create(s);
        cairo_translate(cr, -originX, -(originY + top));
        cairo_scale(cr, sx, sy);
        draw(cr, 0, 0, width, height);
        cairo_destroy(cr);
        cairo_surface_finish(s);
        cairo_surface_destroy(s);
    };
    // At most one band per row: h = 10 with 4 threads gives rows 0–2, 2–5, 5–7 and 7–10.
    int bands = std::clamp(threads, 1, h);
    std::vector<std::thread> helpers;
    for (int i = 1; i < bands; ++i) {
        try {
            // Each helper draws on its own context and surface over disjoint rows.
            helpers.emplace_back(band, h * i / bands, h * (i + 1) / bands);
        } catch (const std::system_error&) {
            band(h * i / bands, h * (i + 1) / bands);  // no thread to spare: drawn here
        }
    }
    // The calling thread draws the first band itself while the helpers run.
    band(0, h / bands);
    // Joining before returning keeps the locals captured by reference alive for every helper.
    for (std::thread& t : helpers) t.join();
    cairo_surface_mark_dirty(target);
}

// Estimates the memory held: the picture, Parts, every Node, and each table entry with its path
// points or stops; spare vector capacity is not counted.
size_t SvgPicture::bytes() const {
    size_t b = sizeof(*this) + sizeof(Parts) + nodeBytes(parts_->root);
    for (const Shape& s : parts_->shapes) b += sizeof(Shape) + s.path.size() * sizeof(cairo_path_data_t);
    for (const Gradient& g : parts_->gradients) b += sizeof(Gradient) + g.stops.size() * sizeof(Stop);
    for (const Clip& c : parts_->clips) b += sizeof(Clip) + c.path.size() * sizeof(cairo_path_data_t);
    return b;
}

// Recognises a picture that is exactly one square-cornered rect with a solid fill, no stroke,
// transform or clip, and a view box equal to its size at the origin; the alpha multiplies node and
// fill opacity, so 0.5 and 0.5 give 0.25.
std::optional<SvgPicture::FlatRect> SvgPicture::flatRect() const {
    const Parts& p = *parts_;
    if (p.root.children.size() != 1 || p.vbX != 0 || p.vbY != 0 || p.vbW != width_ || p.vbH != height_) return std::nullopt;
    const Node& n = p.root.children.front();
    if (n.transformed || n.clip >= 0 || n.shape < 0) return std::nullopt;
    const Shape& s = p.shapes[size_t(n.shape)];
    if (!s.plainRect || s.fill.kind != Paint::Solid || s.stroke.kind != Paint::None) return std::nullopt;
    const auto& r = *s.plainRect;
    return FlatRect{r[0], r[1], r[2], r[3], s.fill.rgb, n.opacity * s.fillOpacity};
}

} // namespace vimo::render
