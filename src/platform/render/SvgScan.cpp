// Scanning an SVG document's text: numbers, lengths' numbers, colours, transform lists and
// path data, into the values the compiler puts in the program (SvgProgram.h).
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/render/SvgProgram.h"

namespace vimo::render::svg {

// ---- text scanning ----

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Recognises ASCII digits only, so the digits of other scripts end a number.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips the four whitespace characters isSpace knows; a form feed or any other byte stops it.
void skipSpace(std::string_view& s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
}
// Spaces with at most one comma among them.
void skipSeparator(std::string_view& s) {
    skipSpace(s);
    if (!s.empty() && s.front() == ',') s.remove_prefix(1), skipSpace(s);
}
// Trims both ends; the result views the same characters as `s`, so it is only valid while they
// live.
std::string_view trimmed(std::string_view s) {
    skipSpace(s);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// An SVG number at the start of `s` ("-1.5e3", ".5", "1e-2"), taken off it.
bool readNumber(std::string_view& s, double& out) {
    // `digits` counts the integer and fraction digits together, so ".5" and "5." pass but a lone
    // sign or point fails before anything is parsed.
    size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    for (; i < s.size() && isDigit(s[i]); ++i) ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && isDigit(s[i]); ++i) ++digits;
    if (digits == 0) return false;
    // The exponent is taken only when digits follow it: "2em" reads 2 and leaves "em", and "2e"
    // reads 2 and leaves "e".
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1, exponent = 0;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        for (; j < s.size() && isDigit(s[j]); ++j) ++exponent;
        if (exponent) i = j;  // else the 'e' starts a unit
    }
    // std::from_chars does not accept a leading '+', so it is stepped over; the sign was already
    // scanned above.
    size_t skip = s[0] == '+' ? 1 : 0;
    auto r = std::from_chars(s.data() + skip, s.data() + i, out);
    // Overflow such as "1e999" fails here, and `s` is only shortened on success, so a caller that
    // fails still holds the text where the number began.
    if (r.ec != std::errc() || r.ptr != s.data() + i || !std::isfinite(out)) return false;
    s.remove_prefix(i);
    return true;
}

// The whole trimmed text must be one number: " 12 " passes, "12px" fails.
bool wholeNumber(std::string_view s, double& out) {
    s = trimmed(s);
    return readNumber(s, out) && s.empty();
}

// A list of numbers apart by spaces and/or commas.
bool numberList(std::string_view s, std::vector<double>& out) {
    // Appends to `out` without clearing it. One comma may sit between numbers, so "1,,2" fails at
    // the second comma, while a trailing "1,2," is accepted.
    s = trimmed(s);
    while (!s.empty()) {
        double v;
        if (!readNumber(s, v)) return false;
        out.push_back(v);
        skipSeparator(s);
    }
    return true;
}

// A number, or a percentage as a fraction: opacities, offsets.
bool fraction(std::string_view s, double& out) {
    // Only a bare '%' may follow the number: "50%" gives 0.5, "50 %" fails. The value is not
    // clamped, so "150%" gives 1.5.
    s = trimmed(s);
    if (!readNumber(s, out)) return false;
    if (s == "%") out /= 100;
    else if (!s.empty()) return false;
    return true;
}

// A case-insensitive compare of equal-length words.
bool sameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// All digits are gathered before the length is checked. Three digits are each doubled: "f80" gives
// 0xF80, then 0xF·0x110000 + 0x8·0x1100 + 0 = 0xFF8800. Only 3 or 6 digits are accepted, so empty
// or 8-digit forms fail.
bool hexColour(std::string_view h, uint32_t& rgb) {
    uint32_t v = 0;
    for (char c : h) {
        int d = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v << 4 | uint32_t(d);
    }
    if (h.size() == 3) {
        rgb = (v >> 8 & 0xF) * 0x110000 + (v >> 4 & 0xF) * 0x1100 + (v & 0xF) * 0x11;
        return true;
    }
    if (h.size() == 6) {
        rgb = v;
        return true;
    }
    return false;
}

