// Walks the display list into a cairo context: transforms, clips, alpha and tint.
#include <cmath>

#include "platform/Bitmap.h"
#include "platform/Runtime.h"
#include "platform/Sprite.h"
#include "platform/Symbol.h"
#include "platform/TextField.h"
#include "platform/render/Draw.h"

namespace vimo::render {

Matrix currentMatrix(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

// A singular or non-finite matrix would put the cairo context into an error state for good.
bool usableMatrix(const Matrix& m) {
    double det = m.a * m.d - m.b * m.c;
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty) && std::isfinite(det) && std::fabs(det) < 1e12 &&
           m.invertible();
}

namespace {

bool usable(const Matrix& m) { return usableMatrix(m); }

bool drawable(const DisplayObject& o) { return o.drawsItself(); }

Rectangle clipBox(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    return {x1, y1, x2 - x1, y2 - y1};
}

// Device box of a subtree whose local space maps to the device through `m`.
Rectangle subtreeBox(const DisplayObject& o, const Matrix& m) {
    Rectangle box = m.transformRect(o.contentBounds());
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o)) {
        for (const auto& child : c->children()) {
            if (!drawable(*child)) continue;
            Matrix cm = m.concat(child->localMatrix());
            if (!usable(cm)) continue;
            box = box.unite(subtreeBox(*child, cm));
        }
    }
    if (o.hasClipRect()) box = box.intersect(m.transformRect(o.clipRect()));
    return box;
}

Rectangle finishBox(cairo_t* cr, Rectangle box) {
    if (box.isEmpty()) return {};
    // Antialiased edges and hairlines reach a little past the geometry.
    double l = std::floor(box.x) - 2, t = std::floor(box.y) - 2;
    double r = std::ceil(box.right()) + 2, b = std::ceil(box.bottom()) + 2;
    return Rectangle{l, t, r - l, b - t}.intersect(clipBox(cr));
}

int paintOps(const Graphics& g, int upTo) {
    int n = 0;
    for (const auto& c : g.commands()) {
        if (c.kind == GraphicsCommand::Kind::BeginFill) ++n;
        if (c.kind == GraphicsCommand::Kind::LineStyle && !std::isnan(c.a[0])) ++n;
        if (n >= upTo) break;
    }
    return n;
}

bool hasArt(const Shape& s) { return s.art() && !s.art()->bounds.isEmpty(); }

const Graphics* spriteGraphics(const DisplayObjectContainer& c) {
    auto* sp = dynamic_cast<const Sprite*>(&c);
    return sp && !sp->graphics().empty() ? &sp->graphics() : nullptr;
}

// The pass-through of a group: full alpha inside, the tint still applied by each leaf.
Inherited insideGroup(const Inherited& p) {
    Inherited inner = p;
    inner.alpha = 1;
    return inner;
}

void drawShape(cairo_t* cr, const Shape& s, const Inherited& p) {
    bool art = hasArt(s);
    // Art that only slides is drawn from a raster of its own scale, exactly; kept pixels serve
    // art that changes its size a little at a time.
    bool slidesOnly = s.drawnRecord().sliding && !s.drawnRecord().motion;
    if (art && p.moving && s.drawnRecord().creeping && !slidesOnly && p.pass && p.pass->allowApproximate &&
        s.graphics().empty()) {
        if (drawMovingArt(cr, s, p)) return;
    } else if (s.drawnRecord().motion) {
        s.drawnRecord().motion.reset();  // it holds still: drawn exactly from now on
    }
    auto items = [&](const Inherited& ip) {
        if (art) {
            Inherited ap = ip;
            const DrawnRecord& rec = s.drawnRecord();
            ap.sliding = ip.moving && rec.sliding;
            ap.slidAcross = ap.sliding && rec.slidAcross;
            ap.slidDown = ap.sliding && rec.slidDown;
            drawVectorArt(cr, *s.art(), ap);
        }
        drawGraphics(cr, s.graphics(), ip);
    };
    if (drawsAsGroup(s, p.alpha)) {
        // Overlapping parts of one shape must not show through each other.
        Inherited inner = insideGroup(p);
        paintGroup(cr, deviceBoxOf(cr, s, false), p.alpha, ColorTransform{}, [&] { items(inner); });
    } else {
        items(p);
    }
}

