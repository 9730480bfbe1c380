#pragma once
// What the display list tells the screen renderer between two frames, so that a frame
// redraws only what changed.
//
// Every change that can alter the picture reports itself: a change of place, scale or turn
// marks the object as moved, a change of alpha, visibility, tint or clip marks the object itself, a change of what it draws (its
// graphics, text or pixels) marks its content, and a child added, removed or restacked marks
// the child. An object that is not on the stage, or that is hidden or fully transparent
// itself or through an ancestor, reports nothing. The renderer then compares the device
// boxes it recorded for each marked object in the last frame with its boxes now.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Geom.h"

namespace vimo {

// The renderer's record of one display object (kept in the object, read by the renderer).
struct DrawnRecord {
    enum Flag : uint8_t {
        Self = 1,         // place, look or visibility changed: its whole subtree is redrawn
        Content = 2,      // what it draws itself changed
        ChildMarked = 4,  // some descendant carries a mark
        Restacked = 8,    // drawn at another place among its siblings than before
        // Only its place, scale or turn changed: its whole subtree is redrawn, unless all it
        // draws is moving art that comes out on the same device pixels as before.
        Moved = 16,
    };
    Rectangle box;       // device pixels its subtree covered in the last frame (empty: none)
    Rectangle own;       // device pixels of its own drawing in the last frame
    uint64_t moved = 0;  // change generation of its last move, scale or turn
    uint8_t flags = 0;
    bool grouped = false;   // drawn as one faded group in the last frame
    // Its own drawing comes out different where a clip cuts it (resampled pixels, antialiased
    // curves and slants): a partial frame redraws it whole.
    bool wholeOnly = false;
    Matrix device;          // its transform to the device in the last frame, when `placed`
    bool placed = false;
    // The change generation from which it has been drawn without a break: what appears is not
    // moving, however it was placed before it showed, unless it keeps moving.
    uint64_t shownSince = 0;
    // The frames (ticks of the run) of its last move and of the one before: moved in two frames
    // running, it keeps moving.
    uint64_t movedFrame = 0, movedFrameBefore = 0;
    bool keepsMoving(uint64_t frame) const { return movedFrame == frame && movedFrameBefore + 1 == frame; }
    // It changed its size or turn by less than a pixel since the frame before: while
    // it moves slowly like that it is drawn from kept device pixels (render/MotionDraw.cpp).
    bool creeping = false;
    // It moved since the frame before without changing its size or turn: moving art is then
    // drawn from a raster of its own scale, exactly. `slidAcross`/`slidDown`: which way.
    bool sliding = false, slidAcross = false, slidDown = false;
    std::shared_ptr<void> motion;
    // The damage generation in which it moved without changing a pixel (see Moved).
    uint64_t keptAt = 0;
};

// Per run, in the RunContext.
struct DisplayDamage {
    // Counts the screen renderer's frames; changes are stamped with it, so a frame can tell
    // what moved since the frame before (and may draw that approximately).
    uint64_t generation = 1;
    uint64_t shownGeneration = 0;  // the generation the last screen frame showed
    bool shownFast = false;        // whether that frame drew what moved the fast way
    std::vector<Rectangle> boxes;  // device boxes of pictures that left the drawn stage
    bool everything = false;       // the whole picture changed (screen size, scale)
    const void* collector = nullptr;  // the renderer that gathers the damage, if any
    std::shared_ptr<char> life = std::make_shared<char>();  // lets a renderer outlive the run safely
};

} // namespace vimo
