#pragma once
// The screen renderer's side of damage tracking: turns what the display list reported since
// the last frame (platform/DisplayDamage.h) into a few device rectangles to redraw, and
// brings the records of the reported objects up to date.
#include <vector>

#include "platform/Geom.h"

namespace vimo {
class DisplayObject;
class Stage;
struct DisplayDamage;
} // namespace vimo

namespace vimo::render {

// `box` (device pixels) grown to whole pixels and by how far drawing reaches past geometry.
Rectangle padded(const Rectangle& box);

// A rectangle of whole device pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    long long area() const { return isEmpty() ? 0 : (long long)width * height; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    Rectangle toRectangle() const { return {double(x), double(y), double(width), double(height)}; }
    bool operator==(const PixelRect&) const = default;
};

// Device boxes of what changed since the last frame, as reported by the display list under
// `stage`, drawn at `scale`. The records of every reported object are brought up to date;
// with `everything`, the records of the whole stage are made afresh and nothing is returned.
// With `keepMoves`, moving art that moved without changing a pixel damages nothing; its shapes
// are marked kept in this generation (DrawnRecord::keptAt).
std::vector<Rectangle> collectDamage(const Stage& stage, double scale, DisplayDamage& reports, bool everything,
                                     bool keepMoves = false);

// Whole pixels covering `boxes` within a `width` x `height` screen, merged into at most
// `maxRects` rectangles without covering much more than the boxes do.
std::vector<PixelRect> mergeDamage(const std::vector<Rectangle>& boxes, int width, int height, size_t maxRects = 8);

// Grows the areas so that each holds whole every drawing it touches that a clip would change:
// resampled pixels, slanted or curved antialiased edges and faded groups come out rounded
// another way where a clip cuts them. What moved in generation `moving` may be resampled too.
void takeInWholeResampled(const Stage& stage, uint64_t moving, std::vector<PixelRect>& areas, int width, int height);

// The areas a frame redraws for `boxes`: merged, each holding whole what a cut would change.
std::vector<PixelRect> redrawAreas(const Stage& stage, uint64_t moving, const std::vector<Rectangle>& boxes,
                                   int width, int height);

} // namespace vimo::render