void drawContainer(cairo_t* cr, const DisplayObjectContainer& c, const Inherited& p) {
    // Its own drawing lies below a cover that one of its children draws.
    const Graphics* g = p.pass && p.pass->cover ? nullptr : spriteGraphics(c);
    int parts = drawnParts(c);
    if (parts == 0) return;
    auto items = [&](const Inherited& ip) {
        if (g) drawGraphics(cr, *g, ip);
        for (const auto& child : c.children()) drawObject(cr, *child, ip);
    };
    if (p.alpha < 1 && parts > 1) {
        // A faded container fades as one picture, not child by child.
        Inherited inner = insideGroup(p);
        paintGroup(cr, deviceBoxOf(cr, c, false), p.alpha, ColorTransform{}, [&] { items(inner); });
    } else {
        items(p);
    }
}

bool meetsAny(const Rectangle& box, const std::vector<Rectangle>& areas) {
    for (const Rectangle& a : areas)
        if (!box.intersect(a).isEmpty()) return true;
    return false;
}

void drawBody(cairo_t* cr, const DisplayObject& o, const Inherited& p) {
    if (o.hasClipRect()) {
        const Rectangle& r = o.clipRect();
        cairo_rectangle(cr, r.x, r.y, std::max(0.0, r.width), std::max(0.0, r.height));
        cairo_clip(cr);
    }
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o)) {
        drawContainer(cr, *c, p);
    } else if (auto* s = dynamic_cast<const Shape*>(&o)) {
        drawShape(cr, *s, p);
    } else if (auto* t = dynamic_cast<const TextField*>(&o)) {
        drawText(cr, *t, p);
    } else if (auto* b = dynamic_cast<const Bitmap*>(&o)) {
        drawBitmap(cr, *b, p);
    }
}

// Whether `o` is `cover` or one of its ancestors.
bool leadsTo(const DisplayObject& o, const DisplayObject& cover) {
    for (const DisplayObject* p = &cover; p; p = p->parent())
        if (p == &o) return true;
    return false;
}

// Looks for covers of `area` below `o` (drawn under `parent`), in drawing order.
void findCover(const DisplayObject& o, const Matrix& parent, bool moving, const Rectangle& area, uint64_t movingGeneration,
               const DisplayObject*& last) {
    if (!o.visible() || o.alpha() < 1 || !o.colorTransform().isIdentity() || o.hasClipRect()) return;
    Matrix m = parent.concat(o.localMatrix());
    if (!usable(m)) return;
    const DrawnRecord& rec = o.drawnRecord();
    moving = moving || rec.moved == movingGeneration;
    if (auto* sh = dynamic_cast<const Shape*>(&o)) {
        if (!sh->art() || moving || m.b != 0 || m.c != 0) return;
        Rectangle opaque = artOpaque(*sh->art());
        if (opaque.isEmpty()) return;
        // Edges are rounded and filtered (soft art's over more device pixels): only what lies
        // well inside counts.
        const double kEdge = 3 / sh->art()->resolution;
        Rectangle d = m.transformRect(opaque);
        if (d.x + kEdge <= area.x && d.y + kEdge <= area.y && d.right() - kEdge >= area.right() &&
            d.bottom() - kEdge >= area.bottom())
            last = &o;
        return;
    }
    if (auto* c = o.asContainer())
        for (const auto& child : c->children()) findCover(*child, m, moving, area, movingGeneration, last);
}

} // namespace

const DisplayObject* coverOf(const DisplayObject& stage, double scale, const Rectangle& area, uint64_t movingGeneration) {
    const DisplayObject* last = nullptr;
    findCover(stage, Matrix{scale, 0, 0, scale, 0, 0}, false, area, movingGeneration, last);
    return last;
}

