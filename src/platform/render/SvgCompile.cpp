// Compiling an SVG document into the program that SvgReplay.cpp plays (SvgProgram.h): every
// element and attribute checked against what our art tools write, the first thing outside it
// ending the compilation with the reason (librsvg then draws the document).
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/SvgProgram.h"

namespace vimo::render {

namespace svg {
namespace {

// Only a root whose xmlns is exactly this namespace is compiled (document).
constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

// What SVG hands down from an element to its children.
struct Style {
    // Initial values follow SVG's: a solid fill of rgb 0 with no gradient index (-1), no stroke (a
    // default Paint is what "none" compiles to), width 1, miter limit 4, butt caps, miter joins
    // and nonzero rules. element copies the parent's Style and overwrites only what an element
    // sets, which is how inheritance works here.
    Paint fill{Paint::Solid, 0, -1};
    double fillOpacity = 1;
    cairo_fill_rule_t fillRule = CAIRO_FILL_RULE_WINDING;
    Paint stroke;
    double strokeOpacity = 1, strokeWidth = 1, miterLimit = 4, dashOffset = 0;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
    // Empty means a solid stroke; otherwise the count is always even, since presentation doubles
    // an odd list.
    std::vector<double> dashes;
    cairo_fill_rule_t clipRule = CAIRO_FILL_RULE_WINDING;
};

// Which viewport side a percentage is taken of; Diagonal uses sqrt((w²+h²)/2), for stroke widths,
// dashes and radii.
enum class Axis { X, Y, Diagonal };

using Parts = SvgPicture::Parts;

// Reads the document into Parts; the first thing it does not understand ends it.
class Compiler {
public:
    explicit Compiler(Parts& parts) : p_(parts) {}
    // The first reason compilation stopped, empty while all went well; compile hands it back as
    // whyNot.
    std::string why;

    // Fills width and height with the picture's size and the Parts with its program; false, with
    // why set, on the first failure.
    bool document(pugi::xml_node root, double& width, double& height);

private:
    // Keeps only the first reason, so a later, more general failure does not hide the specific
    // one. Always answers false; the int-returning members pair it with -1 through the comma
    // operator.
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
    bool geometry(pugi::xml_node e, std::string_view kind, PathData& path, std::optional<std::array<double, 6>>* rect);

