/*
 * Computes a child's properties on a given frame from its keyframes, and stores symbol definitions
 * by name.
 */
#include "platform/Symbol.h"

namespace vimo {

InstanceProps ChildDef::propsAt(int frame) const {
    if (keys.empty()) return {};
    const KeyFrame* k = &keys.front();
    size_t idx = 0;
    // Takes the last key at or before the frame; a frame before every key falls back to the first
    // key.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].frame <= frame) { k = &keys[i]; idx = i; }
    }
    // With keys at frame 1 (x 0, tweened) and 11 (x 100), frame 6 gives t = 5 / 10 = 0.5 and x =
    // 50. visible is never interpolated.
    if (!k->tweenToNext || idx + 1 >= keys.size() || frame <= k->frame) return k->props;
    const KeyFrame& n = keys[idx + 1];
    double t = double(frame - k->frame) / double(n.frame - k->frame);
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    InstanceProps p = k->props;
    p.x = lerp(k->props.x, n.props.x);
    p.y = lerp(k->props.y, n.props.y);
    p.scaleX = lerp(k->props.scaleX, n.props.scaleX);
    p.scaleY = lerp(k->props.scaleY, n.props.scaleY);
    p.rotation = lerp(k->props.rotation, n.props.rotation);
    p.alpha = lerp(k->props.alpha, n.props.alpha);
    return p;
}

void SymbolLibrary::add(std::shared_ptr<const SymbolDef> def) {
    // A null definition is ignored; a second definition with the same name replaces the first.
    if (def) symbols_[def->name] = std::move(def);
}

std::shared_ptr<const SymbolDef> SymbolLibrary::find(const std::string& name) const {
    auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : it->second;
}

} // namespace vimo
