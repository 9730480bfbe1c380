#pragma once
// Shared pieces of the renderer tests: a fresh runtime with a renderer on a 768 x 1024
// screen (one screen pixel per stage pixel), shape builders and pixel probes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TestRuntime.h"
#include "platform/Sprite.h"
#include "platform/Symbol.h"
#include "platform/render/Renderer.h"

namespace vimo::rtest {

class RenderTest : public test::RuntimeTest {
protected:
    RenderTest() { stage().setScreenSize(768, 1024); }

    void frame() { renderer.render(); }
    uint32_t px(int x, int y) const { return renderer.pixelAt(x, y); }
    uint32_t rgb(int x, int y) const { return renderer.pixelAt(x, y) & 0xFFFFFF; }

    // A filled rectangle whose origin is its top-left corner.
    static std::shared_ptr<Shape> box(uint32_t color, double x, double y, double w, double h, double alpha = 1) {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(color, alpha);
        s->graphics().drawRect(0, 0, w, h);
        s->graphics().endFill();
        s->setX(x);
        s->setY(y);
        return s;
    }

    // An SVG drawing of one solid rectangle filling its own w x h, placed at `at` in local space.
    static std::shared_ptr<VectorArt> solidArt(const std::string& fill, Rectangle at) {
        auto art = std::make_shared<VectorArt>();
        art->source = "test art " + fill;
        art->svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(int(at.width)) +
                   "' height='" + std::to_string(int(at.height)) + "' viewBox='0 0 " +
                   std::to_string(int(at.width)) + " " + std::to_string(int(at.height)) +
                   "'><rect x='0' y='0' width='100%' height='100%' fill='" + fill + "'/></svg>";
        art->bounds = at;
        return art;
    }

    Renderer renderer{stage()};
};

// Channel-wise comparison that prints both colours.
inline ::testing::AssertionResult colourNear(uint32_t actual, uint32_t expected, int tolerance = 3) {
    for (int shift : {24, 16, 8, 0}) {
        int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "got %08X, expected %08X (±%d)", unsigned(actual), unsigned(expected),
                          tolerance);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

// Non-black pixels of a screen region (the background is black).
struct Ink {
    int count = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    double sumX = 0;
    double centreX() const { return count ? sumX / count : -1; }
};

inline Ink inkIn(const Renderer& r, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if ((r.pixelAt(x, y) & 0xFFFFFF) == 0) continue;
            ++ink.count;
            ink.sumX += x;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

// A folder for one test's files, under $VIMO_TEST_TMP when set; removed afterwards.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("VIMO_TEST_TMP");
        std::filesystem::path parent = base && *base ? base : "/tmp";
        std::filesystem::create_directories(parent);
        std::string pattern = (parent / "vimo-render-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }
    bool ok() const { return !path_.empty(); }

private:
    std::string path_;
};

} // namespace vimo::rtest