    // The compiled program: shapes, gradients and clips are appended here and Nodes refer to them
    // by index.
    Parts& p_;
    double vpW_ = 0, vpH_ = 0;  // what percentages are of
    // Filled by survey. The string_view keys point into the pugixml document, which compile keeps
    // alive for the Compiler's whole life.
    std::unordered_map<std::string_view, pugi::xml_node> gradientNodes_, clipNodes_;
    // Memoize gradient and clip, so every reference to one id gets the same index.
    std::unordered_map<std::string_view, int> gradientIndex_, clipIndex_;
};

// Skipped on every element. A prefixed name such as xml:space is skipped too, but an xlink: one is
// not, so a link fails wherever it is not expected.
bool ignoredAttribute(std::string_view n) {
    if (n == "id" || n == "class" || n == "xmlns" || n == "version" || n == "baseProfile") return true;
    // Other namespaces (editors' own data, xml:space) say nothing about the picture; links do.
    return n.find(':') != std::string_view::npos && n.substr(0, 6) != "xlink:";
}

bool isShapeKind(std::string_view k) {
    return k == "path" || k == "rect" || k == "circle" || k == "ellipse" || k == "line" || k == "polyline" ||
           k == "polygon";
}

// Checks every element once before anything is read: all known, ids unique, not nested past
// what the drawing's recursion should take.
bool Compiler::survey(pugi::xml_node e, int depth) {
    // The root is depth 0, so up to 129 nested levels pass.
    constexpr int kMaxDepth = 128;
    std::string_view k = e.name();
    if (depth > kMaxDepth) return fail("nests elements too deeply");
    static const std::array<std::string_view, 17> kKnown{"svg", "g", "defs", "path", "rect", "circle", "ellipse",
                                                         "line", "polyline", "polygon", "linearGradient",
                                                         "radialGradient", "stop", "clipPath", "title", "desc",
                                                         "metadata"};
    if (std::find(kKnown.begin(), kKnown.end(), k) == kKnown.end()) return fail("uses <" + std::string(k) + ">");
    if (k == "svg" && depth > 0) return fail("nests an <svg>");
    // Their content is neither surveyed nor drawn, so anything may sit inside them.
    if (k == "title" || k == "desc" || k == "metadata") return true;
    if (k == "linearGradient" || k == "radialGradient" || k == "clipPath") {
        std::string_view id = e.attribute("id").value();
        auto& table = k == "clipPath" ? clipNodes_ : gradientNodes_;
        // Both gradient kinds share one table and clip paths have their own; an element without an
        // id cannot be referred to and is not entered.
        if (!id.empty() && !table.emplace(id, e).second) return fail("has two paint servers or clip paths with id '" + std::string(id) + "'");
    }
    for (pugi::xml_attribute a : e.attributes())
        if (std::string_view(a.name()) == "style") return fail("uses a style attribute");
    for (pugi::xml_node c : e.children()) {
        // A DOCTYPE or XML declaration among an element's children ends compilation too.
        if (c.type() == pugi::node_doctype || c.type() == pugi::node_declaration) return fail("declares a DOCTYPE");
        if (c.type() == pugi::node_element && !survey(c, depth + 1)) return false;
    }
    return true;
}

// readNumber takes the number off the front of s, leaving the unit to compare. Units go by CSS at
// 96 per inch: "12pt" is 12*96/72 = 16. "50%" on a 300 by 400 viewport is 150 on X, 200 on Y, and
// half of sqrt((300²+400²)/2) ≈ 353.6, about 176.8, on the diagonal.
bool Compiler::length(std::string_view s, Axis axis, double& out) const {
    s = trimmed(s);
    if (!readNumber(s, out)) return false;
    if (s.empty() || s == "px") return true;
    if (s == "%") {
        double base = axis == Axis::X   ? vpW_
                      : axis == Axis::Y ? vpH_
                                        : std::sqrt((vpW_ * vpW_ + vpH_ * vpH_) / 2);
        out = out * base / 100;
        return true;
    }
    static const std::array<std::pair<std::string_view, double>, 5> kPerInch{
        {{"in", 1}, {"cm", 2.54}, {"mm", 25.4}, {"pt", 72}, {"pc", 6}}};
    for (const auto& [unit, perInch] : kPerInch)
        if (s == unit) return out = out * 96 / perInch, true;
    return false;
}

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
    // These twelve are what Style carries down to children.
    static const std::array<std::string_view, 12> kNames{
        "fill", "fill-opacity", "fill-rule", "stroke", "stroke-width", "stroke-opacity", "stroke-linejoin",
        "stroke-linecap", "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset", "clip-rule"};
    if (std::find(kNames.begin(), kNames.end(), name) == kNames.end()) return false;
    std::string_view v = trimmed(value);
    if (v == "inherit") return true;  // all of these are inherited anyway
    bool ok = true;
    // Takes the fill-rule and clip-rule keywords; nonzero maps to cairo's winding rule.
    auto rule = [&](cairo_fill_rule_t& r) {
        if (v == "nonzero") r = CAIRO_FILL_RULE_WINDING;
        else if (v == "evenodd") r = CAIRO_FILL_RULE_EVEN_ODD;
        else ok = false;
    };
    auto opacity = [&](double& o) {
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
        // A negative width fails; zero is kept, and element then turns the stroke off.
        ok = length(v, Axis::Diagonal, s.strokeWidth) && s.strokeWidth >= 0;
    } else if (name == "stroke-miterlimit") {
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
        // Each length is split off at the first comma or white space, and the loop stops at the
        // first bad one. Example: "5 3 2" sums to 10 and has an odd count, so it becomes 5 3 2 5 3
        // 2; "0 0" sums to 0 and is cleared.
        s.dashes.clear();
        if (v != "none") {
            std::string_view rest = v;
            double sum = 0;
            while (ok && !rest.empty()) {
                size_t end = rest.find_first_of(", \t\r\n");
                double d;
                ok = length(rest.substr(0, end), Axis::Diagonal, d) && d >= 0;
                s.dashes.push_back(d);
                sum += d;
                rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
                skipSeparator(rest);
            }
            if (sum <= 0) s.dashes.clear();  // all gaps: a solid line
            if (s.dashes.size() % 2) s.dashes.insert(s.dashes.end(), s.dashes.begin(), s.dashes.end());
        }
    }
    // A recognised name answers true even with a bad value, so callers check why to tell the two
    // apart, as element and clip do.
    if (!ok) fail("has " + std::string(name) + "=\"" + std::string(value) + "\"");
    return true;
}

// Absent: the fallback. In box units the value is read as a fraction of the bounding box;
// otherwise it is a user-space length whose percentages use the viewport.
bool Compiler::gradientLength(const Gradient& g, pugi::xml_attribute a, Axis axis, double fallback, double& out) {
    if (!a) return out = fallback, true;
    if (g.boxUnits) return fraction(a.value(), out);
    return length(a.value(), axis, out);
}

// The gradient with this id, compiled on first use; -1 (and a reason) when it is not usable.
int Compiler::gradient(std::string_view id) {
    // Every later reference to the same id shares the one compiled gradient.
    if (auto it = gradientIndex_.find(id); it != gradientIndex_.end()) return it->second;
    auto found = gradientNodes_.find(id);
    if (found == gradientNodes_.end()) return fail("refers to '#" + std::string(id) + "', which is no gradient here"), -1;
    pugi::xml_node e = found->second;
    Gradient g;
    g.radial = std::string_view(e.name()) == "radialGradient";
    g.transform = identity();
    for (pugi::xml_attribute a : e.attributes()) {
        std::string_view n = a.name(), v = trimmed(a.value());
        if (ignoredAttribute(n)) continue;
        // userSpaceOnUse switches to viewport lengths, objectBoundingBox keeps boxUnits as
        // Gradient sets it, and anything else fails.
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
            bool known = g.radial ? std::find(kRadial.begin(), kRadial.end(), n) != kRadial.end() || n == "fr"
                                  : std::find(kLinear.begin(), kLinear.end(), n) != kLinear.end();
            if (!known) return fail("has " + std::string(n) + " on <" + e.name() + ">"), -1;
        }
    }
    bool ok = true;
    auto get = [&](const char* n, Axis axis, double fallback, double& out) {
        ok = gradientLength(g, e.attribute(n), axis, fallback, out) && ok;
    };
    double half = 0.5;
    // The default centre and radius are 50%: 0.5 in box units, and half the viewport side or half
    // the normalised diagonal in user space.
    auto halfOf = [&](Axis axis) {
        return g.boxUnits ? half : axis == Axis::X ? vpW_ / 2 : axis == Axis::Y ? vpH_ / 2 : std::sqrt((vpW_ * vpW_ + vpH_ * vpH_) / 2) / 2;
    };
    // Order matters: fx and fy fall back to cx and cy, which must already be in v[0] and v[1].
    // Each get still runs after a failure, and ok stays false. A linear gradient defaults to
    // running from 0,0 to 100%,0.
    if (g.radial) {
        get("cx", Axis::X, halfOf(Axis::X), g.v[0]);
        get("cy", Axis::Y, halfOf(Axis::Y), g.v[1]);
        get("r", Axis::Diagonal, halfOf(Axis::Diagonal), g.v[2]);
        get("fx", Axis::X, g.v[0], g.v[3]);
        get("fy", Axis::Y, g.v[1], g.v[4]);
        get("fr", Axis::Diagonal, 0, g.v[5]);
        // A negative radius or focal radius counts as a length that cannot be read.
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
    // Example: offsets 0.5, 0.3 and 1.4 compile to 0.5, 0.5 and 1.
    double last = 0;
    for (pugi::xml_node s : e.children()) {
        if (s.type() != pugi::node_element) continue;
        // Text between stops is skipped; any element other than stop fails.
        if (std::string_view(s.name()) != "stop") return fail("has <" + std::string(s.name()) + "> in a gradient"), -1;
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
    // The clip starts from initial values, not from the referring element's style, and of all it
    // reads only clipRule reaches the Clip.
    Style style;
    for (pugi::xml_attribute a : e.attributes()) {
        std::string_view n = a.name(), v = trimmed(a.value());
        // Only user-space clip units pass; objectBoundingBox is no presentation attribute, so it
        // fails below.
        if (ignoredAttribute(n) || (n == "clipPathUnits" && v == "userSpaceOnUse")) continue;
        // A transform that cannot be read falls through to presentation, which refuses the name,
        // so it fails with its value.
        if (n == "transform" && transformList(v, c.transform)) continue;
        if (!presentation(n, v, style)) return fail("has " + std::string(n) + "=\"" + std::string(v) + "\" on <clipPath>"), -1;
    }
    // One shape is all our art clips with; the union of several is left to librsvg.
    pugi::xml_node shape;
    int count = 0;
    for (pugi::xml_node s : e.children())
        if (s.type() == pugi::node_element && std::string_view(s.name()) != "title" && std::string_view(s.name()) != "desc")
            shape = s, ++count;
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
    // presentation only records a bad value in why, so why is checked once every attribute has
    // been read.
    if (!why.empty()) return -1;
    // geometry's check refuses attributes the shape does not know; nullptr skips recording a rect.
    if (!geometry(shape, shape.name(), c.path, nullptr)) return -1;
    cairo_matrix_t both;
    // cairo_matrix_multiply applies its first operand first: the shape's own transform, then the
    // clipPath's.
    cairo_matrix_multiply(&both, &own, &c.transform);
    // A matrix that cannot be inverted fails compilation here, where a drawn element would only be
    // hidden.
    if (!invertible(both)) return fail("has a clip path that cannot be drawn"), -1;
    c.transform = both;
    c.rule = style.clipRule;
    p_.clips.push_back(std::move(c));
    return clipIndex_[id] = int(p_.clips.size() - 1);
}

// The outline of a shape element; an empty path for one that draws nothing (zero size).
bool Compiler::geometry(pugi::xml_node e, std::string_view kind, PathData& path,
                        std::optional<std::array<double, 6>>* rect) {
    // An absent attribute leaves out at its default; one that cannot be read fails with its name
    // and value.
    auto len = [&](const char* n, Axis axis, double& out) {
        pugi::xml_attribute a = e.attribute(n);
        if (!a) return true;
        if (length(a.value(), axis, out)) return true;
        return fail("has " + std::string(n) + "=\"" + a.value() + "\" on <" + std::string(kind) + ">");
    };
    // Refuses any attribute that is not listed for this shape, not ignored, and not one of the
    // style and placement attributes that element handles.
    auto check = [&](std::initializer_list<const char*> known) {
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
        pathData(e.attribute("d").value(), path);
    } else if (kind == "rect") {
        // -1 marks a radius not given. Example: width 10, height 4, rx 8 and no ry: ry takes 8,
        // then rx is clamped to 5 and ry to 2.
        double x = 0, y = 0, w = 0, h = 0, rx = -1, ry = -1;
        if (!check({"x", "y", "width", "height", "rx", "ry"}) || !len("x", Axis::X, x) || !len("y", Axis::Y, y) ||
            !len("width", Axis::X, w) || !len("height", Axis::Y, h) || !len("rx", Axis::X, rx) || !len("ry", Axis::Y, ry))
            return false;
        // Checked before the -1 defaults are filled in, so only a negative radius that was given
        // fails.
        if ((e.attribute("rx") && rx < 0) || (e.attribute("ry") && ry < 0)) return fail("has a negative corner radius");
        // A zero or negative side draws nothing: the path stays empty and there is no failure.
        if (w <= 0 || h <= 0) return true;
        // A missing radius takes the other's; both stay within half the side.
        if (rx < 0) rx = ry;
        if (ry < 0) ry = rx;
        rx = std::clamp(rx, 0.0, w / 2), ry = std::clamp(ry, 0.0, h / 2);
        roundedRect(path, x, y, w, h, rx, ry);
        if (rect) *rect = std::array<double, 6>{x, y, w, h, rx, ry};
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
            // An ellipse needs both radii; a circle without r keeps radius 0 and leaves the path
            // empty.
            if (!e.attribute("rx") || !e.attribute("ry")) return fail("has an ellipse without both radii");
            if (!len("rx", Axis::X, rx) || !len("ry", Axis::Y, ry)) return false;
        }
        if (rx < 0 || ry < 0) return fail("has a negative radius");
        if (rx > 0 && ry > 0) ellipse(path, cx, cy, rx, ry);
    } else if (kind == "line") {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!check({"x1", "y1", "x2", "y2"}) || !len("x1", Axis::X, x1) || !len("y1", Axis::Y, y1) ||
            !len("x2", Axis::X, x2) || !len("y2", Axis::Y, y2))
            return false;
        PathBuilder b(path);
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
            if (!readNumber(rest, v)) break;
            pts.push_back(v);
            skipSeparator(rest);
        }
        // An odd count drops the last number: "1,2 3,4 5" gives the points 1,2 and 3,4.
        if (pts.size() % 2) pts.pop_back();
        PathBuilder b(path);
        for (size_t i = 0; i + 1 < pts.size(); i += 2) {
            if (i == 0) b.moveTo(pts[0], pts[1]);
            else b.lineTo(pts[i], pts[i + 1]);
        }
        if (kind == "polygon" && pts.size() >= 4) b.close();
    }
    return true;
}

