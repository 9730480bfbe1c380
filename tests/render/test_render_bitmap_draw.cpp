// BitmapData.draw: a subtree drawn in its own space into an existing canvas; PNG export.
#include <memory>

#include "RenderFixture.h"
#include "platform/Bitmap.h"
#include "platform/render/ArtCache.h"
#include "platform/render/RunCaches.h"

namespace vimo::rtest {
namespace {

using RenderBitmapDraw = RenderTest;

TEST_F(RenderBitmapDraw, DrawsAnOffListSubtreeInItsOwnSpaceOverTheFill) {
    // Never added to the stage; its own transform, alpha and tint must not matter.
    auto holder = std::make_shared<Sprite>();
    holder->setX(50);
    holder->setScaleX(3);
    holder->setAlpha(0.2);
    holder->setColorTransform(ColorTransform::tint(0x00FF00, 1));
    holder->addChild(box(0xFF0000, 10, 10, 20, 20));
    auto faded = box(0xFFFFFF, 40, 10, 10, 10);
    faded->setAlpha(0.5);
    holder->addChild(faded);
    auto tinted = box(0xFF0000, 40, 30, 10, 10);
    tinted->setColorTransform(ColorTransform::tint(0xFFFFFF, 1));
    holder->addChild(tinted);
    auto hidden = box(0xFFFFFF, 0, 0, 5, 5);
    hidden->setVisible(false);
    holder->addChild(hidden);

    BitmapData canvas(64, 48, true, 0xFF0000FF);
    uint64_t rev = canvas.revision();
    canvas.draw(*holder);
    EXPECT_GT(canvas.revision(), rev);
    EXPECT_EQ(canvas.width(), 64);
    EXPECT_EQ(canvas.height(), 48);
    EXPECT_TRUE(colourNear(canvas.getPixel32(2, 2), 0xFF0000FF));    // fill kept, hidden child absent
    EXPECT_TRUE(colourNear(canvas.getPixel32(20, 20), 0xFFFF0000));  // child offset applied, not the holder's
    EXPECT_TRUE(colourNear(canvas.getPixel32(31, 20), 0xFF0000FF));
    EXPECT_TRUE(colourNear(canvas.getPixel32(45, 15), 0xFF8080FF));  // half white over blue
    EXPECT_TRUE(colourNear(canvas.getPixel32(45, 35), 0xFFFFFFFF));  // the child's tint applies
    EXPECT_TRUE(colourNear(canvas.getPixel32(63, 47), 0xFF0000FF));
    EXPECT_EQ(holder->stage(), nullptr);
}

TEST_F(RenderBitmapDraw, TransparentCanvasTakesPartialAlphaAndArtAndText) {
    auto holder = std::make_shared<Sprite>();
    holder->addChild(box(0xFF0000, 0, 0, 10, 10, 0.5));
    holder->addChild(std::make_shared<Shape>(solidArt("#00ff00", {10, 0, 10, 10})));
    auto label = std::make_shared<TextField>();
    TextFormat fmt;
    fmt.size = 20;
    fmt.color = 0x0000FF;
    label->setDefaultTextFormat(fmt);
    label->setText("W");
    label->setWidth(40);
    label->setHeight(30);
    label->setY(20);
    holder->addChild(label);

    BitmapData canvas(40, 50, true, 0x00000000);
    canvas.draw(*holder);
    EXPECT_TRUE(colourNear(canvas.getPixel32(5, 5), 0x80FF0000));
    EXPECT_TRUE(colourNear(canvas.getPixel32(15, 5), 0xFF00FF00));
    int blue = 0;
    for (int y = 20; y < 50; ++y)
        for (int x = 0; x < 40; ++x) blue += (canvas.getPixel32(x, y) >> 24) > 0;
    EXPECT_GT(blue, 20);
}

TEST_F(RenderBitmapDraw, DrawnBitmapShowsOnScreen) {
    auto canvas = std::make_shared<BitmapData>(20, 20, false, 0xFF000000);
    auto bmp = std::make_shared<Bitmap>(canvas);
    bmp->setX(100);
    stage().addChild(bmp);
    frame();
    EXPECT_FALSE(renderer.renderIfChanged());
    auto spot = box(0xFFFF00, 5, 5, 10, 10);  // its own offset is ignored by draw
    canvas->draw(*spot);
    EXPECT_TRUE(renderer.renderIfChanged());
    EXPECT_TRUE(colourNear(px(105, 5), 0xFFFFFF00));
    EXPECT_TRUE(colourNear(px(112, 12), 0xFF000000));
}

TEST_F(RenderBitmapDraw, BitmapDrawnIntoItsOwnPixelsReadsTheOldPicture) {
    // A trail effect: the canvas draws a sprite holding its own bitmap, shifted by 2.
    auto canvas = std::make_shared<BitmapData>(8, 1, true, 0);
    canvas->setPixel32(0, 0, 0xFFFF0000);
    canvas->setPixel32(1, 0, 0xFF00FF00);
    auto holder = std::make_shared<Sprite>();
    auto self = std::make_shared<Bitmap>(canvas);
    self->setX(2);
    holder->addChild(self);
    canvas->draw(*holder);
    EXPECT_EQ(canvas->getPixel32(2, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas->getPixel32(3, 0), 0xFF00FF00u);
    EXPECT_EQ(canvas->getPixel32(4, 0), 0u);
}

// A photo of the screen draws its art straight into the canvas: no raster at the photo's
// scale is made to be kept, and the pixels are those the screen shows at the same scale. A
// mirrored drawing, which the SVG library cannot draw straight, still shows.
TEST_F(RenderBitmapDraw, ArtDrawnIntoACanvasKeepsNoRasterAndLooksAsOnScreen) {
    auto art = std::make_shared<VectorArt>();
    art->source = "photo art";
    art->svg = "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='90'>"
               "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'>"
               "<stop offset='0' stop-color='#ff8000'/><stop offset='1' stop-color='#2040ff'/></linearGradient></defs>"
               "<ellipse cx='60' cy='45' rx='57' ry='41' fill='url(#g)' stroke='#ffffff' stroke-width='3'/>"
               "<path d='M10 80 L60 5 L110 80 Z' fill='#00c000' fill-opacity='0.6'/></svg>";
    art->bounds = {-20, -10, 120, 90};
    auto screenShape = std::make_shared<Shape>(art);
    screenShape->setX(37);
    screenShape->setY(41);
    stage().addChild(screenShape);
    frame();

    render::ArtCache& cache = render::runCaches(rt).art;
    size_t kept = cache.bytes();
    auto holder = std::make_shared<Sprite>();
    auto photoShape = std::make_shared<Shape>(art);
    photoShape->setX(37);
    photoShape->setY(41);
    holder->addChild(photoShape);
    BitmapData canvas(160, 140, false, 0xFF000000);
    canvas.draw(*holder);
    EXPECT_EQ(cache.bytes(), kept);
    int differing = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 160; ++x) differing += !colourNear(canvas.getPixel32(x, y), px(x, y), 1);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(colourNear(canvas.getPixel32(77, 62), px(77, 62), 0));

    // Mirrored: the triangle's green shows on the other side of the box, the library's refusal
    // is not logged and the art still draws on the screen afterwards.
    photoShape->setScaleX(-1);
    photoShape->setX(140);
    canvas.fillRect(0, 0, 160, 140, 0xFF000000);
    canvas.draw(*holder);
    EXPECT_NE(canvas.getPixel32(140 + 20 - 60, 41 - 10 + 60) & 0xFFFFFF, 0u);
    EXPECT_FALSE(log.contains("failed to render"));
    screenShape->setX(300);
    frame();
    EXPECT_NE(rgb(300 - 20 + 60, 41 - 10 + 45), 0u);
}

TEST_F(RenderBitmapDraw, SavesPngAndRefusesWhenThereAreNoPixels) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    BitmapData canvas(8, 4, true, 0x80FF0000);
    std::string path = dir.file("canvas.png");
    ASSERT_TRUE(canvas.savePng(path));
    cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(back), 8);
    EXPECT_EQ(cairo_image_surface_get_height(back), 4);
    uint32_t p = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(back))[0];
    EXPECT_TRUE(colourNear(p, canvas.data()[0], 1));  // same premultiplied pixel back
    cairo_surface_destroy(back);

    EXPECT_FALSE(canvas.savePng(dir.file("no/such/dir/x.png")));
    canvas.dispose();
    EXPECT_FALSE(canvas.savePng(dir.file("disposed.png")));
    canvas.draw(*box(0xFF0000, 0, 0, 4, 4));  // no pixels to draw into: ignored
    EXPECT_TRUE(log.contains("disposed"));
}

} // namespace
} // namespace vimo::rtest
