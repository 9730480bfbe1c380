// Damage tracking: the marked objects' old and new device boxes, merged into a few rectangles.
#include "platform/render/Damage.h"

#include <algorithm>
#include <cmath>

#include "platform/Bitmap.h"
#include "platform/DisplayDamage.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/Symbol.h"
#include "platform/render/Draw.h"

namespace vimo::render {

namespace {

// Antialiased edges, rasters placed on whole pixels and filtered pixels reach this far (in
// device pixels) past the geometry.
constexpr double kReach = 3;
// Stands for "anywhere": a box that cannot be computed is taken as the whole screen.
constexpr double kHuge = 1e9;

struct Extent {
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    void add(double l, double t, double r, double b) {
        if (!any) {
            *this = {true, l, t, r, b};
            return;
        }
        left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
    }
    void add(const Rectangle& r) {
        if (!r.isEmpty()) add(r.x, r.y, r.right(), r.bottom());
    }
};

// Where `o` can put ink in its own space (zero-width hairlines included).
Extent localInk(const DisplayObject& o) {
    Extent e;
    const Graphics* g = nullptr;
    if (auto* sh = dynamic_cast<const Shape*>(&o)) {
        g = &sh->graphics();
        if (sh->art()) e.add(artInk(*sh->art()));
    } else if (auto* sp = dynamic_cast<const Sprite*>(&o)) {
        g = &sp->graphics();
    } else if (dynamic_cast<const Bitmap*>(&o)) {
        // A filtered pixel reads its neighbours: one source pixel more on each side.
        Rectangle r = o.contentBounds();
        if (!r.isEmpty()) e.add(r.x - 1, r.y - 1, r.right() + 1, r.bottom() + 1);
    } else {
        e.add(o.contentBounds());
    }
    double l, t, r, b;
    if (g && g->extent(l, t, r, b)) e.add(l, t, r, b);
    return e;
}

// Device box of a local extent, padded to whole pixels plus the reach.
Rectangle deviceBox(const Matrix& m, const Extent& e) {
    if (!e.any) return {};
    Point p[4] = {m.apply(e.left, e.top), m.apply(e.right, e.top), m.apply(e.left, e.bottom),
                  m.apply(e.right, e.bottom)};
    double l = p[0].x, r = p[0].x, t = p[0].y, b = p[0].y;
    for (const Point& q : p) {
        l = std::min(l, q.x), r = std::max(r, q.x), t = std::min(t, q.y), b = std::max(b, q.y);
    }
    if (!(std::isfinite(l) && std::isfinite(r) && std::isfinite(t) && std::isfinite(b)))
        return {-kHuge, -kHuge, 2 * kHuge, 2 * kHuge};
    l = std::max(std::floor(l) - kReach, -kHuge), t = std::max(std::floor(t) - kReach, -kHuge);
    r = std::min(std::ceil(r) + kReach, kHuge), b = std::min(std::ceil(b) + kReach, kHuge);
    return {l, t, r - l, b - t};
}

// Whether vector commands fill only upright rectangles: cairo covers those exactly, clip or not.
bool uprightBoxes(const Graphics& g) {
    for (const auto& c : g.commands()) {
        switch (c.kind) {
        case GraphicsCommand::Kind::BeginFill:
        case GraphicsCommand::Kind::EndFill:
        case GraphicsCommand::Kind::Rect: break;
        case GraphicsCommand::Kind::LineStyle:
            if (!std::isnan(c.a[0])) return false;
            break;
        default: return false;
        }
    }
    return true;
}

// Whether drawing `o` under `m` comes out different where a clip cuts it: pixels resampled
// (art turned or skewed, bitmaps anywhere but on whole pixels at their own size; upright art is
// rasterised at its scale and placed on whole pixels) or antialiased edges that are not upright
// (the scan converter rounds the coverage of a cut edge its own way).
bool cutSensitive(const DisplayObject& o, const Matrix& m) {
    bool upright = m.b == 0 && m.c == 0;
    const Graphics* g = nullptr;
    if (auto* sh = dynamic_cast<const Shape*>(&o)) {
        if (sh->art() && !upright) return true;
        g = &sh->graphics();
    } else if (auto* sp = dynamic_cast<const Sprite*>(&o)) {
        g = &sp->graphics();
    } else if (dynamic_cast<const Bitmap*>(&o)) {
        bool unit = std::fabs(m.a) == 1 && std::fabs(m.d) == 1 && upright;
        return !unit || m.tx != std::floor(m.tx) || m.ty != std::floor(m.ty);
    }
    return g && !g->empty() && (!upright || !uprightBoxes(*g));
}

// Whether `o`'s art changes its size or turn by less than three quarters of a device pixel at
// its far edge from `before` to `now` (a move alone does not count): slowly enough that pixels
// kept for it serve a few frames (render/MotionDraw.cpp).
bool creeps(const DisplayObject& o, const Matrix& before, const Matrix& now) {
    auto* sh = dynamic_cast<const Shape*>(&o);
    if (!sh || !sh->art()) return false;
    double extent = std::max(sh->art()->bounds.width, sh->art()->bounds.height);
    double change = std::max(std::max(std::fabs(now.a - before.a), std::fabs(now.b - before.b)),
                             std::max(std::fabs(now.c - before.c), std::fabs(now.d - before.d)));
    return change * extent < 0.75;
}

Rectangle clipBoxOf(const DisplayObject& o, const Matrix& m) {
    const Rectangle& c = o.clipRect();
    Extent e;
    e.add(c.x, c.y, c.x + std::max(0.0, c.width), c.y + std::max(0.0, c.height));
    return deviceBox(m, e);
}

bool sameBox(const Rectangle& a, const Rectangle& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

class Collector {
public:
    // `generation` is the frame's: what it moved is moving in it.
    Collector(std::vector<Rectangle>& out, uint64_t generation) : out_(out), generation_(generation) {}

    // Makes the records of `o`'s subtree afresh; `parent` maps the parent's space to the device.
    void refresh(const DisplayObject& o, const Matrix& parent, double alpha) {
        DrawnRecord& r = o.drawnRecord();
        r.flags = 0;
        r.box = r.own = {};
        r.grouped = r.wholeOnly = false;
        bool placed = r.placed;
        r.placed = r.creeping = r.sliding = r.slidAcross = r.slidDown = false;
        if (!o.drawsItself() || !usableMatrix(o.localMatrix())) return;
        Matrix m = parent.concat(o.localMatrix());
        r.creeping = placed && creeps(o, r.device, m);
        r.sliding = placed && m.a == r.device.a && m.b == r.device.b && m.c == r.device.c && m.d == r.device.d;
        r.slidAcross = r.sliding && m.tx != r.device.tx;
        r.slidDown = r.sliding && m.ty != r.device.ty;
        r.device = m;
        r.placed = true;
        if (!placed) r.shownSince = generation_;
        double a = std::min(1.0, alpha * o.alpha());
        r.own = deviceBox(m, localInk(o));
        r.wholeOnly = cutSensitive(o, m);
        Rectangle box = r.own;
        if (auto* c = o.asContainer()) {
            for (const auto& child : c->children()) {
                refresh(*child, m, a);
                box = box.unite(child->drawnRecord().box);
            }
        }
        r.box = clipped(o, m, box);
        r.grouped = drawsAsGroup(o, a);
    }

    // Follows the marks down from `o`, damaging what changed and updating the records.
    void visit(const DisplayObject& o, const Matrix& parent, double alpha) {
        DrawnRecord& r = o.drawnRecord();
        if (!r.flags) return;
        if ((r.flags & (DrawnRecord::Self | DrawnRecord::Moved)) || !o.drawsItself() ||
            !usableMatrix(o.localMatrix())) {
            Rectangle before = r.box;
            bool mayKeep = keepMoves_ && onlyMoved(o);
            refresh(o, parent, alpha);
            if (mayKeep && keepsPixels(o)) return;
            damage(before);
            damage(r.box);
            return;
        }
        Matrix m = parent.concat(o.localMatrix());
        double a = std::min(1.0, alpha * o.alpha());
        if (r.flags & DrawnRecord::Content) {
            damage(r.own);
            r.own = deviceBox(m, localInk(o));
            r.wholeOnly = cutSensitive(o, m);
            damage(r.own);
        }
        Rectangle box = r.own;
        if (auto* c = o.asContainer()) {
            for (const auto& child : c->children()) {
                if (r.flags & DrawnRecord::ChildMarked) visit(*child, m, a);
                box = box.unite(child->drawnRecord().box);
            }
        }
        box = clipped(o, m, box);
        // Going from drawing its parts one by one to drawing them as one faded group (or
        // back) may shift the rounding of every pixel it covers; so may a group whose box
        // changed, as its resampled parts are then read at another offset.
        bool grouped = drawsAsGroup(o, a);
        if (grouped != r.grouped || (grouped && !sameBox(box, r.box))) {
            damage(r.box);
            damage(box);
        }
        r.grouped = grouped;
        r.box = box;
        r.flags = 0;
    }

    // Moves that leave every pixel as it was damage nothing.
    void keepMoves() { keepMoves_ = true; }

private:
    // Whether all that changed in `o`'s subtree since the last frame is where things are.
    static bool onlyMoved(const DisplayObject& o) {
        const DrawnRecord& r = o.drawnRecord();
        if (r.flags & ~(DrawnRecord::Moved | DrawnRecord::ChildMarked)) return false;
        if (auto* c = o.asContainer(); c && (r.flags & DrawnRecord::ChildMarked))
            for (const auto& child : c->children())
                if (child->drawnRecord().flags && !onlyMoved(*child)) return false;
        return true;
    }

    // Whether `o`, moved and with its records brought up to date, draws exactly the pixels it
    // showed in the last frame: all it draws is moving art copied from kept pixels to the same
    // place, faded and tinted as before. Alpha and tint are handed down as the drawing does.
    bool keepsPixels(const DisplayObject& o) {
        std::vector<const DisplayObject*> up;
        for (const DisplayObject* p = o.parent(); p; p = p->parent()) up.push_back(p);
        double alpha = 1;
        ColorTransform color;
        for (auto it = up.rbegin(); it != up.rend(); ++it) {
            const DisplayObject& a = **it;
            if (!a.visible()) return true;
            alpha = std::min(alpha * a.alpha(), 1.0);
            if (!(alpha > 0)) return true;
            // Inside a faded group the parts are drawn at full alpha and faded together.
            if (drawsAsGroup(a, alpha)) return false;
            if (!a.colorTransform().isIdentity()) color = a.colorTransform().concat(color);
        }
        std::vector<const Shape*> kept;
        if (!sameMotion(o, alpha, color, kept)) return false;
        for (const Shape* sh : kept) sh->drawnRecord().keptAt = generation_;
        return true;
    }
    bool sameMotion(const DisplayObject& o, double alpha, ColorTransform color, std::vector<const Shape*>& kept) {
        if (!o.visible() || !usableMatrix(o.localMatrix())) return true;
        alpha = std::min(alpha * o.alpha(), 1.0);
        if (!(alpha > 0)) return true;
        if (o.hasClipRect()) return false;  // the clip moved with it
        if (!o.colorTransform().isIdentity()) color = o.colorTransform().concat(color);
        if (auto* sh = dynamic_cast<const Shape*>(&o)) {
            if (!showsSameMotion(*sh, alpha, color)) return false;
            kept.push_back(sh);
            return true;
        }
        auto* c = o.asContainer();
        if (!c || drawsAsGroup(o, alpha)) return false;
        if (auto* sp = dynamic_cast<const Sprite*>(&o); sp && !sp->graphics().empty()) return false;
        for (const auto& child : c->children())
            if (!sameMotion(*child, alpha, color, kept)) return false;
        return true;
    }

    Rectangle clipped(const DisplayObject& o, const Matrix& m, const Rectangle& box) {
        return o.hasClipRect() ? box.intersect(clipBoxOf(o, m)) : box;
    }
    void damage(const Rectangle& box) { out_.push_back(box); }

    std::vector<Rectangle>& out_;
    bool keepMoves_ = false;
    uint64_t generation_ = 0;
};

PixelRect toPixels(const Rectangle& r, int width, int height) {
    double l = std::max(0.0, std::floor(r.x)), t = std::max(0.0, std::floor(r.y));
    double rt = std::min(double(width), std::ceil(r.right())), b = std::min(double(height), std::ceil(r.bottom()));
    if (!(rt > l && b > t)) return {};
    return {int(l), int(t), int(rt - l), int(b - t)};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    int l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    int r = std::max(a.right(), b.right()), bt = std::max(a.bottom(), b.bottom());
    return {l, t, r - l, bt - t};
}

long long overlap(const PixelRect& a, const PixelRect& b) {
    long long w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
    long long h = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// What joining two rectangles costs: the pixels their union covers beyond the two.
long long joinWaste(const PixelRect& a, const PixelRect& b) {
    return unite(a, b).area() - (a.area() + b.area() - overlap(a, b));
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

// Grows `area` by every drawing below `o` that it touches but does not hold and that must be
// redrawn whole (see cutSensitive, and faded groups).
bool growByResampled(const DisplayObject& o, uint64_t moving, bool moved, PixelRect& area, int width, int height) {
    const DrawnRecord& r = o.drawnRecord();
    if (!o.drawsItself() || r.box.intersect(area.toRectangle()).isEmpty()) return false;
    auto takeIn = [&](const Rectangle& box) {
        PixelRect p = toPixels(box, width, height);
        if (p.isEmpty() || contains(area, p)) return false;
        area = unite(area, p);
        return true;
    };
    // A faded group is drawn into a surface sized by the area it is redrawn in; resampled
    // pixels inside it would be read at another offset. Taken whole, it starts where it did.
    if (r.grouped) return takeIn(r.box);
    bool grown = false;
    moved = moved || r.moved == moving;
    // Moving art that keeps its pixels is copied by whole pixels: a clip cuts it cleanly.
    if (r.wholeOnly || (moved && !r.own.isEmpty() && r.keptAt != moving)) grown = takeIn(r.own);
    if (auto* c = o.asContainer())
        for (const auto& child : c->children()) grown |= growByResampled(*child, moving, moved, area, width, height);
    return grown;
}

} // namespace

Rectangle padded(const Rectangle& box) {
    if (box.isEmpty()) return {};
    Extent e;
    e.add(box);
    return deviceBox(Matrix{}, e);
}

void takeInWholeResampled(const Stage& stage, uint64_t moving, std::vector<PixelRect>& areas, int width, int height) {
    for (PixelRect& a : areas)
        while (growByResampled(stage, moving, false, a, width, height)) {
        }
}

std::vector<PixelRect> redrawAreas(const Stage& stage, uint64_t moving, const std::vector<Rectangle>& boxes,
                                   int width, int height) {
    std::vector<PixelRect> areas = mergeDamage(boxes, width, height);
    // Growing one area may make it touch more; a few rounds settle it, or the screen is redrawn.
    for (int round = 0; round < 4; ++round) {
        std::vector<PixelRect> before = areas;
        takeInWholeResampled(stage, moving, areas, width, height);
        std::vector<Rectangle> grown;
        for (const PixelRect& a : areas) grown.push_back(a.toRectangle());
        areas = mergeDamage(grown, width, height);
        if (areas == before) return areas;
    }
    return {{0, 0, width, height}};
}

std::vector<Rectangle> collectDamage(const Stage& stage, double scale, DisplayDamage& reports, bool everything,
                                     bool keepMoves) {
    std::vector<Rectangle> out;
    Matrix device{scale, 0, 0, scale, 0, 0};
    Collector c(out, reports.generation);
    if (keepMoves) c.keepMoves();
    if (everything) {
        c.refresh(stage, device, 1);
        out.clear();
    } else {
        c.visit(stage, device, 1);
        out.insert(out.end(), reports.boxes.begin(), reports.boxes.end());
    }
    reports.boxes.clear();
    std::erase_if(out, [](const Rectangle& r) { return r.isEmpty(); });
    return out;
}

std::vector<PixelRect> mergeDamage(const std::vector<Rectangle>& boxes, int width, int height, size_t maxRects) {
    std::vector<PixelRect> rects;
    for (const Rectangle& b : boxes) {
        PixelRect p = toPixels(b, width, height);
        if (!p.isEmpty()) rects.push_back(p);
    }
    // Join rectangles that overlap or nearly touch while the join adds little; then, while
    // there are too many, the pair whose join adds least.
    bool joined = true;
    while (joined && rects.size() > 1) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                long long waste = joinWaste(rects[i], rects[j]);
                if (waste <= std::min(rects[i].area(), rects[j].area()) / 4 + 64) {
                    rects[i] = unite(rects[i], rects[j]);
                    rects.erase(rects.begin() + long(j));
                    joined = true;
                    break;
                }
            }
        }
    }
    while (rects.size() > std::max<size_t>(1, maxRects)) {
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                long long w = joinWaste(rects[i], rects[j]);
                if (best < 0 || w < best) best = w, bi = i, bj = j;
            }
        rects[bi] = unite(rects[bi], rects[bj]);
        rects.erase(rects.begin() + long(bj));
    }
    return rects;
}

} // namespace vimo::render
