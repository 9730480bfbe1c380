/*
 * Value types for display-list geometry and colour: points, half-open rectangles with union and
 * intersection, affine matrices with composition, inversion and bounding-box mapping, and colour
 * transforms with tint and composition. All are plain doubles with no shared state.
 */
#pragma once
// Points, rectangles, affine matrices and colour transforms of the display list.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vimo {

struct Point {
    double x = 0, y = 0;
};

struct Rectangle {
    double x = 0, y = 0, width = 0, height = 0;
    // Zero or negative size counts as empty.
    bool isEmpty() const { return width <= 0 || height <= 0; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool contains(double px, double py) const {
        // Half-open: the rectangle {0,0,10,10} contains (0,0) but not (10,5).
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    Rectangle unite(const Rectangle& o) const {
        // An empty operand is dropped entirely, so its position does not widen the result.
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    Rectangle intersect(const Rectangle& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Rectangles that only touch or do not overlap give an empty rectangle at the origin.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
};

// Affine 2D matrix in the platform's layout: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix fromTransform(double x, double y, double sx, double sy, double rotationDeg) {
        Matrix m;
        // The unrotated case skips trigonometry, so scales stay exact; at 90 degrees, cos gives a
        // tiny non-zero value rather than 0.
        if (rotationDeg == 0) {
            m.a = sx; m.d = sy;
        } else {
            double r = rotationDeg * M_PI / 180.0;
            double cs = std::cos(r), sn = std::sin(r);
            m.a = sx * cs; m.b = sx * sn; m.c = -sy * sn; m.d = sy * cs;
        }
        m.tx = x; m.ty = y;
        return m;
    }
    // this applied after `inner`: result(p) = this(inner(p)).
    Matrix concat(const Matrix& inner) const {
        Matrix r;
        // Example: this scales by 2 and inner translates by tx=5, so r.tx = 2*5 + 0 = 10.
        r.a = a * inner.a + c * inner.b;
        r.b = b * inner.a + d * inner.b;
        r.c = a * inner.c + c * inner.d;
        r.d = b * inner.c + d * inner.d;
        r.tx = a * inner.tx + c * inner.ty + tx;
        r.ty = b * inner.tx + d * inner.ty + ty;
        return r;
    }
    Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    // The same 1e-12 determinant threshold is used by inverted.
    bool invertible() const { return std::fabs(a * d - b * c) > 1e-12; }
    Matrix inverted() const {
        double det = a * d - b * c;
        // A singular matrix yields the all-zero matrix, which maps every point to the origin.
        if (std::fabs(det) <= 1e-12) return {0, 0, 0, 0, 0, 0};
        Matrix r;
        r.a = d / det; r.b = -b / det; r.c = -c / det; r.d = a / det;
        // The inverse translation is the original translation mapped back through the inverted
        // linear part.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    Rectangle transformRect(const Rectangle& rc) const {
        if (rc.isEmpty()) return {};
        // All four corners are mapped, so rotation enlarges the box: a unit square rotated 45
        // degrees comes out about 1.414 wide.
        Point p[4] = {apply(rc.x, rc.y), apply(rc.right(), rc.y), apply(rc.x, rc.bottom()),
                      apply(rc.right(), rc.bottom())};
        double l = p[0].x, r = p[0].x, t = p[0].y, bt = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x); r = std::max(r, q.x);
            t = std::min(t, q.y); bt = std::max(bt, q.y);
        }
        return {l, t, r - l, bt - t};
    }
};

// Colour transform: channel' = channel * multiplier + offset (offsets in 0..255).
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 &&
               alphaMultiplier == 1 && redOffset == 0 && greenOffset == 0 && blueOffset == 0 &&
               alphaOffset == 0;
    }
    // A solid colour blended in by `amount` (0 none, 1 the colour only), alpha untouched.
    static ColorTransform tint(uint32_t rgb, double amount) {
        ColorTransform t;
        // Example: tint(0xFF0000, 0.25) gives colour multipliers 0.75 and a red offset of 255 *
        // 0.25 = 63.75.
        double keep = 1 - amount;
        t.redMultiplier = t.greenMultiplier = t.blueMultiplier = keep;
        t.redOffset = ((rgb >> 16) & 0xFF) * amount;
        t.greenOffset = ((rgb >> 8) & 0xFF) * amount;
        t.blueOffset = (rgb & 0xFF) * amount;
        return t;
    }
    // Outer transform applied after this one.
    ColorTransform concat(const ColorTransform& outer) const {
        ColorTransform r;
        r.redMultiplier = redMultiplier * outer.redMultiplier;
        r.greenMultiplier = greenMultiplier * outer.greenMultiplier;
        r.blueMultiplier = blueMultiplier * outer.blueMultiplier;
        r.alphaMultiplier = alphaMultiplier * outer.alphaMultiplier;
        // The outer multiplier scales the inner offset too. Example: inner offset 10 with outer
        // multiplier 0.5 and offset 20 gives 25.
        r.redOffset = redOffset * outer.redMultiplier + outer.redOffset;
        r.greenOffset = greenOffset * outer.greenMultiplier + outer.greenOffset;
        r.blueOffset = blueOffset * outer.blueMultiplier + outer.blueOffset;
        r.alphaOffset = alphaOffset * outer.alphaMultiplier + outer.alphaOffset;
        return r;
    }
    // Exact floating-point comparison of all eight fields.
    bool operator==(const ColorTransform&) const = default;
};

} // namespace vimo