// rgb(r, g, b) with numbers or percentages.
bool functionalColour(std::string_view s, uint32_t& rgb) {
    // The prefix match is case-insensitive, so "RGB(" works; "rgba(" fails because its fourth
    // character is not '('.
    if (s.size() < 5 || !sameWord(s.substr(0, 4), "rgb(") || s.back() != ')') return false;
    s = s.substr(4, s.size() - 5);
    rgb = 0;
    int percents = 0;
    for (int k = 0; k < 3; ++k) {
        if (k) {
            skipSpace(s);
            if (s.empty() || s.front() != ',') return false;
            s.remove_prefix(1);
        }
        skipSpace(s);
        double v;
        if (!readNumber(s, v)) return false;
        // A percentage is scaled to 0..255 before the clamp: "50%" gives 127.5, which lround makes
        // 128; a plain 300 clamps to 255.
        if (!s.empty() && s.front() == '%') v = v * 255 / 100, s.remove_prefix(1), ++percents;
        rgb = rgb << 8 | uint32_t(std::lround(std::clamp(v, 0.0, 255.0)));
    }
    // Trailing spaces are allowed, but a fourth component leaves text behind and fails.
    return trimmed(s).empty() && (percents == 0 || percents == 3);  // CSS does not mix the two
}

bool colour(std::string_view s, uint32_t& rgb) {
    // Names are matched case-insensitively by a linear scan; a name outside this table makes
    // `colour` return false.
    static const std::array<std::pair<std::string_view, uint32_t>, 19> kNamed{{
        {"black", 0x000000}, {"silver", 0xC0C0C0}, {"gray", 0x808080}, {"grey", 0x808080}, {"white", 0xFFFFFF},
        {"maroon", 0x800000}, {"red", 0xFF0000}, {"purple", 0x800080}, {"fuchsia", 0xFF00FF},
        {"magenta", 0xFF00FF}, {"green", 0x008000}, {"lime", 0x00FF00}, {"olive", 0x808000},
        {"yellow", 0xFFFF00}, {"navy", 0x000080}, {"blue", 0x0000FF}, {"teal", 0x008080}, {"aqua", 0x00FFFF},
        {"cyan", 0x00FFFF},
    }};
    s = trimmed(s);
    // Text starting with '#' is judged only as hex; a bad hex colour is not retried as a name.
    if (!s.empty() && s.front() == '#') return hexColour(s.substr(1), rgb);
    if (functionalColour(s, rgb)) return true;
    for (const auto& [name, value] : kNamed)
        if (sameWord(s, name)) return rgb = value, true;
    return false;
}

// The id in "url(#id)", or empty.
std::string_view urlId(std::string_view s) {
    s = trimmed(s);
    // Seven characters is the shortest form with a one-character id, "url(#a)". The id is trimmed,
    // so "url(# a )" gives "a"; quoted forms fail the prefix test and give empty.
    if (s.size() < 7 || s.substr(0, 5) != "url(#" || s.back() != ')') return {};
    return trimmed(s.substr(5, s.size() - 6));
}

cairo_matrix_t identity() {
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    return m;
}

// A determinant at or below 1e-12 counts as singular: scale(1e-7) has a determinant of 1e-14 and
// is rejected.
bool invertible(const cairo_matrix_t& m) {
    double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && std::fabs(det) > 1e-12;
}

