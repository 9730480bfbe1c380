// Text fields through pango: one cached layout per field (the run's TextLayouts), rebuilt when
// the field changes.
#include <pango/pangocairo.h>

#include <memory>
#include <unordered_map>

#include "platform/TextField.h"
#include "platform/render/Draw.h"
#include "platform/render/RunCaches.h"
#include "platform/render/TextWarmUp.h"

namespace vimo::render {

namespace {

constexpr double kGutter = 2;  // the platform's fields inset their text by 2 px on every side

// The one context every layout uses (metrics unhinted, so a layout measures the same at any
// device scale), made once by whichever thread asks first: at start the warm-up thread, which
// also loads the game's usual font through it, so the first text finds font configuration,
// font and shaper ready. A thread that asks meanwhile waits for it; from then on only the
// drawing thread uses the context.
PangoContext* makeTextContext() {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    g_object_unref(map);  // the context keeps it
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, opts);
    cairo_font_options_destroy(opts);
    pango_context_set_round_glyph_positions(context, FALSE);

    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans Bold 20");
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, "0", -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return context;
}

PangoContext* textContext() {
    static PangoContext* const context = makeTextContext();
    return context;
}

} // namespace

struct CachedLayout {
    std::weak_ptr<char> life;  // the field's life token: a new field at the same address misses
    uint64_t revision = 0;
    double boxW = 0, boxH = 0;
    bool multiline = false, wordWrap = false;
    PangoLayout* layout = nullptr;
    double dx = 0;  // alignment shift of a field that does not wrap

    CachedLayout() = default;
    CachedLayout(const CachedLayout&) = delete;
    CachedLayout& operator=(const CachedLayout&) = delete;
    ~CachedLayout() {
        if (layout) g_object_unref(layout);
    }
};

namespace {

// The platform's device font names.
std::string familyFor(const std::string& font) {
    if (font == "_sans") return "Sans";
    if (font == "_serif") return "Serif";
    if (font == "_typewriter") return "Monospace";
    return font.empty() ? std::string("DejaVu Sans") : font;
}

PangoAlignment alignmentOf(const std::string& align) {
    if (align == "center") return PANGO_ALIGN_CENTER;
    if (align == "right") return PANGO_ALIGN_RIGHT;
    return PANGO_ALIGN_LEFT;
}

void build(CachedLayout& e, const TextField& f) {
    if (e.layout) g_object_unref(e.layout);
    e.layout = pango_layout_new(textContext());
    const TextFormat& fmt = f.textFormat();

    gchar* valid = g_utf8_make_valid(f.text().c_str(), static_cast<gssize>(f.text().size()));
    pango_layout_set_text(e.layout, valid, -1);
    g_free(valid);

    // "DejaVu Sans Bold" style names parse into family and weight.
    PangoFontDescription* desc = pango_font_description_from_string(familyFor(fmt.font.value_or("")).c_str());
    if (fmt.bold.value_or(false)) pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
    if (fmt.italic.value_or(false)) pango_font_description_set_style(desc, PANGO_STYLE_ITALIC);
    double size = fmt.size.value_or(12);
    if (!(size > 0)) size = 12;
    size = std::min(size, 1000.0);  // pango counts in ints of 1/1024 pt
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    pango_layout_set_font_description(e.layout, desc);
    pango_font_description_free(desc);

    if (fmt.leading && std::isfinite(*fmt.leading) && *fmt.leading != 0)
        pango_layout_set_spacing(e.layout, int(std::clamp(*fmt.leading, -1000.0, 1000.0) * PANGO_SCALE));

    std::string align = fmt.align.value_or("left");
    pango_layout_set_alignment(e.layout, alignmentOf(align));
    pango_layout_set_justify(e.layout, align == "justify");
    double inner = std::clamp(f.boxWidth() - 2 * kGutter, 0.0, 1e6);
    if (!std::isfinite(inner)) inner = 0;
    e.dx = 0;
    if (f.wordWrap()) {
        pango_layout_set_width(e.layout, int(inner * PANGO_SCALE));
        pango_layout_set_wrap(e.layout, PANGO_WRAP_WORD_CHAR);
    } else {
        // Unwrapped lines align among themselves; the block then aligns in the box.
        pango_layout_set_width(e.layout, -1);
        PangoRectangle logical;
        pango_layout_get_extents(e.layout, nullptr, &logical);
        double w = double(logical.x + logical.width) / PANGO_SCALE;
        if (align == "center") e.dx = (inner - w) / 2;
        if (align == "right") e.dx = inner - w;
    }
    e.revision = f.revision();
    e.boxW = f.boxWidth();
    e.boxH = f.boxHeight();
    e.multiline = f.multiline();
    e.wordWrap = f.wordWrap();
}

} // namespace