// Children that draw nothing are left out, so a node's children hold only drawn nodes.
bool Compiler::children(pugi::xml_node parent, const Style& style, Node& into) {
    for (pugi::xml_node c : parent.children()) {
        if (c.type() != pugi::node_element) continue;
        Node n;
        bool drawn = false;
        if (!element(c, style, n, drawn)) return false;
        if (!drawn) continue;
        // A child's reach is in its own space; its transform takes it into the parent's before the
        // union, so the root's reach bounds all that is drawn.
        Box reach = n.transformed ? n.reach.transformed(n.transform) : n.reach;
        into.reach.add(reach);
        into.children.push_back(std::move(n));
    }
    return true;
}

bool Compiler::element(pugi::xml_node e, const Style& parent, Node& n, bool& drawn) {
    std::string_view kind = e.name();
    drawn = false;
    // Defs, gradients, clip paths and titles are compiled only when a paint or clip-path refers to
    // them.
    if (kind != "g" && !isShapeKind(kind)) return true;  // defs, gradients, clip paths, titles: not drawn here
    // Copying the parent's style first gives inheritance; the element's own attributes then
    // overwrite it.
    Style s = parent;
    n.transform = identity();
    bool hidden = false;
    for (pugi::xml_attribute a : e.attributes()) {
        std::string_view name = a.name(), v = trimmed(a.value());
        if (ignoredAttribute(name)) continue;
        // presentation may answer true after recording a bad value, hence the check of why.
        if (presentation(name, v, s)) {
            if (!why.empty()) return false;
        } else if (name == "transform") {
            if (!transformList(v, n.transform)) return fail("has transform=\"" + std::string(v) + "\"");
            n.transformed = true;
            // The loop goes on, so the remaining attributes are still checked.
            if (!invertible(n.transform)) hidden = true;  // squashed flat: draws nothing
        } else if (name == "opacity") {
            if (!fraction(v, n.opacity)) return fail("has opacity=\"" + std::string(v) + "\"");
            n.opacity = std::clamp(n.opacity, 0.0, 1.0);
        } else if (name == "clip-path") {
            if (v == "none") continue;
            std::string_view id = urlId(v);
            // The clip is compiled now, on first reference, and its index is kept in the node.
            if (id.empty() || (n.clip = clip(id)) < 0) return fail("has clip-path=\"" + std::string(v) + "\"");
        } else if (name == "display") {
            if (v == "none") hidden = true;
            else if (v != "inline" && v != "block") return fail("has display=\"" + std::string(v) + "\"");
        } else if (kind == "g") {
            // Anything not handled above fails on a group.
            return fail("has " + std::string(name) + " on <g>");
        }
        // Anything else on a shape is looked at by `geometry`.
    }
    // A hidden or fully transparent element is not read further, neither its geometry nor its
    // children, and is left out of its parent.
    if (hidden || n.opacity <= 0) return true;
    if (kind == "g") {
        if (!children(e, s, n)) return false;
        drawn = !n.children.empty();
        return true;
    }
    Shape sh;
    if (!geometry(e, kind, sh.path, &sh.rect)) return false;
    if (sh.path.empty()) return true;
    for (pugi::xml_node c : e.children())
        if (c.type() == pugi::node_element && std::string_view(c.name()) != "title" && std::string_view(c.name()) != "desc")
            return fail("has <" + std::string(c.name()) + "> inside <" + std::string(kind) + ">");
    sh.fill = s.fill;
    sh.fillOpacity = s.fillOpacity;
    sh.fillRule = s.fillRule;
    // A stroke width of 0 turns the stroke off, so a shape without fill is then dropped below.
    sh.stroke = s.strokeWidth > 0 ? s.stroke : Paint{};
    sh.strokeOpacity = s.strokeOpacity;
    sh.strokeWidth = s.strokeWidth;
    sh.miterLimit = s.miterLimit;
    sh.cap = s.cap;
    sh.join = s.join;
    sh.dashes = s.dashes;
    sh.dashOffset = s.dashOffset;
    if (sh.fill.kind == Paint::None && sh.stroke.kind == Paint::None) return true;
    // The reach grows by how far a stroke can stick out: half its width times the larger of the
    // miter limit and sqrt 2 for miter joins, and times sqrt 2 otherwise. Example: width 4 and
    // limit 4 give 8; width 4 with round joins gives about 2.83.
    double spread = 0;
    if (sh.stroke.kind != Paint::None)
        spread = sh.strokeWidth / 2 * std::max(sh.join == CAIRO_LINE_JOIN_MITER ? sh.miterLimit : 1.0, M_SQRT2);
    n.reach = hullOf(sh.path).grown(spread);
    p_.shapes.push_back(std::move(sh));
    n.shape = int(p_.shapes.size() - 1);
    drawn = true;
    return true;
}

