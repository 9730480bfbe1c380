// The size of a drawing as the library reads it at load must be the size librsvg draws it
// at, whether it comes from the root element alone or from librsvg itself.
#include <gtest/gtest.h>

#include <librsvg/rsvg.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/library/LibraryLoader.h"
#include "platform/library/SvgArt.h"

namespace vimo {
namespace {

namespace fs = std::filesystem;

std::string svgWith(const std::string& rootAttributes, const std::string& body = "<rect width=\"1\" height=\"1\"/>") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes + ">" + body + "</svg>";
}

// librsvg's own answer where it has one (absolute width and height).
bool librsvgSize(const std::string& svg, double& w, double& h) {
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
    if (!handle) return false;
    rsvg_handle_set_dpi(handle, 96.0);
    bool ok = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h);
    g_object_unref(handle);
    return ok;
}

TEST(SvgSize, RootSizesInEveryFormAgreeWithLibrsvg) {
    struct Case {
        std::string root;
        double w, h;  // 0: whatever librsvg says
    };
    const Case cases[] = {
        {R"(width="10" height="20")", 10, 20},
        {R"(width="10.5px" height="2e1")", 10.5, 20},
        {R"(width="1in" height="2.54cm")", 96, 96},
        {R"(width="72pt" height="6pc")", 96, 96},
        {R"(width="25.4mm" height="+.5in")", 96, 48},
        {R"(width="10" height="20" viewBox="0 0 400 300")", 10, 20},
        {R"(width="100%" height="50%" viewBox="0 0 40 30")", 40, 30},
        {R"(viewBox="0,0,40,30")", 40, 30},
        {R"(viewBox=" -5 -5  40 , 30 ")", 40, 30},
        {R"(width="80" viewBox="0 0 40 30")", 80, 60},
        {R"(height="60px" viewBox="0 0 40 30")", 80, 60},
        {R"(width="1in" viewBox="0 0 40 30")", 40, 30},
        // Left to librsvg: font-relative units, odd spellings, sizes in a style.
        {R"(width="2em" height="1ex")", 0, 0},
        {R"(width=" 10" height="20 ")", 0, 0},
        {R"(width="10" height="20" style="width:30px")", 0, 0},
    };
    for (const Case& c : cases) {
        std::string svg = svgWith(c.root);
        std::string error;
        auto size = measureSvg(svg, error);
        ASSERT_TRUE(size) << c.root << ": " << error;
        double w = c.w, h = c.h;
        if (w == 0) {
            ASSERT_TRUE(librsvgSize(svg, w, h)) << c.root;
        }
        EXPECT_NEAR(size->width, w, 1e-4) << c.root;
        EXPECT_NEAR(size->height, h, 1e-4) << c.root;
        // Where librsvg gives a size of its own, it is the same to the bit.
        double lw = 0, lh = 0;
        if (librsvgSize(svg, lw, lh) && lw > 0 && lh > 0) {
            EXPECT_EQ(size->width, lw) << c.root;
            EXPECT_EQ(size->height, lh) << c.root;
        }
    }
}

TEST(SvgSize, DocumentsWithoutAUsableSizeOrNotWellFormedAreRefused) {
    const std::pair<std::string, std::string> cases[] = {
        {svgWith(R"(width="huge")"), "no usable width/height or viewBox"},
        {svgWith(R"(width="0" height="10")"), "no usable width/height or viewBox"},
        {svgWith(R"(width="10%" viewBox="0 0 0 30")"), "no usable width/height or viewBox"},
        {svgWith(R"(width="10" height="10")", "<rect</svg>"), "XML error"},
        {svgWith(R"(width="10" height="10")", "<g>"), "XML error"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/><!doctype x>", "has a DOCTYPE"},
        {"<!-- a --><html width=\"10\" height=\"10\"/>", ""},
    };
    for (const auto& [svg, why] : cases) {
        std::string error;
        EXPECT_FALSE(measureSvg(svg, error)) << svg;
        EXPECT_NE(error.find(why), std::string::npos) << svg << " gave: " << error;
    }
}

// Every drawing the game ships measures as librsvg measures it.
TEST(SvgSize, PackagedArtMeasuresAsLibrsvgDoes) {
    int measured = 0;
    for (const auto& e : fs::recursive_directory_iterator(defaultArtDir())) {
        if (e.path().extension() != ".svg") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto size = measureSvg(text.str(), error);
        ASSERT_TRUE(size) << e.path() << ": " << error;
        double w = 0, h = 0;
        ASSERT_TRUE(librsvgSize(text.str(), w, h)) << e.path();
        EXPECT_EQ(size->width, w) << e.path();
        EXPECT_EQ(size->height, h) << e.path();
        ++measured;
    }
    EXPECT_GT(measured, 0);
}

} // namespace
} // namespace vimo
