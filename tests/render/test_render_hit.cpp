// Hit testing on drawn shapes: it ignores alpha but respects visibility and clipping.
#include <memory>

#include "RenderFixture.h"
#include "platform/Runtime.h"

namespace vimo::rtest {
namespace {

using RenderHit = RenderTest;

// Each probe below lands on one sprite's area, and a probe that finds none returns the stage.
TEST_F(RenderHit, InvisibleFillCatchesPressesHiddenAndClippedParts) {
    auto pad = std::make_shared<Sprite>();
    // Alpha 0 still counts for hit testing, so the pad gets presses while drawing nothing.
    pad->graphics().beginFill(0x000000, 0);  // a transparent press area
    pad->graphics().drawRect(0, 0, 100, 100);
    pad->setX(100);
    pad->setY(100);
    stage().addChild(pad);

    auto faded = std::make_shared<Sprite>();
    faded->graphics().beginFill(0xFF0000);
    faded->graphics().drawRect(0, 0, 50, 50);
    faded->setX(300);
    faded->setAlpha(0);
    stage().addChild(faded);

    auto hidden = std::make_shared<Sprite>();
    hidden->graphics().beginFill(0xFF0000);
    hidden->graphics().drawRect(0, 0, 50, 50);
    hidden->setX(400);
    hidden->setVisible(false);
    stage().addChild(hidden);

    auto scroller = std::make_shared<Sprite>();
    scroller->setY(300);
    // With y 300 and a 50-high clip, the 200-high row shows only between y 300 and 350.
    scroller->setClipRect({0, 0, 200, 50});
    auto row = std::make_shared<Sprite>();
    row->graphics().beginFill(0x00FF00);
    row->graphics().drawRect(0, 0, 200, 200);
    scroller->addChild(row);
    stage().addChild(scroller);
    frame();

    int presses = 0;
    pad->addEventListener(MouseEvent::MOUSE_DOWN, listenerFn([&](Event&) { ++presses; }));
    // (150,150) lies inside the pad's 100..200 square, so the press reaches its listener once.
    rt.pointerDown(150, 150);
    rt.pointerUp(150, 150);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(colourNear(px(150, 150), 0xFF000000));  // nothing visible there

    EXPECT_EQ(rt.hitTest(150, 150), pad.get());
    // Faded has alpha 0 yet is still hit at x 320, inside its 300..350 span.
    EXPECT_EQ(rt.hitTest(320, 20), faded.get());       // alpha does not matter
    EXPECT_EQ(rt.hitTest(420, 20), &stage());          // visibility does
    EXPECT_EQ(rt.hitTest(100, 320), row.get());        // inside the clip
    // (100,400) is on the row's drawn area, which reaches y 500, but below the clip's edge at 350.
    EXPECT_EQ(rt.hitTest(100, 400), &stage());         // drawn content clipped away
    EXPECT_TRUE(colourNear(px(100, 400), 0xFF000000));
    EXPECT_TRUE(colourNear(px(100, 320), 0xFF00FF00));
}

} // namespace
} // namespace vimo::rtest