bool Compiler::document(pugi::xml_node root, double& width, double& height) {
    // The namespace must be the root's default xmlns, given exactly.
    if (std::string_view(root.name()) != "svg" || root.attribute("xmlns").value() != kSvgNamespace)
        return fail("is not an SVG document");
    // Surveying first fills the id tables, so a reference may come before its definition.
    if (!survey(root, 0)) return false;
    std::vector<double> vb;
    pugi::xml_attribute vbText = root.attribute("viewBox");
    if (vbText && (!numberList(vbText.value(), vb) || vb.size() != 4 || !(vb[2] > 0 && vb[3] > 0)))
        return fail("has viewBox=\"" + std::string(vbText.value()) + "\"");
    // Width and height in absolute units give the size; otherwise the viewBox does.
    vpW_ = vb.empty() ? 0 : vb[2];
    vpH_ = vb.empty() ? 0 : vb[3];
    auto side = [&](const char* n, double fromViewBox, double& out) {
        pugi::xml_attribute a = root.attribute(n);
        std::string_view v = trimmed(a.value());
        if (a && !v.empty() && v.back() != '%') return length(v, Axis::X, out) && out > 0;
        out = fromViewBox;
        return out > 0;
    };
    if (!side("width", vpW_, width) || !side("height", vpH_, height)) return fail("has no size of its own");
    // Only with a viewBox: one side in percent and the other absolute fails.
    if (!vb.empty() && (root.attribute("width") && root.attribute("height")) &&
        (std::string_view(trimmed(root.attribute("width").value())).ends_with('%') !=
         std::string_view(trimmed(root.attribute("height").value())).ends_with('%')))
        return fail("mixes a relative and an absolute size");
    // Without a viewBox, the picture's own size serves as one and as the base of percentages.
    if (vb.empty()) vb = {0, 0, width, height}, vpW_ = width, vpH_ = height;
    p_.vbX = vb[0], p_.vbY = vb[1], p_.vbW = vb[2], p_.vbH = vb[3];
    Style style;
    for (pugi::xml_attribute a : root.attributes()) {
        std::string_view n = a.name(), v = trimmed(a.value());
        if (ignoredAttribute(n) || n == "width" || n == "height" || n == "viewBox" || n == "x" || n == "y") continue;
        if (n == "preserveAspectRatio") {
            // none stretches the picture to its size; apart from that, only the centred meet
            // alignment passes, so slice and other alignments fail.
            if (v == "none") p_.stretch = true;
            else if (v != "xMidYMid" && v != "xMidYMid meet") return fail("has preserveAspectRatio=\"" + std::string(v) + "\"");
        } else if (!presentation(n, v, style)) {
            return fail("has " + std::string(n) + " on <svg>");
        }
        if (!why.empty()) return false;
    }
    p_.root.transform = identity();
    return children(root, style, p_.root);
}