TextLayouts::TextLayouts() = default;
TextLayouts::~TextLayouts() = default;

CachedLayout& TextLayouts::of(const TextField& f) {
    auto& slot = layouts_[&f];
    auto life = f.lifeWatch();
    bool sameField = slot && !slot->life.expired() && !slot->life.owner_before(life) && !life.owner_before(slot->life);
    if (!slot) slot = std::make_unique<CachedLayout>();
    if (!sameField || slot->revision != f.revision() || slot->boxW != f.boxWidth() ||
        slot->boxH != f.boxHeight() || slot->multiline != f.multiline() || slot->wordWrap != f.wordWrap()) {
        slot->life = life;
        build(*slot, f);
    }
    return *slot;
}

void TextLayouts::prune() {
    std::erase_if(layouts_, [](const auto& entry) { return entry.second->life.expired(); });
}

namespace {

// Text changing its size while it moves (a card popping up) is drawn at the scale ladder's
// step and scaled from there, as art is: every other scale would rasterise and keep its glyphs
// in cairo's and pixman's glyph caches for the rest of the run. Answers false when it does not
// apply (the text is drawn the usual way).
bool drawOnLadder(cairo_t* cr, const CachedLayout& e, const TextField& field, const Inherited& paint) {
    if (!paint.moving || paint.sliding || !paint.pass || !paint.pass->allowApproximate) return false;
    Matrix m = currentMatrix(cr);
    if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return false;
    double qx = stepAbove(m.a), qy = stepAbove(m.d);
    if (sameScale(qx, m.a) && sameScale(qy, m.d)) return false;
    constexpr double kMaxPixels = 4e6;
    double w = std::ceil(field.boxWidth() * qx), h = std::ceil(field.boxHeight() * qy);
    if (!(w * h <= kMaxPixels) || w < 1 || h < 1) return false;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, int(w), int(h));
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return false;
    }
    cairo_t* mc = cairo_create(mask);
    cairo_scale(mc, qx, qy);
    cairo_move_to(mc, kGutter + e.dx, kGutter);
    pango_cairo_show_layout(mc, e.layout);
    cairo_destroy(mc);
    cairo_surface_flush(mask);
    cairo_save(cr);
    cairo_scale(cr, 1 / qx, 1 / qy);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(mask);
    cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
    cairo_mask(cr, p);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
    return true;
}

} // namespace

void drawText(cairo_t* cr, const TextField& field, const Inherited& paint) {
    if (field.text().empty() || field.boxWidth() <= 0 || field.boxHeight() <= 0) return;
    CachedLayout& e = cachesOf(paint).text.of(field);
    Rgba c = transformColor(field.textColor(), 1.0, paint.color);
    if (c.a * paint.alpha <= 0) return;
    cairo_save(cr);
    const Rectangle box{0, 0, field.boxWidth(), field.boxHeight()};
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * paint.alpha);
    if (drawOnLadder(cr, e, field, paint)) {
        noteApproximated(cr, *paint.pass, box);
    } else {
        cairo_move_to(cr, kGutter + e.dx, kGutter);
        pango_cairo_show_layout(cr, e.layout);
    }
    cairo_restore(cr);
}

void prepareText(const TextField& field, TextLayouts& layouts) {
    if (!field.text().empty() && field.boxWidth() > 0 && field.boxHeight() > 0) layouts.of(field);
}

} // namespace vimo::render

namespace vimo {

namespace {
PangoRectangle textExtents(const TextField& f) {
    PangoRectangle logical{0, 0, 0, 0};
    if (!f.text().empty()) pango_layout_get_pixel_extents(render::currentRunCaches().text.of(f).layout, nullptr, &logical);
    return logical;
}
} // namespace

void warmUpText() { render::textContext(); }

double TextField::textWidth() const { return textExtents(*this).width; }
double TextField::textHeight() const { return textExtents(*this).height; }

} // namespace vimo