int drawnParts(const DisplayObject& obj) {
    if (auto* c = obj.asContainer()) {
        int n = spriteGraphics(*c) ? 1 : 0;
        for (const auto& child : c->children())
            if (drawable(*child) && ++n > 1) break;
        return n;
    }
    if (auto* s = dynamic_cast<const Shape*>(&obj)) {
        int n = hasArt(*s) ? 1 : 0;
        return n + paintOps(s->graphics(), 2 - n);
    }
    return 1;
}

void noteApproximated(cairo_t* cr, Pass& pass, const Rectangle& local) {
    Rectangle box = currentMatrix(cr).transformRect(local);
    if (!box.isEmpty()) pass.approximated.push_back(box);
}

Rectangle deviceBoxOf(cairo_t* cr, const DisplayObject& obj, bool includeOwnTransform) {
    Matrix m = currentMatrix(cr);
    if (includeOwnTransform) m = m.concat(obj.localMatrix());
    if (!usable(m)) return {};
    return finishBox(cr, subtreeBox(obj, m));
}

Rectangle deviceBoxOfLocal(cairo_t* cr, const Rectangle& local) {
    return finishBox(cr, currentMatrix(cr).transformRect(local));
}

namespace {
double g_groupPixels = 0;  // pixels of the groups drawn since the last takeGroupPixels()
} // namespace

double takeGroupPixels() {
    double p = g_groupPixels;
    g_groupPixels = 0;
    return p;
}

void beginGroup(cairo_t* cr, const Rectangle& deviceBox) {
    cairo_save(cr);
    // The group surface is sized by the clip: keep it to the box the content can touch.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, deviceBox.x, deviceBox.y, deviceBox.width, deviceBox.height);
    cairo_clip(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    g_groupPixels += std::max(0.0, x2 - x1) * std::max(0.0, y2 - y1);
    cairo_set_matrix(cr, &m);
    cairo_push_group(cr);
}

void endGroup(cairo_t* cr, double alpha, const ColorTransform& ct) {
    if (!ct.isIdentity()) tintTarget(cr, ct);
    cairo_pop_group_to_source(cr);
    if (alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

void drawObject(cairo_t* cr, const DisplayObject& obj, const Inherited& from) {
    if (!obj.visible()) return;
    double alpha = from.alpha * obj.alpha();
    if (!(alpha > 0)) return;
    Matrix local = obj.localMatrix();
    if (!usable(local)) return;
    // A frame that redraws a few areas skips what lies wholly outside them, and what a cover
    // hides there.
    if (from.pass && from.pass->cull && !meetsAny(obj.drawnRecord().box, *from.pass->cull)) return;
    if (from.pass && from.pass->cover && !leadsTo(obj, *from.pass->cover)) return;
    cairo_save(cr);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, local.a, local.b, local.c, local.d, local.tx, local.ty);
    cairo_transform(cr, &cm);
    // The tint concatenates down the tree and is applied by each leaf.
    Inherited here = from;
    here.alpha = std::min(alpha, 1.0);
    if (!obj.colorTransform().isIdentity()) here.color = obj.colorTransform().concat(from.color);
    // Moving: moved since the frame before, and shown in it or moving on (what appears is drawn
    // exactly, unless it keeps moving).
    const DrawnRecord& rec = obj.drawnRecord();
    if (from.pass && from.pass->allowApproximate && rec.moved == from.pass->shownGeneration &&
        (rec.shownSince != from.pass->shownGeneration || rec.keepsMoving(from.pass->frame)))
        here.moving = true;
    drawBody(cr, obj, here);
    cairo_restore(cr);
    if (from.pass && from.pass->cover == &obj) from.pass->cover = nullptr;  // what follows shows
}

void drawContents(cairo_t* cr, const DisplayObject& obj, const Inherited& with) {
    cairo_save(cr);
    drawBody(cr, obj, with);
    cairo_restore(cr);
}

} // namespace vimo::render