// Counts the Node structs of the tree recursively; the shapes and paths they index are counted by
// the caller.
size_t nodeBytes(const Node& n) {
    size_t b = sizeof(Node);
    for (const Node& c : n.children) b += nodeBytes(c);
    return b;
}

} // namespace
} // namespace svg

using namespace svg;

SvgPicture::SvgPicture() : parts_(std::make_unique<Parts>()) {}
SvgPicture::~SvgPicture() = default;

// unreadable separates XML that does not parse from XML this compiler refuses; in either case
// whyNot holds the reason and the answer is nullptr.
std::unique_ptr<SvgPicture> SvgPicture::compile(const std::string& svg, std::string& whyNot, bool& unreadable) {
    unreadable = false;
    pugi::xml_document doc;
    // Entities are not expanded: the art has none, and a document with a DOCTYPE is refused.
    pugi::xml_parse_result xml = doc.load_buffer(svg.data(), svg.size(), pugi::parse_default | pugi::parse_doctype);
    if (!xml) {
        unreadable = true;
        whyNot = std::string("is not well-formed XML (") + xml.description() + " at byte " + std::to_string(xml.offset) + ")";
        return nullptr;
    }
    // parse_doctype keeps DOCTYPE nodes in the tree, so this loop can find and refuse them.
    for (pugi::xml_node c : doc.children())
        if (c.type() == pugi::node_doctype) return whyNot = "declares a DOCTYPE", nullptr;
    std::unique_ptr<SvgPicture> pic(new SvgPicture());
    Compiler compiler(*pic->parts_);
    if (!compiler.document(doc.document_element(), pic->width_, pic->height_)) {
        whyNot = compiler.why.empty() ? "cannot be read" : compiler.why;
        return nullptr;
    }
    return pic;
}

