// The renderer on the display list: colours under points, stage → screen mapping,
// alpha (direct and grouped), tint, clipping, mirroring, rotation, shapes and bitmaps.
#include <memory>

#include "RenderFixture.h"
#include "platform/Bitmap.h"
#include "platform/render/RenderHook.h"

namespace vimo::rtest {
namespace {

using RenderScene = RenderTest;

TEST_F(RenderScene, FillShowsUnderItsPointsOnBlack) {
    stage().addChild(box(0xFF0000, 100, 100, 50, 40));
    frame();
    EXPECT_EQ(renderer.width(), 768);
    EXPECT_EQ(renderer.height(), 1024);
    EXPECT_TRUE(colourNear(px(101, 101), 0xFFFF0000));
    EXPECT_TRUE(colourNear(px(148, 138), 0xFFFF0000));
    EXPECT_TRUE(colourNear(px(152, 120), 0xFF000000));
    EXPECT_TRUE(colourNear(px(120, 142), 0xFF000000));
    EXPECT_TRUE(colourNear(px(5, 5), 0xFF000000));
}

TEST_F(RenderScene, StageMapsToTheScreenScaledTopLeftAndBleedsBelow) {
    stage().setScreenSize(640, 1136);  // phone: stage width fills the screen, more shows below
    stage().addChild(box(0x00FF00, 384, 0, 384, 100));
    stage().addChild(box(0x0000FF, 0, 1200, 100, 200));  // below the 1024-high stage
    frame();
    ASSERT_EQ(renderer.width(), 640);
    ASSERT_EQ(renderer.height(), 1136);
    const double s = 640.0 / 768.0;
    EXPECT_TRUE(colourNear(px(int(384 * s) + 2, 5), 0xFF00FF00));
    EXPECT_TRUE(colourNear(px(int(384 * s) - 3, 5), 0xFF000000));
    EXPECT_TRUE(colourNear(px(635, int(100 * s) - 3), 0xFF00FF00));
    EXPECT_TRUE(colourNear(px(635, int(100 * s) + 3), 0xFF000000));
    EXPECT_TRUE(colourNear(px(40, 1130), 0xFF0000FF));
    EXPECT_TRUE(colourNear(px(int(100 * s) + 3, 1130), 0xFF000000));
}

TEST_F(RenderScene, AlphaFadesLeavesAndWholeContainers) {
    // A leaf at half alpha over black: half the red.
    auto leaf = box(0xFF0000, 0, 0, 50, 50);
    leaf->setAlpha(0.5);
    stage().addChild(leaf);

    // Nested single children multiply their alpha.
    auto outer = std::make_shared<Sprite>();
    outer->setAlpha(0.5);
    outer->setX(100);
    auto inner = box(0xFFFFFF, 0, 0, 50, 50);
    inner->setAlpha(0.5);
    outer->addChild(inner);
    stage().addChild(outer);

    // A faded container with overlapping children fades as one picture: where green
    // covers red, only green shows through.
    auto group = std::make_shared<Sprite>();
    group->setX(200);
    group->addChild(box(0xFF0000, 0, 0, 60, 50));
    group->addChild(box(0x00FF00, 30, 0, 60, 50));
    group->setAlpha(0.5);
    stage().addChild(group);
    frame();

    EXPECT_TRUE(colourNear(px(25, 25), 0xFF800000));
    EXPECT_TRUE(colourNear(px(125, 25), 0xFF404040));
    EXPECT_TRUE(colourNear(px(215, 25), 0xFF800000));
    EXPECT_TRUE(colourNear(px(245, 25), 0xFF008000));  // the overlap
    EXPECT_TRUE(colourNear(px(280, 25), 0xFF008000));
}

TEST_F(RenderScene, TintTurnsContentTowardsTheColourKeepingItsAlpha) {
    struct Case {
        const char* name;
        ColorTransform tint;
        double fillAlpha;
        uint32_t expected;
    };
    const Case cases[] = {
        {"full white", ColorTransform::tint(0xFFFFFF, 1), 1, 0xFFFFFFFF},
        {"half white (pink)", ColorTransform::tint(0xFFFFFF, 0.5), 1, 0xFFFF8080},
        {"white on a half-transparent fill", ColorTransform::tint(0xFFFFFF, 1), 0.5, 0xFF808080},
        {"none", ColorTransform{}, 1, 0xFFFF0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage().removeChildren();
        auto red = box(0xFF0000, 10, 10, 40, 40, c.fillAlpha);
        red->setColorTransform(c.tint);
        stage().addChild(red);
        frame();
        EXPECT_TRUE(colourNear(px(30, 30), c.expected));
        EXPECT_TRUE(colourNear(px(60, 30), 0xFF000000));
    }
}

TEST_F(RenderScene, TintReachesNestedGraphicsArtAndBitmaps) {
    // The tint sits on a grandparent; every kind of leaf below it turns white.
    auto top = std::make_shared<Sprite>();
    auto mid = std::make_shared<Sprite>();
    top->addChild(mid);
    mid->addChild(box(0xFF0000, 0, 0, 40, 40));
    mid->addChild(std::make_shared<Shape>(solidArt("#0000ff", {50, 0, 40, 40})));
    auto pixels = std::make_shared<BitmapData>(40, 40, false, 0xFF00FF00);
    auto bmp = std::make_shared<Bitmap>(pixels);
    bmp->setX(100);
    mid->addChild(bmp);
    top->setColorTransform(ColorTransform::tint(0xFFFFFF, 1));
    stage().addChild(top);
    frame();
    EXPECT_TRUE(colourNear(px(20, 20), 0xFFFFFFFF));
    EXPECT_TRUE(colourNear(px(70, 20), 0xFFFFFFFF));
    EXPECT_TRUE(colourNear(px(120, 20), 0xFFFFFFFF));
    EXPECT_TRUE(colourNear(px(145, 20), 0xFF000000));

    // An inner tint is applied first, the outer one after it.
    mid->setColorTransform(ColorTransform::tint(0x0000FF, 1));
    top->setColorTransform(ColorTransform::tint(0xFF0000, 0.5));
    frame();
    for (int x : {20, 70, 120}) EXPECT_TRUE(colourNear(px(x, 20), 0xFF800080)) << "x=" << x;
}

TEST_F(RenderScene, ClipRectHidesOutsideInLocalSpace) {
    auto holder = std::make_shared<Sprite>();
    holder->setX(100);
    holder->setY(100);
    holder->setScale(2);  // the clip is local: it scales with the holder
    holder->setClipRect({0, 0, 25, 25});
    holder->addChild(box(0xFF0000, 0, 0, 100, 100));
    stage().addChild(holder);
    frame();
    EXPECT_TRUE(colourNear(px(120, 120), 0xFFFF0000));
    EXPECT_TRUE(colourNear(px(148, 148), 0xFFFF0000));
    EXPECT_TRUE(colourNear(px(153, 120), 0xFF000000));
    EXPECT_TRUE(colourNear(px(120, 153), 0xFF000000));
}

TEST_F(RenderScene, NegativeScaleMirrorsAndRotationTurns) {
    // Drawn left of its origin; mirrored it shows on the right.
    auto mirrored = std::make_shared<Shape>();
    mirrored->graphics().beginFill(0x00FF00);
    mirrored->graphics().drawRect(-100, 0, 100, 20);
    mirrored->setX(300);
    mirrored->setY(50);
    mirrored->setScaleX(-1);
    stage().addChild(mirrored);

    // A 100 x 20 bar turned by 90°: it hangs down, to the left of its origin.
    auto bar = box(0x0000FF, 300, 300, 100, 20);
    bar->setRotation(90);
    stage().addChild(bar);
    frame();

    EXPECT_TRUE(colourNear(px(350, 60), 0xFF00FF00));
    EXPECT_TRUE(colourNear(px(250, 60), 0xFF000000));
    EXPECT_TRUE(colourNear(px(290, 350), 0xFF0000FF));
    EXPECT_TRUE(colourNear(px(290, 395), 0xFF0000FF));
    EXPECT_TRUE(colourNear(px(350, 310), 0xFF000000));
    EXPECT_TRUE(colourNear(px(310, 350), 0xFF000000));
}

TEST_F(RenderScene, GraphicsShapesPathsAndStrokes) {
    auto s = std::make_shared<Shape>();
    auto& g = s->graphics();
    // Rounded only at the top-left corner.
    g.beginFill(0xFF0000);
    g.drawRoundRectComplex(0, 0, 100, 100, 40, 0, 0, 0);
    g.endFill();
    // Circle and ellipse.
    g.beginFill(0x00FF00);
    g.drawCircle(200, 50, 40);
    g.drawEllipse(260, 30, 100, 40);
    g.endFill();
    // Two overlapping squares in one fill cancel where they overlap (even-odd).
    g.beginFill(0x0000FF);
    g.drawRect(400, 0, 60, 60);
    g.drawRect(430, 30, 60, 60);
    g.endFill();
    // A closed path with a quadratic curve, filled with a stroke around it.
    g.lineStyle(4, 0xFFFFFF);
    g.beginFill(0xFFFF00);
    g.moveTo(0, 200);
    g.lineTo(100, 200);
    g.curveTo(100, 300, 0, 300);
    g.lineTo(0, 200);
    g.endFill();
    // A stroked rectangle without fill.
    g.lineStyle(2, 0xFF00FF);
    g.drawRect(200, 200, 100, 100);
    stage().addChild(s);
    frame();

    EXPECT_TRUE(colourNear(px(3, 3), 0xFF000000));      // rounded corner cut away
    EXPECT_TRUE(colourNear(px(97, 2), 0xFFFF0000));     // square corner kept
    EXPECT_TRUE(colourNear(px(2, 97), 0xFFFF0000));
    EXPECT_TRUE(colourNear(px(200, 50), 0xFF00FF00));
    EXPECT_TRUE(colourNear(px(163, 13), 0xFF000000));   // outside the circle, inside its box
    EXPECT_TRUE(colourNear(px(310, 50), 0xFF00FF00));
    EXPECT_TRUE(colourNear(px(262, 32), 0xFF000000));
    EXPECT_TRUE(colourNear(px(410, 10), 0xFF0000FF));
    EXPECT_TRUE(colourNear(px(445, 45), 0xFF000000));   // even-odd hole
    EXPECT_TRUE(colourNear(px(480, 80), 0xFF0000FF));
    EXPECT_TRUE(colourNear(px(30, 230), 0xFFFFFF00));   // path fill
    EXPECT_TRUE(colourNear(px(95, 290), 0xFF000000));   // outside the curve
    EXPECT_TRUE(colourNear(px(50, 200), 0xFFFFFFFF));   // its stroke
    EXPECT_TRUE(colourNear(px(200, 250), 0xFFFF00FF));  // the unfilled rectangle's outline
    EXPECT_TRUE(colourNear(px(250, 250), 0xFF000000));
}

TEST_F(RenderScene, BitmapsScaleWithoutSmoothingAndFollowTheirPixels) {
    auto data = std::make_shared<BitmapData>(2, 1, true, 0xFF0000FF);
    data->setPixel32(1, 0, 0xFFFFFF00);
    auto bmp = std::make_shared<Bitmap>(data);
    bmp->setX(100);
    bmp->setY(100);
    bmp->setScale(20);
    stage().addChild(bmp);
    frame();
    // Hard edge between the two source pixels.
    EXPECT_TRUE(colourNear(px(119, 110), 0xFF0000FF, 0));
    EXPECT_TRUE(colourNear(px(120, 110), 0xFFFFFF00, 0));
    EXPECT_TRUE(colourNear(px(141, 110), 0xFF000000, 0));

    EXPECT_FALSE(renderer.renderIfChanged());
    data->setPixel32(0, 0, 0x80FF0000);  // half-transparent red over black
    EXPECT_TRUE(renderer.renderIfChanged());
    EXPECT_TRUE(colourNear(px(105, 110), 0xFF800000));
}

TEST_F(RenderScene, RenderIfChangedDrawsOnlyAfterAChange) {
    auto b = box(0xFF0000, 0, 0, 10, 10);
    stage().addChild(b);
    EXPECT_TRUE(renderer.renderIfChanged());
    EXPECT_FALSE(renderer.renderIfChanged());
    EXPECT_FALSE(renderer.renderIfChanged());
    b->setX(20);
    EXPECT_TRUE(renderer.renderIfChanged());
    EXPECT_TRUE(colourNear(px(25, 5), 0xFFFF0000));
    EXPECT_TRUE(colourNear(px(5, 5), 0xFF000000));
    EXPECT_FALSE(renderer.renderIfChanged());
    // A forced render draws anyway.
    uint64_t frames = renderer.framesRendered();
    renderer.render();
    EXPECT_EQ(renderer.framesRendered(), frames + 1);
    // A new screen size is a change and resizes the image.
    stage().setScreenSize(320, 568);
    EXPECT_TRUE(renderer.renderIfChanged());
    EXPECT_EQ(renderer.width(), 320);
    EXPECT_EQ(renderer.height(), 568);
}

TEST_F(RenderScene, RenderHookRedrawsChangedFramesOnly) {
    int presented = 0;
    auto b = box(0xFF0000, 0, 0, 10, 10);
    stage().addChild(b);
    {
        RenderHook hook(rt, renderer, [&](Renderer& r) {
            ++presented;
            EXPECT_EQ(&r, &renderer);
        });
        rt.tick();
        rt.tick();
        EXPECT_EQ(hook.framesDrawn(), 1u);
        b->setAlpha(0.5);
        rt.tick();
        EXPECT_EQ(hook.framesDrawn(), 2u);
        EXPECT_EQ(presented, 2);
    }
    // Gone with the hook.
    b->setAlpha(1);
    rt.tick();
    EXPECT_EQ(presented, 2);
}

TEST_F(RenderScene, SavesTheScreenAsPng) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    stage().addChild(box(0x00FF00, 0, 0, 10, 10));
    frame();
    std::string path = dir.file("screen.png");
    ASSERT_TRUE(renderer.savePng(path));
    cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(back), 768);
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(back));
    EXPECT_EQ(row[5] & 0xFFFFFF, 0x00FF00u);
    cairo_surface_destroy(back);

    EXPECT_FALSE(renderer.savePng(dir.file("missing/folder/screen.png")));
    EXPECT_TRUE(log.contains("cannot write"));
}

TEST_F(RenderScene, DegenerateTransformsDrawNothingAndBreakNothing) {
    auto flat = box(0xFF0000, 0, 0, 50, 50);
    flat->setScaleY(0);
    stage().addChild(flat);
    auto nan = box(0xFF0000, 100, 0, 50, 50);
    nan->setX(std::nan(""));
    stage().addChild(nan);
    stage().addChild(box(0x00FF00, 200, 0, 50, 50));  // drawn after both
    frame();
    EXPECT_TRUE(colourNear(px(225, 25), 0xFF00FF00));
    EXPECT_TRUE(colourNear(px(25, 25), 0xFF000000));
    EXPECT_FALSE(log.contains("drawing failed"));
}

} // namespace
} // namespace vimo::rtest
