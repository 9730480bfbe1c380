// Our own drawing of SVG art against librsvg's drawing of the same document: every packaged
// drawing and a table of small documents with SVG's tricky rules must come out the same, up
// to antialiasing.
//
// Tolerance: both draw through cairo, and for the documents here almost every pixel comes
// out the same to the bit. Gradients may land a level apart over whole areas (librsvg hands
// cairo its stops and matrices computed its own way), and a few edge pixels a few levels apart
// where librsvg composites opacity and clips in its own order. So the mean difference over
// every channel of every pixel stays under 0.25 of 255, and no channel of any pixel is more
// than 24 apart: a wrong shape, colour, opacity or gradient shows far more than that.
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "platform/library/LibraryLoader.h"
#include "platform/render/SvgPicture.h"

namespace vimo::rtest {
namespace {

namespace fs = std::filesystem;
using render::SvgPicture;

struct Surface {
    cairo_surface_t* s;
    explicit Surface(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}
    ~Surface() { cairo_surface_destroy(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

// The document drawn at `scale` into a (width x height) viewport, by `draw`.
template <class F>
std::unique_ptr<Surface> rasterise(double width, double height, double scale, F&& draw) {
    auto out = std::make_unique<Surface>(int(std::ceil(width * scale - 1e-6)), int(std::ceil(height * scale - 1e-6)));
    cairo_t* cr = cairo_create(out->s);
    cairo_scale(cr, scale, scale);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out->s);
    return out;
}

std::unique_ptr<Surface> byLibrsvg(const std::string& svg, double width, double height, double scale) {
    RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
    if (!h) return nullptr;
    auto out = rasterise(width, height, scale, [&](cairo_t* cr) {
        RsvgRectangle viewport{0, 0, width, height};
        rsvg_handle_render_document(h, cr, &viewport, nullptr);
    });
    g_object_unref(h);
    return out;
}

struct Difference {
    double mean = 0;  // over every channel of every pixel
    int worst = 0;    // the largest difference of one channel
};

Difference compare(const Surface& a, const Surface& b) {
    int w = cairo_image_surface_get_width(a.s), h = cairo_image_surface_get_height(a.s);
    int stride = cairo_image_surface_get_stride(a.s);
    const unsigned char* pa = cairo_image_surface_get_data(a.s);
    const unsigned char* pb = cairo_image_surface_get_data(b.s);
    Difference d;
    double sum = 0;
    for (int y = 0; y < h; ++y) {
        for (int i = 0; i < w * 4; ++i) {
            int diff = std::abs(int(pa[y * stride + i]) - int(pb[y * stride + i]));
            sum += diff;
            d.worst = std::max(d.worst, diff);
        }
    }
    d.mean = sum / (double(w) * h * 4);
    return d;
}

::testing::AssertionResult sameAsLibrsvg(const std::string& svg, double scale) {
    std::string whyNot;
    bool unreadable = false;
    auto pic = SvgPicture::compile(svg, whyNot, unreadable);
    if (!pic) return ::testing::AssertionFailure() << "not drawn directly: " << whyNot;
    double w = pic->width(), h = pic->height();
    auto ours = rasterise(w, h, scale, [&](cairo_t* cr) { pic->draw(cr, 0, 0, w, h); });
    auto theirs = byLibrsvg(svg, w, h, scale);
    if (!theirs) return ::testing::AssertionFailure() << "librsvg cannot read it";
    Difference d = compare(*ours, *theirs);
    if (d.mean > 0.25 || d.worst > 24)
        return ::testing::AssertionFailure() << "at scale " << scale << ": mean difference " << d.mean << ", worst "
                                             << d.worst;
    return ::testing::AssertionSuccess();
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every drawing the game ships is drawn directly, and looks as librsvg draws it, at the
// stage's own scale and at the phone's.
TEST(VectorArt, PackagedArtIsDrawnDirectlyAndMatchesLibrsvg) {
    int checked = 0;
    for (const auto& e : fs::recursive_directory_iterator(defaultArtDir())) {
        if (e.path().extension() != ".svg") continue;
        std::string svg = readFile(e.path());
        for (double scale : {1.0, 1.425}) EXPECT_TRUE(sameAsLibrsvg(svg, scale)) << e.path();
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Large rasters are drawn by several threads, a band of rows each; the pixels must be those
// of one drawing of the whole, up to the last bit of rounding (cairo places each band's paths
// and gradients from its own origin), or a raster would show seams.
TEST(VectorArt, BandsDrawnOnThreadsMakeTheSamePixelsAsOneDrawing) {
    int checked = 0;
    for (const auto& e : fs::recursive_directory_iterator(defaultArtDir())) {
        if (e.path().extension() != ".svg") continue;
        std::string whyNot;
        bool unreadable = false;
        auto pic = SvgPicture::compile(readFile(e.path()), whyNot, unreadable);
        ASSERT_TRUE(pic) << e.path();
        const double scale = 1.425;
        int w = int(std::ceil(pic->width() * scale)), h = int(std::ceil(pic->height() * scale));
        Surface one(w, h), bands(w, h);
        // Drawn from a window that does not start at the raster's corner.
        pic->rasterise(one.s, 3, 5, scale, scale, pic->width(), pic->height(), 1);
        pic->rasterise(bands.s, 3, 5, scale, scale, pic->width(), pic->height(), 3);
        EXPECT_LE(compare(one, bands).worst, 1) << e.path();
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

std::string doc(const std::string& body, int w = 64, int h = 48) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" + std::to_string(h) +
           "' viewBox='0 0 " + std::to_string(w) + " " + std::to_string(h) + "'>" + body + "</svg>";
}

// The rules that are easy to get wrong, each beside librsvg's reading of them.
TEST(VectorArt, SvgRulesAsLibrsvgDrawsThem) {
    struct Case {
        const char* what;
        std::string svg;
    };
    const Case cases[] = {
        {"fill black by default, stroke none",
         doc("<path d='M4 4 H40 V30 Z'/><rect x='44' y='4' width='16' height='16' stroke-width='6'/>")},
        {"fill and stroke styles inherited through groups, overridden below",
         doc("<g fill='#36c' stroke='#c33' stroke-width='4' stroke-linejoin='round'>"
             "<g stroke-opacity='0.5'><rect x='6' y='6' width='20' height='20'/>"
             "<circle cx='44' cy='20' r='10' fill='none' stroke-width='2'/></g></g>")},
        {"group opacity is one layer, fill-opacity is per paint",
         doc("<g opacity='0.5'><rect x='4' y='4' width='30' height='30' fill='#f00'/>"
             "<rect x='20' y='14' width='30' height='30' fill='#00f'/></g>"
             "<rect x='40' y='4' width='20' height='20' fill='#0f0' fill-opacity='0.5' stroke='#000' stroke-width='4' opacity='0.6'/>")},
        {"gradient in the shape's bounding box, by default units",
         doc("<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='#ff0'/>"
             "<stop offset='1' stop-color='#f0f' stop-opacity='0.5'/></linearGradient>"
             "<radialGradient id='r' cx='50%' cy='40%' r='60%'><stop offset='20%' stop-color='#0ff'/>"
             "<stop offset='100%' stop-color='#008'/></radialGradient></defs>"
             "<ellipse cx='18' cy='24' rx='14' ry='20' fill='url(#g)'/>"
             "<rect x='36' y='6' width='24' height='36' fill='url(#r)' stroke='url(#g)' stroke-width='3' transform='rotate(10 48 24)'/>")},
        {"gradient in user space with a transform and clamped, backward stops",
         doc("<linearGradient id='u' gradientUnits='userSpaceOnUse' x1='0' y1='0' x2='64' y2='0' "
             "gradientTransform='rotate(30 32 24)'><stop offset='-0.5' stop-color='#123456'/>"
             "<stop offset='0.6' stop-color='#fedcba'/><stop offset='0.3' stop-color='#0a0'/>"
             "<stop offset='1.7' stop-color='#a0a'/></linearGradient><rect width='64' height='48' fill='url(#u)'/>")},
        {"arcs, relative and implicit commands, smooth curves",
         doc("<path d='M10 30 a12 8 30 1 1 20 0 l4-10 4 10 h6 v-6 q4-8 8 0 t8 0 M4 44 c4-6 8-6 12 0 s8 6 12 0 z' "
             "fill='#fc0' stroke='#306' stroke-width='1.5'/><path d='M40,40A6,6,0,0,0,52,40A10 3 0 01 62 44' "
             "fill='none' stroke='#000'/>")},
        {"clip path with its own transform and clip-rule",
         doc("<clipPath id='c' transform='translate(4 2)'><path d='M4 4 H52 V40 H4 Z M16 14 H40 V30 H16 Z' "
             "clip-rule='evenodd'/></clipPath><g clip-path='url(#c)'><rect width='64' height='48' fill='#c0c'/></g>")},
        {"dash arrays, odd ones repeated, with offsets and caps",
         doc("<line x1='4' y1='8' x2='60' y2='8' stroke='#000' stroke-width='4' stroke-dasharray='6 3 2'/>"
             "<polyline points='4,20 30,36 60,20' fill='none' stroke='#08f' stroke-width='3' "
             "stroke-dasharray='8,4' stroke-dashoffset='5' stroke-linecap='round'/>"
             "<rect x='8' y='36' width='40' height='8' rx='3' fill='none' stroke='#f80' stroke-dasharray='5 2'/>")},
        {"corner radii: one given, too large, clamped to half the side",
         doc("<rect x='4' y='4' width='24' height='16' rx='6' fill='#0a0'/>"
             "<rect x='34' y='4' width='24' height='16' ry='40' fill='#a00'/>"
             "<rect x='4' y='26' width='50' height='18' rx='30' ry='4' fill='#00a'/>")},
        {"fill rules on self-crossing and nested outlines",
         doc("<path d='M4 4 H30 V30 H4 Z M10 10 H24 V24 H10 Z' fill-rule='evenodd' fill='#333'/>"
             "<path d='M34 4 H60 V30 H34 Z M40 10 V24 H54 V10 Z' fill='#333'/>"
             "<polygon points='47,32 53,46 38,37 56,37 41,46' fill='#f0f' fill-rule='evenodd'/>")},
        {"transform lists, percentages, miter joins",
         doc("<g transform='translate(32 24) rotate(20) scale(1.2 0.8) skewX(10)'>"
             "<rect x='-10' y='-10' width='20' height='20' fill='none' stroke='#000' stroke-width='3'/></g>"
             "<rect x='5%' y='10%' width='20%' height='10%' fill='rgb(10%, 50%, 20%)'/>"
             "<path d='M40 44 L50 30 L60 44' fill='none' stroke='#800' stroke-width='3' stroke-miterlimit='10'/>")},
        {"opacity inside opacity, on a clipped group",
         doc("<clipPath id='k'><circle cx='32' cy='24' r='20'/></clipPath><g opacity='0.7' clip-path='url(#k)'>"
             "<rect width='40' height='40' fill='#f60' stroke='#06f' stroke-width='6'/><g opacity='0.5'>"
             "<circle cx='40' cy='30' r='14' fill='#0c6'/><circle cx='30' cy='30' r='10' fill='#60c'/></g></g>")},
        {"view box stretched to another aspect",
         "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='30' viewBox='0 0 40 40' preserveAspectRatio='none'>"
         "<circle cx='20' cy='20' r='18' fill='#09c' stroke='#000' stroke-width='2'/></svg>"},
        {"view box scaled into a size of its own, display none",
         "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='40' viewBox='-10 -10 30 20'>"
         "<circle cx='5' cy='0' r='8' fill='#3a3'/><rect width='5' height='5' fill='#f00' display='none'/></svg>"},
    };
    for (const Case& c : cases)
        for (double scale : {1.0, 2.5}) EXPECT_TRUE(sameAsLibrsvg(c.svg, scale)) << c.what;
}

// What our drawing does not know is left to librsvg, which then draws it on the screen.
TEST(VectorArt, DocumentsOutsideWhatIsKnownAreLeftToLibrsvg) {
    std::string deep;  // thousands of nested groups
    for (int i = 0; i < 5000; ++i) deep += "<g>";
    deep += "<rect width='9' height='9'/>";
    for (int i = 0; i < 5000; ++i) deep += "</g>";
    const std::pair<std::string, const char*> outside[] = {
        {deep, "deeply"},
        {"<text x='1' y='9'>hi</text>", "<text>"},
        {"<rect width='9' height='9' style='fill:red'/>", "style"},
        {"<rect width='9' height='9' filter='url(#f)'/>", "filter"},
        {"<image href='x.png' width='9' height='9'/>", "<image>"},
        {"<rect width='9' height='9' fill='currentColor'/>", "fill"},
        {"<rect width='9' height='9' fill='rgb(10%, 50%, 20)'/>", "fill"},
        {"<linearGradient id='a'/><linearGradient id='b' href='#a'/><rect width='9' height='9' fill='url(#b)'/>",
         "href"},
    };
    for (const auto& [body, reason] : outside) {
        std::string whyNot;
        bool unreadable = true;
        EXPECT_FALSE(SvgPicture::compile(doc(body), whyNot, unreadable)) << body;
        EXPECT_FALSE(unreadable) << body;
        EXPECT_NE(whyNot.find(reason), std::string::npos) << body << " gave: " << whyNot;
    }
}

using VectorArtOnStage = RenderTest;

TEST_F(VectorArtOnStage, ArtOutsideWhatIsKnownIsDrawnByLibrsvgAndSaidOnce) {
    auto art = std::make_shared<VectorArt>();
    art->source = "styled.svg";
    art->svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
               "<rect width='100' height='100' style='fill:#00ff00'/></svg>";
    art->bounds = {0, 0, 100, 100};
    auto shape = std::make_shared<Shape>(art);
    stage().addChild(shape);
    frame();
    shape->setScale(2);
    frame();
    EXPECT_TRUE(colourNear(px(150, 150), 0xFF00FF00));
    int lines = 0;
    for (const auto& l : log.lines()) lines += l.find("styled.svg") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.contains("SVG art 'styled.svg' uses a style attribute; drawn by librsvg"));
}

} // namespace
} // namespace vimo::rtest