// A transform list: matrix, translate, scale, rotate, skewX, skewY.
bool transformList(std::string_view s, cairo_matrix_t& out) {
    // Empty or all-space text yields the identity and true.
    out = identity();
    skipSpace(s);
    while (!s.empty()) {
        size_t n = 0;
        while (n < s.size() && std::isalpha(static_cast<unsigned char>(s[n]))) ++n;
        std::string_view name = s.substr(0, n);
        s.remove_prefix(n);
        skipSpace(s);
        // The parenthesis must follow the name, so "translate 10" fails.
        if (s.empty() || s.front() != '(') return false;
        s.remove_prefix(1);
        std::vector<double> a;
        skipSpace(s);
        // Arguments are read up to ')', with spaces or one comma between them; the count is
        // checked against the name afterwards.
        while (!s.empty() && s.front() != ')') {
            double v;
            if (!readNumber(s, v)) return false;
            a.push_back(v);
            skipSeparator(s);
        }
        if (s.empty()) return false;
        s.remove_prefix(1);
        cairo_matrix_t f = identity();
        constexpr double kDeg = M_PI / 180;
        if (name == "matrix" && a.size() == 6) {
            cairo_matrix_init(&f, a[0], a[1], a[2], a[3], a[4], a[5]);
        } else if (name == "translate" && (a.size() == 1 || a.size() == 2)) {
            cairo_matrix_init_translate(&f, a[0], a.size() == 2 ? a[1] : 0);
        } else if (name == "scale" && (a.size() == 1 || a.size() == 2)) {
            cairo_matrix_init_scale(&f, a[0], a.size() == 2 ? a[1] : a[0]);
        } else if (name == "rotate" && (a.size() == 1 || a.size() == 3)) {
            // A rotation about (cx, cy) is a translation there, the rotation in degrees, then the
            // translation back.
            double cx = a.size() == 3 ? a[1] : 0, cy = a.size() == 3 ? a[2] : 0;
            cairo_matrix_init_translate(&f, cx, cy);
            cairo_matrix_rotate(&f, a[0] * kDeg);
            cairo_matrix_translate(&f, -cx, -cy);
        } else if (name == "skewX" && a.size() == 1) {
            // skewX sets xy = tan(a), so x' = x + tan(a)·y; skewY sets yx, so y' = y + tan(a)·x.
            cairo_matrix_init(&f, 1, 0, std::tan(a[0] * kDeg), 1, 0, 0);
        } else if (name == "skewY" && a.size() == 1) {
            cairo_matrix_init(&f, 1, std::tan(a[0] * kDeg), 0, 1, 0, 0);
        } else {
            return false;
        }
        // Later entries apply first: out = out · f.
        cairo_matrix_t r;
        // cairo_matrix_multiply applies its first matrix first, so `f` maps points before the
        // entries to its left: "translate(10) scale(2)" sends (1, 0) to (2, 0), then to (12, 0).
        cairo_matrix_multiply(&r, &f, &out);
        out = r;
        skipSeparator(s);
    }
    return true;
}

// ---- paths ----

void PathBuilder::arcTo(double rx, double ry, double angleDeg, bool large, bool sweep, double x2, double y2) {
    // An arc to the current point draws nothing, and a zero radius draws a straight line, as SVG
    // specifies.
    double x1 = cx_, y1 = cy_;
    if (x1 == x2 && y1 == y2) return;
    rx = std::fabs(rx), ry = std::fabs(ry);
    if (rx == 0 || ry == 0) return lineTo(x2, y2);
    double phi = std::fmod(angleDeg, 360) * M_PI / 180, cs = std::cos(phi), sn = std::sin(phi);
    double dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
    double x1p = cs * dx + sn * dy, y1p = -sn * dx + cs * dy;
    double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
    // When the radii are too small to reach the end point, both grow by the same factor until they
    // just reach it: rx = ry = 1 from (0, 0) to (4, 0) gives lambda 4, so both radii become 2.
    if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
    double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // After that scaling `num` can fall a hair below 0 through rounding, so it is clamped; in the
    // example above it is exactly 0 and the centre is the midpoint (2, 0).
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Of the two possible centres, large == sweep picks the other one.
    if (large == sweep) coef = -coef;
    double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
    double ccx = cs * cxp - sn * cyp + (x1 + x2) / 2, ccy = sn * cxp + cs * cyp + (y1 + y2) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double theta = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double delta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // The turn is made negative for a counter-sweep and positive for a sweep, so a large arc gets
    // the long way round.
    if (!sweep && delta > 0) delta -= 2 * M_PI;
    if (sweep && delta < 0) delta += 2 * M_PI;
    // The 0.001 of slack keeps an exact quarter turn in one piece: π/2 over (π/2 + 0.001) rounds
    // up to 1, and a half turn gives 2.
    int n = std::max(1, int(std::ceil(std::fabs(delta) / (M_PI / 2 + 0.001))));
    // Each cubic's control points lie along the tangents at 4/3·tan(step/4); for a quarter turn
    // that is about 0.5523 of the radius.
    double step = delta / n, t = 4.0 / 3 * std::tan(step / 4);
    auto point = [&](double a, double& px, double& py) {
        px = ccx + rx * std::cos(a) * cs - ry * std::sin(a) * sn;
        py = ccy + rx * std::cos(a) * sn + ry * std::sin(a) * cs;
    };
    auto slope = [&](double a, double& px, double& py) {
        px = -rx * std::sin(a) * cs - ry * std::cos(a) * sn;
        py = -rx * std::sin(a) * sn + ry * std::cos(a) * cs;
    };
    for (int i = 0; i < n; ++i) {
        double a1 = theta + i * step, a2 = a1 + step;
        double p1x, p1y, d1x, d1y, p2x, p2y, d2x, d2y;
        point(a1, p1x, p1y), slope(a1, d1x, d1y), point(a2, p2x, p2y), slope(a2, d2x, d2y);
        // The last piece ends exactly on the requested point, so rounding in cos and sin leaves no
        // gap before the next segment.
        if (i == n - 1) p2x = x2, p2y = y2;
        curveTo(p1x + t * d1x, p1y + t * d1y, p2x - t * d2x, p2y - t * d2y, p2x, p2y);
    }
}

