// Objects that cannot be drawn (absurd sizes, broken art) are skipped with a log line and
// never spoil the rest of the frame or ask for gigabytes.
#include <climits>
#include <memory>

#include "RenderFixture.h"
#include "platform/Bitmap.h"

namespace vimo::rtest {
namespace {

using RenderLimits = RenderTest;

TEST_F(RenderLimits, AbsurdObjectsAreSkippedAndTheRestStillDraws) {
    // Bitmaps past the renderer's reach stay empty instead of allocating.
    auto huge = std::make_shared<BitmapData>(100000, 100000, true, 0xFFFF0000);
    EXPECT_EQ(huge->width(), 0);
    auto wide = std::make_shared<BitmapData>(40000, 2, true, 0xFFFF0000);
    EXPECT_EQ(wide->width(), 0);
    EXPECT_TRUE(log.contains("too large"));
    auto small = std::make_shared<BitmapData>(4, 4, true, 0);
    small->fillRect(2, 2, INT_MAX, INT_MAX, 0xFF00FF00);  // no overflow
    EXPECT_EQ(small->getPixel32(3, 3), 0xFF00FF00u);

    stage().addChild(std::make_shared<Bitmap>(wide));
    auto giant = box(0x0000FF, 0, 0, 10, 10);
    giant->setScale(1e300);
    stage().addChild(giant);
    auto text = std::make_shared<TextField>();
    TextFormat f;
    f.size = 1e300;
    f.leading = 1e300;
    text->setDefaultTextFormat(f);
    text->setWidth(1e300);
    text->setWordWrap(true);
    text->setText("big");
    stage().addChild(text);
    auto broken = std::make_shared<Shape>(solidArt("#00FF00", {0, 0, 10, 10}));
    stage().addChild(broken);
    stage().addChild(box(0xFF0000, 100, 100, 50, 50));  // drawn after all of them
    frame();
    EXPECT_TRUE(colourNear(px(110, 110), 0xFFFF0000));
}

TEST_F(RenderLimits, ArtThatFailsToRenderIsNotTriedAgain) {
    auto art = std::make_shared<VectorArt>();
    art->source = "bomb.svg";
    // A reference to itself: librsvg refuses to render it.
    art->svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='10' "
               "height='10'><g id='a'><use xlink:href='#a'/></g></svg>";
    art->bounds = {0, 0, 10, 10};
    auto s = std::make_shared<Shape>(art);
    stage().addChild(s);
    stage().addChild(box(0xFF0000, 100, 100, 50, 50));
    frame();
    s->setScale(2);
    frame();
    s->setScale(3);
    frame();
    EXPECT_TRUE(colourNear(px(110, 110), 0xFFFF0000));
    int failures = 0;
    for (const auto& l : log.lines()) failures += l.find("bomb.svg") != std::string::npos;
    EXPECT_LE(failures, 1);
}

} // namespace
} // namespace vimo::rtest