// Adds the fixed struct sizes to the path elements and stops each part holds.
size_t SvgPicture::bytes() const {
    size_t b = sizeof(*this) + sizeof(Parts) + nodeBytes(parts_->root);
    for (const Shape& s : parts_->shapes) b += sizeof(Shape) + s.path.size() * sizeof(cairo_path_data_t);
    for (const Gradient& g : parts_->gradients) b += sizeof(Gradient) + g.stops.size() * sizeof(Stop);
    for (const Clip& c : parts_->clips) b += sizeof(Clip) + c.path.size() * sizeof(cairo_path_data_t);
    return b;
}

// Recognises one solid rectangle: a single untransformed, unclipped top-level node, a rect with a
// solid fill and no stroke, in a viewBox at the origin as large as the picture. Answers its box,
// colour, corner radii and opacity, the node's times the fill's (0.5 and 0.8 give 0.4).
std::optional<SvgPicture::FlatRect> SvgPicture::flatRect() const {
    const Parts& p = *parts_;
    if (p.root.children.size() != 1 || p.vbX != 0 || p.vbY != 0 || p.vbW != width_ || p.vbH != height_) return std::nullopt;
    const Node& n = p.root.children.front();
    if (n.transformed || n.clip >= 0 || n.shape < 0) return std::nullopt;
    const Shape& s = p.shapes[size_t(n.shape)];
    if (!s.rect || s.fill.kind != Paint::Solid || s.stroke.kind != Paint::None) return std::nullopt;
    const auto& r = *s.rect;
    return FlatRect{r[0], r[1], r[2], r[3], s.fill.rgb, n.opacity * s.fillOpacity, r[4], r[5]};
}

} // namespace vimo::render
