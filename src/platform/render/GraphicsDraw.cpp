// Graphics command lists → cairo paths. Fills take the shapes and paths drawn since
// beginFill (even-odd, like the platform); strokes are drawn over the fill with the line
// style that was current for each segment.
#include <algorithm>
#include <cmath>

#include "platform/Graphics.h"
#include "platform/render/Draw.h"

namespace vimo::render {

namespace {

using Kind = GraphicsCommand::Kind;

// The line style in effect while commands are replayed. With `on` false, segments are not stroked;
// a width of 0 makes a hairline.
struct LineStyle {
    bool on = false;
    double width = 0;
    double miter = 3;
    uint32_t color = 0;
    double alpha = 1;
};

// A command with any non-finite argument is skipped whole: it adds nothing to a fill or a stroke
// and does not move the pen.
bool finiteArgs(const GraphicsCommand& c) {
    for (double v : c.a)
        if (!std::isfinite(v)) return false;
    return true;
}

bool isShape(Kind k) { return k == Kind::Rect || k == Kind::RoundRect || k == Kind::Circle || k == Kind::Ellipse; }
bool isPathOp(Kind k) { return k == Kind::MoveTo || k == Kind::LineTo || k == Kind::CurveTo; }

// Negative sizes flip the box so that it extends left or up. Each corner radius is clamped to half
// the shorter side: a 10 x 4 box asking for radius 5 gets 2.
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double tl, double tr, double bl, double br) {
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
    double lim = std::min(w, h) / 2;
    auto fit = [lim](double r) { return std::clamp(r, 0.0, lim); };
    tl = fit(tl); tr = fit(tr); bl = fit(bl); br = fit(br);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + tl, y);
    cairo_line_to(cr, x + w - tr, y);
    // A corner of radius 0 is left square rather than given a zero-size arc.
    if (tr > 0) cairo_arc(cr, x + w - tr, y + tr, tr, -M_PI / 2, 0);
    cairo_line_to(cr, x + w, y + h - br);
    if (br > 0) cairo_arc(cr, x + w - br, y + h - br, br, 0, M_PI / 2);
    cairo_line_to(cr, x + bl, y + h);
    if (bl > 0) cairo_arc(cr, x + bl, y + h - bl, bl, M_PI / 2, M_PI);
    cairo_line_to(cr, x, y + tl);
    if (tl > 0) cairo_arc(cr, x + tl, y + tl, tl, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void addShape(cairo_t* cr, const GraphicsCommand& c) {
    const double* a = c.a;
    switch (c.kind) {
    case Kind::Rect:
        cairo_rectangle(cr, a[0], a[1], a[2], a[3]);
        break;
    case Kind::RoundRect:
        roundRectPath(cr, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        break;
    case Kind::Circle:
        // A radius of zero or less adds nothing to the path.
        if (a[2] <= 0) return;
        cairo_new_sub_path(cr);
        cairo_arc(cr, a[0], a[1], a[2], 0, 2 * M_PI);
        cairo_close_path(cr);
        break;
    case Kind::Ellipse: {
        // `a` holds the bounding box's top-left corner and size. The ellipse is a unit circle
        // under a translate and scale; cairo turns path points into device space as they are
        // added, so restoring the matrix keeps the ellipse and leaves later segments and line
        // widths unscaled.
        if (a[2] == 0 || a[3] == 0) return;
        cairo_matrix_t saved;
        cairo_get_matrix(cr, &saved);
        cairo_translate(cr, a[0] + a[2] / 2, a[1] + a[3] / 2);
        cairo_scale(cr, a[2] / 2, a[3] / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_close_path(cr);
        cairo_set_matrix(cr, &saved);
        break;
    }
    default:
        break;
    }
}

// Quadratic Bézier from the pen as a cubic.
void quadTo(cairo_t* cr, Point from, double cx, double cy, double x, double y) {
    // Each cubic control lies two thirds of the way from an end point toward the quadratic
    // control: from (0,0) with control (3,0) to (3,3), the controls are (2,0) and (3,1).
    cairo_curve_to(cr, from.x + 2.0 / 3.0 * (cx - from.x), from.y + 2.0 / 3.0 * (cy - from.y),
                   x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y), x, y);
}

// Appends a path command; `pen` follows the drawing position.
void addPathOp(cairo_t* cr, const GraphicsCommand& c, Point& pen) {
    // A fresh path has no current point, so the first segment starts at the pen, where the
    // previous range left the drawing position.
    if (!cairo_has_current_point(cr)) cairo_move_to(cr, pen.x, pen.y);
    switch (c.kind) {
    case Kind::MoveTo:
        cairo_move_to(cr, c.a[0], c.a[1]);
        pen = {c.a[0], c.a[1]};
        break;
    case Kind::LineTo:
        cairo_line_to(cr, c.a[0], c.a[1]);
        pen = {c.a[0], c.a[1]};
        break;
    case Kind::CurveTo:
        quadTo(cr, pen, c.a[0], c.a[1], c.a[2], c.a[3]);
        pen = {c.a[2], c.a[3]};
        break;
    default:
        break;
    }
}

// The fill's own alpha goes through the tint, then the alpha inherited from the ancestors scales
// the result.
void setSource(cairo_t* cr, uint32_t color, double alpha, const Inherited& paint) {
    Rgba c = transformColor(color, alpha, paint.color);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * paint.alpha);
}

void strokeWith(cairo_t* cr, const LineStyle& line, const Inherited& paint) {
    double w = line.width;
    if (w <= 0) {
        // Hairline: one device pixel whatever the scale.
        double dx = 1, dy = 0;
        cairo_device_to_user_distance(cr, &dx, &dy);
        w = std::hypot(dx, dy);
    }
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The limit is floored at 1; with round joins cairo does not use it.
    cairo_set_miter_limit(cr, std::max(1.0, line.miter));
    setSource(cr, line.color, line.alpha, paint);
    cairo_stroke(cr);
}

LineStyle lineFrom(const GraphicsCommand& c) {
    LineStyle l;
    // A NaN thickness turns the line off, and a negative one becomes 0, which strokeWith draws as
    // a hairline.
    l.on = !std::isnan(c.a[0]);
    l.width = l.on ? std::max(0.0, c.a[0]) : 0;
    l.miter = c.a[1];
    l.color = c.color;
    l.alpha = c.alpha;
    return l;
}

// The commands between two fill boundaries, with the pen and line style they start from, so a
// range can be replayed on its own.
struct Range {
    size_t begin = 0, end = 0;
    Point pen;        // drawing position at `begin`
    LineStyle line;   // line style in effect at `begin`
};

// Every shape and segment in the range goes into one path filled even-odd, so overlapping shapes
// cut holes in each other. MoveTo alone counts as nothing: a range of only moves fills nothing.
void fillRange(cairo_t* cr, const std::vector<GraphicsCommand>& cmds, const Range& r, uint32_t color,
               double alpha, const Inherited& paint) {
    cairo_new_path(cr);
    Point pen = r.pen;
    bool any = false;
    for (size_t i = r.begin; i < r.end; ++i) {
        const auto& c = cmds[i];
        if (!finiteArgs(c)) continue;
        if (isShape(c.kind)) {
            addShape(cr, c);
            any = true;
        } else if (isPathOp(c.kind)) {
            if (c.kind == Kind::MoveTo) cairo_new_sub_path(cr);
            addPathOp(cr, c, pen);
            any = any || c.kind != Kind::MoveTo;
        }
    }
    if (!any) { cairo_new_path(cr); return; }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setSource(cr, color, alpha, paint);
    cairo_fill(cr);
}

// Replays the range, changing the line style at each LineStyle command. Connected segments under
// one style are stroked together, when the style changes, a shape comes, or the range ends.
void strokeRange(cairo_t* cr, const std::vector<GraphicsCommand>& cmds, const Range& r, const Inherited& paint) {
    cairo_new_path(cr);
    Point pen = r.pen;
    LineStyle line = r.line;
    bool pending = false;  // a path waiting to be stroked with `line`
    auto flush = [&] {
        if (pending && line.on) strokeWith(cr, line, paint);
        cairo_new_path(cr);
        pending = false;
    };
    for (size_t i = r.begin; i < r.end; ++i) {
        const auto& c = cmds[i];
        if (c.kind == Kind::LineStyle) {
            flush();
            line = lineFrom(c);
            continue;
        }
        if (!finiteArgs(c)) continue;
        if (isShape(c.kind)) {
            // A shape is stroked on its own: the pending path is stroked first, so the two never
            // join.
            if (!line.on) continue;
            flush();
            addShape(cr, c);
            pending = true;
            flush();
        } else if (isPathOp(c.kind)) {
            // When a path is pending, the move starts a new sub-path in it. That path is still
            // stroked with the same style, with no line across the gap.
            if (c.kind == Kind::MoveTo || !line.on) {
                // Unstroked segments only move the pen.
                pen = c.kind == Kind::CurveTo ? Point{c.a[2], c.a[3]} : Point{c.a[0], c.a[1]};
                if (pending) {
                    cairo_move_to(cr, pen.x, pen.y);
                } else {
                    cairo_new_path(cr);
                }
                continue;
            }
            // A new stroked path begins at the pen so its first segment joins the last move.
            if (!pending) {
                cairo_new_path(cr);
                cairo_move_to(cr, pen.x, pen.y);
            }
            addPathOp(cr, c, pen);
            pending = true;
        }
    }
    flush();
}

// Lets drawGraphics skip strokeRange when no line in the range would be drawn.
bool rangeHasStroke(const std::vector<GraphicsCommand>& cmds, const Range& r) {
    if (r.line.on) return true;
    for (size_t i = r.begin; i < r.end; ++i)
        if (cmds[i].kind == Kind::LineStyle && !std::isnan(cmds[i].a[0])) return true;
    return false;
}

} // namespace

// Walks the commands, tracking the fill, the line style and the pen. Each BeginFill or EndFill
// closes the current range, which is filled first and then stroked, so strokes lie over the fill.
// flush takes the state the next range starts from.
void drawGraphics(cairo_t* cr, const Graphics& g, const Inherited& paint) {
    const auto& cmds = g.commands();
    if (cmds.empty()) return;
    cairo_save(cr);
    bool filling = false;
    uint32_t fillColor = 0;
    double fillAlpha = 1;
    LineStyle line;
    Point pen;
    Range range;

    auto flush = [&](size_t end) {
        range.end = end;
        if (range.end > range.begin) {
            if (filling) fillRange(cr, cmds, range, fillColor, fillAlpha, paint);
            if (rangeHasStroke(cmds, range)) strokeRange(cr, cmds, range, paint);
        }
        range.begin = end;
        range.pen = pen;
        range.line = line;
    };

    for (size_t i = 0; i < cmds.size(); ++i) {
        const auto& c = cmds[i];
        switch (c.kind) {
        case Kind::BeginFill:
            flush(i);
            filling = true;
            fillColor = c.color;
            fillAlpha = c.alpha;
            // The range starts after the command itself.
            range.begin = i + 1;
            break;
        case Kind::EndFill:
            flush(i);
            filling = false;
            range.begin = i + 1;
            break;
        // Tracked so the next range starts with this style; strokeRange reads style changes inside
        // a range itself.
        case Kind::LineStyle:
            line = lineFrom(c);
            break;
        case Kind::MoveTo:
        case Kind::LineTo:
            // The pen moves only on finite arguments, matching the commands fillRange and
            // strokeRange skip.
            if (finiteArgs(c)) pen = {c.a[0], c.a[1]};
            break;
        case Kind::CurveTo:
            if (finiteArgs(c)) pen = {c.a[2], c.a[3]};
            break;
        default:
            break;
        }
    }
    // Draws the trailing commands; a fill never ended is still filled.
    flush(cmds.size());
    // cairo_save does not keep the path, so it is cleared here; the restore brings back the
    // source, fill rule and line settings.
    cairo_new_path(cr);
    cairo_restore(cr);
}

} // namespace vimo::render
