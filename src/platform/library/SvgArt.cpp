#include "platform/library/SvgArt.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include <pugixml.hpp>

#include "platform/render/Librsvg.h"

namespace vimo {

namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

bool usable(double v) { return std::isfinite(v) && v > 0; }

// "<!" followed by `word` in any case.
bool declares(const std::string& text, std::string_view word) {
    for (size_t at = text.find("<!"); at != std::string::npos; at = text.find("<!", at + 2)) {
        if (text.size() - at - 2 < word.size()) return false;
        bool same = true;
        for (size_t i = 0; i < word.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(text[at + 2 + i])) == static_cast<unsigned char>(word[i]);
        if (same) return true;
    }
    return false;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// An SVG number at the start of `s` ("-1.5e3", ".5"); answers the characters it took, 0 for none.
size_t scanNumber(std::string_view s, double& out) {
    size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    for (; i < s.size() && isDigit(s[i]); ++i) ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && isDigit(s[i]); ++i) ++digits;
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1, exponent = 0;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        for (; j < s.size() && isDigit(s[j]); ++j) ++exponent;
        if (exponent) i = j;  // else the 'e' starts a unit ("em", "ex")
    }
    // In single precision, as librsvg reads it: sizes then match its own to the bit.
    size_t skip = s[0] == '+' ? 1 : 0;
    float v = 0;
    auto r = std::from_chars(s.data() + skip, s.data() + i, v);
    out = v;
    return r.ec == std::errc() && r.ptr == s.data() + i ? i : 0;
}

struct Length {
    enum Kind { Missing, Absolute, Relative } kind = Missing;
    double px = 0;
    bool inPx = false;  // written as a plain number or in px
};

// A width or height of the root; empty when librsvg must judge it (font-relative or odd).
std::optional<Length> readLength(pugi::xml_attribute a) {
    if (!a) return Length{};
    std::string_view s = a.value();
    double v = 0;
    size_t n = scanNumber(s, v);
    if (n == 0) return std::nullopt;
    std::string_view unit = s.substr(n);
    if (unit == "%") return Length{Length::Relative, 0, false};
    if (unit.empty() || unit == "px") return Length{Length::Absolute, v, true};
    // Units per inch; CSS pixels at 96 dpi, worked out in librsvg's order.
    static const std::array<std::pair<std::string_view, double>, 5> kPerInch{
        {{"in", 1}, {"cm", 2.54}, {"mm", 25.4}, {"pt", 72}, {"pc", 6}}};
    for (const auto& [name, perInch] : kPerInch)
        if (unit == name) return Length{Length::Absolute, v * 96 / perInch, false};
    return std::nullopt;
}

// Four numbers apart by spaces and/or a comma; empty when they are not there.
std::optional<std::array<double, 4>> readViewBox(std::string_view s) {
    std::array<double, 4> v{};
    s = trimmed(s);
    for (size_t k = 0; k < 4; ++k) {
        if (k > 0) {
            size_t before = s.size();
            s = trimmed(s);
            if (!s.empty() && s.front() == ',') s = trimmed(s.substr(1));
            if (s.size() == before) return std::nullopt;
        }
        size_t n = scanNumber(s, v[k]);
        if (n == 0) return std::nullopt;
        s.remove_prefix(n);
    }
    if (!trimmed(s).empty()) return std::nullopt;
    return v;
}

