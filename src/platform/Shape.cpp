/*
 * Gives a shape's bounds as the union of its drawn graphics and its SVG art's area, and hit-tests
 * both.
 */
#include "platform/Sprite.h"
#include "platform/Symbol.h"

namespace vimo {

Rectangle Shape::contentBounds() const {
    Rectangle r = graphics_.bounds();
    if (art_) r = r.unite(art_->bounds);
    return r;
}

bool Shape::hitContent(double lx, double ly) const {
    if (art_ && art_->bounds.contains(lx, ly)) return true;
    return graphics_.hitTest(lx, ly);
}

} // namespace vimo
