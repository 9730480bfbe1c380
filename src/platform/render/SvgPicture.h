#pragma once
// An SVG document compiled once into cairo steps and replayed at any scale, without librsvg;
// the subset it knows and what happens outside it: RENDERING.md in this folder.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vimo::render {

class SvgPicture {
public:
    // The document compiled, or null with `whyNot` telling what it uses that is not understood
    // here; `unreadable` is set when it is not even well-formed XML (no renderer can draw it).
    static std::unique_ptr<SvgPicture> compile(const std::string& svg, std::string& whyNot, bool& unreadable);

    SvgPicture(const SvgPicture&) = delete;
    SvgPicture& operator=(const SvgPicture&) = delete;
    ~SvgPicture();

    // Draws the document fitted into the viewport (x, y, width, height) of the current user
    // space, as librsvg's render_document does.
    void draw(cairo_t* cr, double x, double y, double width, double height) const;

    // Draws into the ARGB32 image surface `target` as `draw` would into (0, 0, width, height)
    // under translate(-originX, -originY) and scale(sx, sy), on up to `threads` threads that
    // each draw a band of rows. The pixels do not depend on the number of threads beyond the
    // last bit of rounding (cairo places each band's paths from its own origin), and the same
    // surface size always gets the same bands.
    void rasterise(cairo_surface_t* target, int originX, int originY, double sx, double sy, double width,
                   double height, int threads) const;

    // The box (x0, y0, x1, y1) in the current user space that drawing into that viewport can
    // touch, antialiasing aside; false when it draws nothing.
    bool inkBox(double x, double y, double width, double height, double box[4]) const;

    // The box (x0, y0, x1, y1) in the current user space that drawing into that viewport
    // covers with opaque paint (its first shape, a plain rectangle of opaque colour or gradient,
    // drawn under everything else); false when there is none.
    bool opaqueBox(double x, double y, double width, double height, double box[4]) const;

    // The document's own size in pixels.
    double width() const { return width_; }
    double height() const { return height_; }
    // Roughly what the compiled form takes in memory.
    size_t bytes() const;

    // A document that draws nothing but one upright rectangle of one colour, in its own pixels,
    // its corners rounded by (rx, ry) when both are above 0.
    struct FlatRect {
        double x, y, width, height;
        uint32_t rgb;
        double opacity;
        double rx = 0, ry = 0;
    };
    std::optional<FlatRect> flatRect() const;

    struct Parts;

private:
    SvgPicture();
    double width_ = 0, height_ = 0;
    std::unique_ptr<Parts> parts_;
};

} // namespace vimo::render