// The size as librsvg finds it, read from the root element alone; empty when the root
// does not tell it plainly (librsvg then decides, as it would when drawing).
std::optional<SvgSize> sizeFromRoot(pugi::xml_node root) {
    if (std::string_view(root.name()) != "svg" || root.attribute("xmlns").value() != kSvgNamespace ||
        root.attribute("style"))
        return std::nullopt;
    std::optional<Length> w = readLength(root.attribute("width")), h = readLength(root.attribute("height"));
    if (!w || !h) return std::nullopt;
    if (w->kind == Length::Absolute && h->kind == Length::Absolute && usable(w->px) && usable(h->px))
        return SvgSize{w->px, h->px};
    // Missing or relative width/height: the viewBox gives the size; a single pixel
    // dimension keeps the viewBox's aspect ratio.
    pugi::xml_attribute vbText = root.attribute("viewBox");
    if (!vbText) return std::nullopt;
    auto vb = readViewBox(vbText.value());
    if (!vb || !usable((*vb)[2]) || !usable((*vb)[3])) return std::nullopt;
    SvgSize size{(*vb)[2], (*vb)[3]};
    bool pxW = w->kind == Length::Absolute && w->inPx && usable(w->px);
    bool pxH = h->kind == Length::Absolute && h->inPx && usable(h->px);
    if (pxW && !pxH) size = {w->px, w->px * size.height / size.width};
    if (pxH && !pxW) size = {h->px * size.width / size.height, h->px};
    return size;
}

// The same question put to librsvg, which parses the whole document for it.
std::optional<SvgSize> measureWithLibrsvg(const std::string& svg, std::string& error) {
    const Librsvg* rsvg = librsvg();
    if (!rsvg) {
        error = "librsvg is needed to size it and cannot be loaded";
        return std::nullopt;
    }
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg->newFromData(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!handle) {
        error = err && err->message ? err->message : "librsvg cannot read it";
        // librsvg's messages end in a line feed; keep our log lines single.
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        if (err) g_error_free(err);
        return std::nullopt;
    }
    // CSS pixels, so "pt" or "mm" sizes come out as a browser would draw them.
    rsvg->setDpi(handle, 96.0);

    SvgSize size;
    double w = 0, h = 0;
    bool ok = rsvg->intrinsicSizeInPixels(handle, &w, &h) && usable(w) && usable(h);
    if (ok) {
        size = {w, h};
    } else {
        gboolean hasW = FALSE, hasH = FALSE, hasViewBox = FALSE;
        RsvgLength lw{}, lh{};
        RsvgRectangle vb{};
        rsvg->intrinsicDimensions(handle, &hasW, &lw, &hasH, &lh, &hasViewBox, &vb);
        if (hasViewBox && usable(vb.width) && usable(vb.height)) {
            size = {vb.width, vb.height};
            bool pxW = hasW && lw.unit == RSVG_UNIT_PX && usable(lw.length);
            bool pxH = hasH && lh.unit == RSVG_UNIT_PX && usable(lh.length);
            if (pxW && !pxH) size = {lw.length, lw.length * vb.height / vb.width};
            if (pxH && !pxW) size = {lh.length * vb.width / vb.height, lh.length};
            ok = true;
        }
    }
    g_object_unref(handle);
    if (!ok) {
        error = "no usable width/height or viewBox";
        return std::nullopt;
    }
    return size;
}

} // namespace

std::string svgRefusal(const std::string& svg) {
    size_t start = svg.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    start = svg.find_first_not_of(" \t\r\n", start);
    if (start == std::string::npos || svg[start] != '<') return "not plain XML text";
    if (declares(svg, "DOCTYPE")) return "has a DOCTYPE, which is not accepted in art";
    if (declares(svg, "ENTITY")) return "declares entities, which is not accepted in art";
    return {};
}

std::optional<SvgSize> measureSvg(const std::string& svg, std::string& error) {
    if (svg.empty()) {
        error = "empty SVG document";
        return std::nullopt;
    }
    error = svgRefusal(svg);
    if (!error.empty()) return std::nullopt;
    // Far cheaper than librsvg's parse, and it finds what would keep librsvg from reading the art.
    pugi::xml_document doc;
    pugi::xml_parse_result xml = doc.load_buffer(svg.data(), svg.size(), pugi::parse_minimal);
    if (!xml) {
        error = std::string("XML error: ") + xml.description() + " at byte " + std::to_string(xml.offset);
        return std::nullopt;
    }
    if (auto size = sizeFromRoot(doc.document_element())) return size;
    return measureWithLibrsvg(svg, error);
}

} // namespace vimo
