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
        if (sh->art()) e.add(sh->art()->bounds);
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

// Whether drawing `o` under `m` resamples pixels: art turned or skewed (its rasters are made at
// its scale and placed on whole pixels otherwise), bitmaps anywhere but on whole pixels at
// their own size.
bool resamples(const DisplayObject& o, const Matrix& m) {
    if (auto* sh = dynamic_cast<const Shape*>(&o)) return sh->art() && (m.b != 0 || m.c != 0);
    if (dynamic_cast<const Bitmap*>(&o)) {
        bool unit = std::fabs(m.a) == 1 && std::fabs(m.d) == 1 && m.b == 0 && m.c == 0;
        return !unit || m.tx != std::floor(m.tx) || m.ty != std::floor(m.ty);
    }
    return false;
}

Rectangle clipBoxOf(const DisplayObject& o, const Matrix& m) {
    const Rectangle& c = o.clipRect();
    Extent e;
    e.add(c.x, c.y, c.x + std::max(0.0, c.width), c.y + std::max(0.0, c.height));
    return deviceBox(m, e);
}

class Collector {
public:
    explicit Collector(std::vector<Rectangle>& out) : out_(out) {}

    // Makes the records of `o`'s subtree afresh; `parent` maps the parent's space to the device.
    void refresh(const DisplayObject& o, const Matrix& parent, double alpha) {
        DrawnRecord& r = o.drawnRecord();
        r.flags = 0;
        r.box = r.own = {};
        r.grouped = r.filtered = false;
        if (!o.drawsItself() || !usableMatrix(o.localMatrix())) return;
        Matrix m = parent.concat(o.localMatrix());
        double a = std::min(1.0, alpha * o.alpha());
        r.own = deviceBox(m, localInk(o));
        r.filtered = resamples(o, m);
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
        if ((r.flags & DrawnRecord::Self) || !o.drawsItself() || !usableMatrix(o.localMatrix())) {
            out_.push_back(r.box);
            refresh(o, parent, alpha);
            out_.push_back(r.box);
            return;
        }
        Matrix m = parent.concat(o.localMatrix());
        double a = std::min(1.0, alpha * o.alpha());
        if (r.flags & DrawnRecord::Content) {
            out_.push_back(r.own);
            r.own = deviceBox(m, localInk(o));
            r.filtered = resamples(o, m);
            out_.push_back(r.own);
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
        // back) may shift the rounding of every pixel it covers.
        bool grouped = drawsAsGroup(o, a);
        if (grouped != r.grouped) {
            out_.push_back(r.box);
            out_.push_back(box);
        }
        r.grouped = grouped;
        r.box = box;
        r.flags = 0;
    }

private:
    Rectangle clipped(const DisplayObject& o, const Matrix& m, const Rectangle& box) {
        return o.hasClipRect() ? box.intersect(clipBoxOf(o, m)) : box;
    }
    std::vector<Rectangle>& out_;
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

// Grows `area` by every resampled drawing below `o` that it touches but does not hold.
bool growByResampled(const DisplayObject& o, uint64_t moving, bool moved, PixelRect& area, int width, int height) {
    const DrawnRecord& r = o.drawnRecord();
    if (!o.drawsItself() || r.box.intersect(area.toRectangle()).isEmpty()) return false;
    bool grown = false;
    moved = moved || r.moved == moving;
    if (r.filtered || (moved && !r.own.isEmpty())) {
        PixelRect own = toPixels(r.own, width, height);
        if (!own.isEmpty() && !contains(area, own)) {
            area = unite(area, own);
            grown = true;
        }
    }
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

std::vector<Rectangle> collectDamage(const Stage& stage, double scale, DisplayDamage& reports, bool everything) {
    std::vector<Rectangle> out;
    Matrix device{scale, 0, 0, scale, 0, 0};
    Collector c(out);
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
