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

namespace {

// A singular or non-finite matrix would put the cairo context into an error state for good.
bool usable(const Matrix& m) {
    double det = m.a * m.d - m.b * m.c;
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty) && std::isfinite(det) && std::fabs(det) < 1e12 &&
           m.invertible();
}

bool drawable(const DisplayObject& o) { return o.visible() && o.alpha() > 0; }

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

int paintOps(const Graphics& g) {
    int n = 0;
    for (const auto& c : g.commands()) {
        if (c.kind == GraphicsCommand::Kind::BeginFill) ++n;
        if (c.kind == GraphicsCommand::Kind::LineStyle && !std::isnan(c.a[0])) ++n;
    }
    return n;
}

void drawShape(cairo_t* cr, const Shape& s, const Inherited& p) {
    const auto& art = s.art();
    bool hasArt = art && !art->bounds.isEmpty();
    int ops = (hasArt ? 1 : 0) + paintOps(s.graphics());
    auto items = [&](const Inherited& ip) {
        if (hasArt) drawVectorArt(cr, *art, ip);
        drawGraphics(cr, s.graphics(), ip);
    };
    if (p.alpha < 1 && ops > 1) {
        // Overlapping parts of one shape must not show through each other.
        Inherited inner{1, p.color};
        paintGroup(cr, deviceBoxOf(cr, s, false), p.alpha, ColorTransform{}, [&] { items(inner); });
    } else {
        items(p);
    }
}

void drawContainer(cairo_t* cr, const DisplayObjectContainer& c, const Inherited& p) {
    const Graphics* g = nullptr;
    if (auto* sp = dynamic_cast<const Sprite*>(&c); sp && !sp->graphics().empty()) g = &sp->graphics();
    int drawn = g ? 1 : 0;
    for (const auto& child : c.children()) {
        if (drawable(*child) && ++drawn > 1) break;
    }
    if (drawn == 0) return;
    auto items = [&](const Inherited& ip) {
        if (g) drawGraphics(cr, *g, ip);
        for (const auto& child : c.children()) drawObject(cr, *child, ip);
    };
    if (p.alpha < 1 && drawn > 1) {
        // A faded container fades as one picture, not child by child.
        Inherited inner{1, p.color};
        paintGroup(cr, deviceBoxOf(cr, c, false), p.alpha, ColorTransform{}, [&] { items(inner); });
    } else {
        items(p);
    }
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

} // namespace

Rectangle deviceBoxOf(cairo_t* cr, const DisplayObject& obj, bool includeOwnTransform) {
    Matrix m = currentMatrix(cr);
    if (includeOwnTransform) m = m.concat(obj.localMatrix());
    if (!usable(m)) return {};
    return finishBox(cr, subtreeBox(obj, m));
}

Rectangle deviceBoxOfLocal(cairo_t* cr, const Rectangle& local) {
    return finishBox(cr, currentMatrix(cr).transformRect(local));
}

void beginGroup(cairo_t* cr, const Rectangle& deviceBox) {
    cairo_save(cr);
    // The group surface is sized by the clip: keep it to the box the content can touch.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, deviceBox.x, deviceBox.y, deviceBox.width, deviceBox.height);
    cairo_clip(cr);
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

Pass& currentPass() { return Runtime::current().local<Pass>(); }

void drawObject(cairo_t* cr, const DisplayObject& obj, const Inherited& from) {
    if (!obj.visible()) return;
    double alpha = from.alpha * obj.alpha();
    if (!(alpha > 0)) return;
    Matrix local = obj.localMatrix();
    if (!usable(local)) return;
    cairo_save(cr);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, local.a, local.b, local.c, local.d, local.tx, local.ty);
    cairo_transform(cr, &cm);
    // The tint concatenates down the tree and is applied by each leaf.
    Inherited here{std::min(alpha, 1.0),
                   obj.colorTransform().isIdentity() ? from.color : obj.colorTransform().concat(from.color)};
    drawBody(cr, obj, here);
    cairo_restore(cr);
}

void drawContents(cairo_t* cr, const DisplayObject& obj, const Inherited& with) {
    cairo_save(cr);
    drawBody(cr, obj, with);
    cairo_restore(cr);
}

} // namespace vimo::render