// A flag is one character with no separator needed after it: in "A1 1 0 0110 10" the flags are 0
// and 1 and the end point is (10, 10).
bool readFlag(std::string_view& s, bool& flag) {
    skipSeparator(s);
    if (s.empty() || (s.front() != '0' && s.front() != '1')) return false;
    flag = s.front() == '1';
    s.remove_prefix(1);
    return true;
}

// Path data; like SVG, draws everything up to the first error.
void pathData(std::string_view s, PathData& out) {
    PathBuilder b(out);
    char cmd = 0;
    double lastCx = 0, lastCy = 0;  // the last control point, for S and T
    char lastKind = 0;              // 'C' or 'Q' when the segment before was a cubic or quadratic
    while (true) {
        skipSpace(s);
        if (s.empty()) break;
        char c = s.front();
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E') {
            cmd = c;
            s.remove_prefix(1);
            // Data that does not begin with a move draws nothing.
            if (!b.started() && cmd != 'M' && cmd != 'm') break;
            if (cmd == 'Z' || cmd == 'z') {
                b.close();
                lastKind = 0;
                continue;
            }
        } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
            break;
        } else if (cmd == 'M' || cmd == 'm') {
            // Extra coordinate pairs after a move draw lines: "M0 0 10 10" draws a line to (10,
            // 10), and "m" continues as relative "l".
            cmd = cmd == 'M' ? 'L' : 'l';  // coordinates after a move are lines
        }
        bool rel = std::islower(static_cast<unsigned char>(cmd));
        double ox = rel ? b.x() : 0, oy = rel ? b.y() : 0;
        double a[7];
        auto numbers = [&](int n) {
            for (int i = 0; i < n; ++i) {
                // Only spaces may precede a command's first number, and one comma may separate the
                // rest, so "M,1 2" stops the data.
                if (i) skipSeparator(s);
                else skipSpace(s);
                if (!readNumber(s, a[i])) return false;
            }
            return true;
        };
        char kind = 0;
        bool ok = true;
        switch (std::toupper(static_cast<unsigned char>(cmd))) {
        case 'M':
            if ((ok = numbers(2))) b.moveTo(ox + a[0], oy + a[1]);
            break;
        case 'L':
            if ((ok = numbers(2))) b.lineTo(ox + a[0], oy + a[1]);
            break;
        case 'H':
            if ((ok = numbers(1))) b.lineTo(ox + a[0], b.y());
            break;
        case 'V':
            if ((ok = numbers(1))) b.lineTo(b.x(), oy + a[0]);
            break;
        case 'C':
            if ((ok = numbers(6))) {
                b.curveTo(ox + a[0], oy + a[1], ox + a[2], oy + a[3], ox + a[4], oy + a[5]);
                lastCx = ox + a[2], lastCy = oy + a[3], kind = 'C';
            }
            break;
        case 'S':
            if ((ok = numbers(4))) {
                // S reflects the previous cubic's second control point through the current point:
                // control (8, 10) at current point (10, 10) gives (12, 10). After any other
                // segment it starts at the current point.
                double x1 = lastKind == 'C' ? 2 * b.x() - lastCx : b.x();
                double y1 = lastKind == 'C' ? 2 * b.y() - lastCy : b.y();
                b.curveTo(x1, y1, ox + a[0], oy + a[1], ox + a[2], oy + a[3]);
                lastCx = ox + a[0], lastCy = oy + a[1], kind = 'C';
            }
            break;
        case 'Q':
        case 'T':
            if ((ok = numbers(std::toupper(static_cast<unsigned char>(cmd)) == 'Q' ? 4 : 2))) {
                double qx, qy, x, y;
                if (std::toupper(static_cast<unsigned char>(cmd)) == 'Q') {
                    qx = ox + a[0], qy = oy + a[1], x = ox + a[2], y = oy + a[3];
                } else {
                    qx = lastKind == 'Q' ? 2 * b.x() - lastCx : b.x();
                    qy = lastKind == 'Q' ? 2 * b.y() - lastCy : b.y();
                    x = ox + a[0], y = oy + a[1];
                }
                double x0 = b.x(), y0 = b.y();
                // A quadratic is drawn as a cubic with controls two thirds of the way from each
                // end toward q: ends 0 and 6 with q at 3 give controls at 2 and 4.
                b.curveTo(x0 + 2.0 / 3 * (qx - x0), y0 + 2.0 / 3 * (qy - y0), x + 2.0 / 3 * (qx - x),
                          y + 2.0 / 3 * (qy - y), x, y);
                // The quadratic control is kept, not the cubic ones, so a following T reflects the
                // right point.
                lastCx = qx, lastCy = qy, kind = 'Q';
            }
            break;
        case 'A': {
            bool large = false, sweep = false;
            ok = numbers(3) && readFlag(s, large) && readFlag(s, sweep);
            if (ok) {
                skipSeparator(s);
                ok = readNumber(s, a[3]) && (skipSeparator(s), readNumber(s, a[4]));
            }
            if (ok) b.arcTo(a[0], a[1], a[2], large, sweep, ox + a[3], oy + a[4]);
            break;
        }
        default:
            ok = false;
        }
        // On the first error the loop stops; what was built so far stays in `out`.
        if (!ok) break;
        // Any segment other than C, S, Q or T sets 0, so a later S or T does not reflect through
        // it; Z resets it above.
        lastKind = kind;
        skipSeparator(s);
    }
}

