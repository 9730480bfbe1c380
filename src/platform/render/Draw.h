#pragma once
// Drawing of display objects into a cairo context. Shared by the screen renderer and
// BitmapData::draw; not part of the public API.
#include <cairo.h>

#include <cmath>

#include <cstdint>
#include <vector>

#include "platform/Geom.h"

namespace vimo {
class DisplayObject;
class Graphics;
class TextField;
class Bitmap;
class Shape;
struct VectorArt;
} // namespace vimo

namespace vimo::render {

struct Pass;
struct RunCaches;
class ArtCache;
class TextLayouts;

// What the ancestors hand down to their children: accumulated alpha and tint, whether the
// subtree moved since the frame before, and the screen pass it is drawn in (none when
// drawing into a BitmapData).
struct Inherited {
    double alpha = 1;
    ColorTransform color;
    bool moving = false;
    bool sliding = false;  // art of its own that moves without changing its size or turn
    bool slidAcross = false, slidDown = false;  // which way it slid
    Pass* pass = nullptr;
};

// The caches a drawing uses: its pass's run's, else (a drawing into a bitmap) the current run's.
RunCaches& cachesOf(const Inherited& paint);

// Draws `obj` under the context's current matrix with its own transform, clip, alpha and tint.
void drawObject(cairo_t* cr, const DisplayObject& obj, const Inherited& from);
// Draws `obj`'s own content and children in its local space, ignoring its own transform,
// alpha, tint and visibility (BitmapData::draw).
void drawContents(cairo_t* cr, const DisplayObject& obj, const Inherited& with);

// Content painters, in the object's local space.
void drawGraphics(cairo_t* cr, const Graphics& g, const Inherited& paint);
void drawVectorArt(cairo_t* cr, const VectorArt& art, const Inherited& paint);
void drawText(cairo_t* cr, const TextField& field, const Inherited& paint);
void drawBitmap(cairo_t* cr, const Bitmap& bitmap, const Inherited& paint);

// Has the raster that drawing `art` under `device` onto a target of that size would make made
// ahead, on the helper thread (RasterWork.h), as for art that is `moving` or at rest; nothing
// when it has one. False when `cache` has no room for it without letting go of shown art used
// within `keepSeconds`. `expected`: the art is expected back whenever it leaves the stage.
// With `making` the art shows within a few frames: room is made as that frame would make it,
// and `making` is set while its raster is still being made.
bool prepareVectorArt(ArtCache& cache, const VectorArt& art, const Matrix& device, double targetWidth,
                      double targetHeight, double keepSeconds, bool moving, bool expected = false,
                      bool* making = nullptr);
// Lays out a text field's text now, as drawing it will.
void prepareText(const TextField& field, TextLayouts& layouts);

// Draws moving art from device pixels kept for a rounded transform (answers false when it
// cannot: then it is drawn the usual way). The pixels stay with the shape while it moves.
bool drawMovingArt(cairo_t* cr, const Shape& shape, const Inherited& paint);
// Whether drawing `shape` as moving art now, at its recorded device transform with `alpha`
// and `color`, would put exactly the pixels on the screen that its last such drawing did.
bool showsSameMotion(const Shape& shape, double alpha, const ColorTransform& color);

// The part of the art's box its drawing can put ink on (antialiasing aside), once the art has
// been read; its whole box before.
Rectangle artInk(const VectorArt& art);
// The part of the art's box it covers with opaque paint, once the art has been read (empty
// before, and when there is none).
Rectangle artOpaque(const VectorArt& art);

// Colour of a fill or text after the tint, alpha included.
struct Rgba {
    double r, g, b, a;
};
Rgba transformColor(uint32_t rgb, double alpha, const ColorTransform& ct);
// Applies `ct` to every pixel of a premultiplied ARGB32 image surface, in place.
void applyColorTransform(cairo_surface_t* image, const ColorTransform& ct);
// Applies `ct` to what has been drawn on the context's target (a group) inside its clip.
void tintTarget(cairo_t* cr, const ColorTransform& ct);
// A new image surface: `src` with `ct` applied, its room made in `cache`.
cairo_surface_t* tintedCopy(ArtCache& cache, cairo_surface_t* src, const ColorTransform& ct);

// One pass of the screen renderer. While a pass allows it, what moves is drawn the fast way
// (SVG art from a raster of a nearby scale, scaled pixels with a cheap filter); the renderer
// draws those places once more, exactly, when they hold still.
struct Pass {
    uint64_t serial = 0;
    bool allowApproximate = false;
    uint64_t shownGeneration = 0;         // objects moved in this generation are moving
    uint64_t frame = 0;                   // the run's frame (tick) being drawn
    RunCaches* caches = nullptr;          // the renderer's run's
    std::vector<Rectangle> approximated;  // device boxes drawn approximately in this pass
    // Moving art drawn from kept pixels in this pass, with its device box: drawn exactly again
    // once it holds still, but not while it moves on without changing a pixel.
    struct MovingArt {
        const Shape* shape;
        Rectangle place;
    };
    std::vector<MovingArt> moving;
    std::vector<Rectangle> remade;        // device boxes of art whose raster was made in this pass
    // When set, subtrees whose recorded box (DrawnRecord) meets none of these are skipped.
    const std::vector<Rectangle>* cull = nullptr;
    // When set, what is drawn before this object is skipped: it covers the area drawn with
    // opaque paint (coverOf). Cleared once it is drawn.
    const DisplayObject* cover = nullptr;
};

// The last object drawn on `stage` (device pixels at `scale`) that covers all of `area` with
// opaque paint, as the frame draws it: art at rest and upright, shown at full alpha and
// untinted, no clip on the way. Null when there is none.
const DisplayObject* coverOf(const DisplayObject& stage, double scale, const Rectangle& area, uint64_t movingGeneration);
// Notes an approximate drawing of `local` (current user space) so it is redrawn exactly.
void noteApproximated(cairo_t* cr, Pass& pass, const Rectangle& local);
// Two scales close enough to share a raster.
inline bool sameScale(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(a, b); }
// The scale ladder that art and text changing their size are drawn at while they move: steps
// of √2, the step at or above `s`.
inline double stepAbove(double s) { return std::pow(2.0, std::ceil(2 * std::log2(s) - 1e-9) / 2); }

// Whether drawing under this matrix is possible (finite, invertible, not absurdly large).
bool usableMatrix(const Matrix& m);
// How many things `obj` draws directly (its own drawing and its drawn children), up to 2.
int drawnParts(const DisplayObject& obj);
// A faded object with several parts is drawn as one group, so its parts do not show through
// each other.
inline bool drawsAsGroup(const DisplayObject& obj, double alpha) { return alpha < 1 && drawnParts(obj) > 1; }

// Runs `draw` into a group limited to `deviceBox` (device pixels), tints the group's pixels
// with `ct` unless it is the identity, and composites it with `alpha`.
template <class F>
void paintGroup(cairo_t* cr, const Rectangle& deviceBox, double alpha, const ColorTransform& ct, F&& draw);

// Device-space box a subtree can touch under the context's current matrix, clipped to the
// current clip (empty when nothing of it can show).
Rectangle deviceBoxOf(cairo_t* cr, const DisplayObject& obj, bool includeOwnTransform);
Rectangle deviceBoxOfLocal(cairo_t* cr, const Rectangle& local);

Matrix currentMatrix(cairo_t* cr);
void setMatrix(cairo_t* cr, const Matrix& m);

// Marks the art under `root` that `cache` holds as shown.
void markArtOnStage(const DisplayObject& root, ArtCache& cache);

// The pixels of the faded groups drawn since the last call (their surfaces come from the heap).
double takeGroupPixels();

// ---- implementation of the template ----
void beginGroup(cairo_t* cr, const Rectangle& deviceBox);
void endGroup(cairo_t* cr, double alpha, const ColorTransform& ct);

template <class F>
void paintGroup(cairo_t* cr, const Rectangle& deviceBox, double alpha, const ColorTransform& ct, F&& draw) {
    if (deviceBox.isEmpty()) return;
    beginGroup(cr, deviceBox);
    draw();
    endGroup(cr, alpha, ct);
}

} // namespace vimo::render