// A rounded rectangle or an ellipse drawn from arcs, starting where librsvg starts them, so
// dashes fall in the same places.
void roundedRect(PathData& out, double x, double y, double w, double h, double rx, double ry) {
    PathBuilder b(out);
    // Either radius at or below 0 gives square corners; the radii are otherwise used as given.
    if (rx <= 0 || ry <= 0) {
        b.moveTo(x, y);
        b.lineTo(x + w, y);
        b.lineTo(x + w, y + h);
        b.lineTo(x, y + h);
        b.close();
        return;
    }
    // The outline runs along the top edge first, then down the right side, turning with sweep set
    // at each corner.
    b.moveTo(x + rx, y);
    b.lineTo(x + w - rx, y);
    b.arcTo(rx, ry, 0, false, true, x + w, y + ry);
    b.lineTo(x + w, y + h - ry);
    b.arcTo(rx, ry, 0, false, true, x + w - rx, y + h);
    b.lineTo(x + rx, y + h);
    b.arcTo(rx, ry, 0, false, true, x, y + h - ry);
    b.lineTo(x, y + ry);
    b.arcTo(rx, ry, 0, false, true, x + rx, y);
    b.close();
}

void ellipse(PathData& out, double cx, double cy, double rx, double ry) {
    PathBuilder b(out);
    // Starts at the rightmost point and goes through (cx, cy + ry), the left and the top; each
    // quarter turn becomes one cubic, thanks to the slack in arcTo.
    b.moveTo(cx + rx, cy);
    b.arcTo(rx, ry, 0, false, true, cx, cy + ry);
    b.arcTo(rx, ry, 0, false, true, cx - rx, cy);
    b.arcTo(rx, ry, 0, false, true, cx, cy - ry);
    b.arcTo(rx, ry, 0, false, true, cx + rx, cy);
    b.close();
}

// Takes every point, control points included, so the box holds the whole curve but can be larger
// than the ink; close headers add nothing, and empty data gives an empty Box.
Box hullOf(const PathData& d) {
    Box b;
    for (size_t i = 0; i < d.size(); i += size_t(d[i].header.length))
        for (int k = 1; k < d[i].header.length; ++k) b.add(d[i + size_t(k)].point.x, d[i + size_t(k)].point.y);
    return b;
}

} // namespace vimo::render::svg
