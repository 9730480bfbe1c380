// Redrawing only what changed: what reports a change and what does not, and, on the real
// screens played at random, every frame of the screen renderer equals a whole redraw of the
// same frame made with the same choices.
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "app/App.h"
#include "extensions/Extensions.h"
#include "extensions/LeaderboardView.h"
#include "extensions/LocalGameCenter.h"
#include "extensions/LocalRateBox.h"
#include "game/Spiel.h"
#include "platform/Bitmap.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "services/GameCenterExample.h"
#include "services/GoViralExample.h"
#include "shell/Info.h"
#include "shell/Main.h"
#include "shell/ShellFixture.h"
#include "shell/Titel.h"

namespace vimo::rtest {
namespace {

using RenderDamage = RenderTest;

// Adds up each rectangle's own area, so pixels where two rectangles overlap are counted once per
// rectangle; two 10 x 10 rectangles sharing a 5 x 10 strip give 200, though they cover 150 pixels.
long long areaOf(const std::vector<render::PixelRect>& rects) {
    long long a = 0;
    for (const auto& r : rects) a += r.area();
    return a;
}

// Half-open test: left and top edges are inside, right and bottom edges are not, so a rectangle at
// 10,10 sized 5 x 5 covers (14, 14) but not (15, 10).
bool covers(const std::vector<render::PixelRect>& rects, int x, int y) {
    for (const auto& r : rects)
        if (x >= r.x && y >= r.y && x < r.right() && y < r.bottom()) return true;
    return false;
}

// The scene holds one visible box and several that cannot show: a hidden box, a box at alpha 0, a
// box never added to the stage, and a hidden empty clip. The first frame must redraw the whole 768
// x 1024 screen; after that, only changes that can reach the screen may draw.
TEST_F(RenderDamage, OnlyChangesThatCanShowAreDrawnAndOnlyWhereTheyAre) {
    auto parent = std::make_shared<Sprite>();
    stage().addChild(parent);
    auto red = box(0xFF0000, 100, 100, 40, 40);
    parent->addChild(red);
    auto hidden = box(0x00FF00, 300, 300, 40, 40);
    hidden->setVisible(false);
    parent->addChild(hidden);
    auto clear = box(0x0000FF, 400, 400, 40, 40);
    clear->setAlpha(0);
    parent->addChild(clear);
    auto offList = box(0xFFFFFF, 0, 0, 10, 10);
    auto clip = std::make_shared<MovieClip>();
    clip->setVisible(false);
    stage().addChild(clip);
    ASSERT_TRUE(renderer.renderIfChanged());
    EXPECT_EQ(areaOf(renderer.lastDamage()), 768LL * 1024);

    // `change` runs before one renderIfChanged call, and `drawn` is what that call must return.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool drawn;
    };
    // The cases run in order on one shared scene, so each starts from the state the previous one
    // left. The hidden-parent case leaves `parent` hidden, and the case after it shows it again.
    const std::vector<Case> cases = {
        {"nothing changed", [] {}, false},
        {"a hidden object moves", [&] { hidden->setX(320); }, false},
        {"a fully transparent object moves", [&] { clear->setY(420); }, false},
        {"an object off the list moves and draws", [&] { offList->setX(5); offList->graphics().drawRect(0, 0, 5, 5); },
         false},
        {"values set to what they were", [&] { red->setX(100); red->setAlpha(1); red->setVisible(true); }, false},
        {"a hidden clip gets a child", [&] { clip->addChild(box(0xFFFFFF, 0, 0, 50, 50)); }, false},
        {"a child of a hidden parent changes", [&] {
             // Hiding the parent is itself a visible change, so it is rendered here. The case's
             // own render then sees only red's move under a parent that is already hidden.
             parent->setVisible(false);
             renderer.renderIfChanged();
             red->setX(150);
         }, false},
        {"the hidden parent shows again", [&] { parent->setVisible(true); }, true},
        {"a shape moves", [&] { red->setX(200); }, true},
        {"a transparent object fades in", [&] { clear->setAlpha(0.5); }, true},
        {"a tint", [&] { red->setColorTransform(ColorTransform::tint(0xFFFFFF, 0.5)); }, true},
        {"a removal", [&] { parent->removeChild(red.get()); }, true},
    };
    // Each change that draws must damage less than a tenth of the screen: 768 * 1024 / 10 is 78643
    // pixels in integer arithmetic.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        bool drew = renderer.renderIfChanged();
        EXPECT_EQ(drew, c.drawn);
        if (drew) {
            EXPECT_LT(areaOf(renderer.lastDamage()), 768LL * 1024 / 10);
        }
    }
    // The move damaged the old and the new place, and the screen shows the result.
    parent->addChild(red);
    ASSERT_TRUE(renderer.renderIfChanged());
    red->setX(600);
    ASSERT_TRUE(renderer.renderIfChanged());
    EXPECT_TRUE(covers(renderer.lastDamage(), 220, 120));
    EXPECT_TRUE(covers(renderer.lastDamage(), 620, 120));
    EXPECT_FALSE(covers(renderer.lastDamage(), 400, 120));
    // The old place is back to the black background. The new place shows red tinted half way to
    // white, that is 255, 128, 128.
    EXPECT_TRUE(colourNear(px(220, 120), 0xFF000000));
    EXPECT_TRUE(colourNear(px(620, 120), 0xFFFF8080));
}

TEST_F(RenderDamage, ContentChangesRedrawTheirObjectAndPixelsReachEveryBitmapShowingThem) {
    auto field = std::make_shared<TextField>();
    field->setX(50);
    field->setY(50);
    field->setWidth(200);
    field->setHeight(40);
    stage().addChild(field);
    auto pixels = std::make_shared<BitmapData>(4, 4, false, 0xFF000000);
    auto one = std::make_shared<Bitmap>(pixels);
    one->setX(400);
    auto two = std::make_shared<Bitmap>(pixels);
    two->setX(600);
    two->setY(600);
    two->setScale(10);
    stage().addChild(one);
    stage().addChild(two);
    auto sprite = std::make_shared<Sprite>();
    sprite->setX(300);
    sprite->setY(800);
    stage().addChild(sprite);
    ASSERT_TRUE(renderer.renderIfChanged());

    field->setText("Hallo");
    ASSERT_TRUE(renderer.renderIfChanged());
    EXPECT_TRUE(covers(renderer.lastDamage(), 100, 70));
    // The text change damages the field but not the far-away bitmap.
    EXPECT_FALSE(covers(renderer.lastDamage(), 400, 2));

    pixels->fillRect(0, 0, 4, 4, 0xFFFFFF00);
    ASSERT_TRUE(renderer.renderIfChanged());
    EXPECT_TRUE(colourNear(px(401, 1), 0xFFFFFF00));
    EXPECT_TRUE(colourNear(px(620, 620), 0xFFFFFF00));
    // `two` was the third of the four children added to the stage, so removing the child at
    // numChildren() - 2 takes it off the stage. Once the test also drops its pointer, only `one`
    // still shows the pixels, and the pixel change must still draw for it.
    two.reset();  // a bitmap that is gone no longer hears of the pixels
    stage().removeChildAt(stage().numChildren() - 2);
    pixels->setPixel32(0, 0, 0xFF0000FF);
    ASSERT_TRUE(renderer.renderIfChanged());

    // A hairline has no area, yet it is drawn and so redrawn.
    sprite->graphics().lineStyle(0, 0xFFFFFF);
    sprite->graphics().moveTo(0, 0);
    sprite->graphics().lineTo(0, 100);
    ASSERT_TRUE(renderer.renderIfChanged());
    EXPECT_TRUE(covers(renderer.lastDamage(), 300, 850));
    EXPECT_GT((px(300, 850) >> 16) & 0xFF, 0x40u);
}

// Writes each rectangle as "x,y wxh; " for failure messages.
std::string rectsText(const std::vector<render::PixelRect>& rects) {
    std::string text;
    for (const auto& r : rects)
        text += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                std::to_string(r.height) + "; ";
    return text;
}

// How many pixels of `a` and `b` differ, and the first that does.
struct Difference {
    int count = 0, x = -1, y = -1;
};
// Counts every differing pixel, alpha byte included, and records the first one in row-major order.
// Surfaces of different sizes return count 1 at (0, 0), so they always fail.
Difference differenceOf(cairo_surface_t* a, cairo_surface_t* b) {
    Difference d;
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return {1, 0, 0};
    // One stride serves both surfaces. Only the first w * 4 bytes of each row are compared, so
    // padding past the last pixel is ignored.
    int stride = cairo_image_surface_get_stride(a);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    for (int y = 0; y < h; ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(pa + size_t(y) * stride);
        const auto* rb = reinterpret_cast<const uint32_t*>(pb + size_t(y) * stride);
        // Equal rows are skipped with one memcmp; only rows that differ are walked pixel by pixel.
        if (std::memcmp(ra, rb, size_t(w) * 4) == 0) continue;
        for (int x = 0; x < w; ++x)
            if (ra[x] != rb[x] && d.count++ == 0) d.x = x, d.y = y;
    }
    return d;
}

// Where damage bugs hide: every kind of change, one after another on one scene, and after
// each the screen renderer's picture equals a whole redraw.
TEST_F(RenderDamage, EveryKindOfChangeLeavesThePictureOfAWholeRedraw) {
    // The scene gathers the things damage tracking has to handle. It has a full-screen art
    // backdrop, an overlapping group of three boxes, a clipped scroller with 12 rows of 44 px
    // every 50 px (600 px of content under a 240 px clip), a text field, a smoothed bitmap scaled
    // 6.3 at a half-pixel x, rotated art, and a faded group whose two boxes overlap.
    auto screen = std::make_shared<Sprite>();
    stage().addChild(screen);
    auto backdrop = std::make_shared<Shape>(solidArt("#402080", {0, 0, 768, 1024}));
    screen->addChild(backdrop);
    auto group = std::make_shared<Sprite>();
    group->setX(40);
    group->setY(40);
    screen->addChild(group);
    auto a = box(0xFF0000, 0, 0, 120, 120), b = box(0x00FF00, 60, 60, 120, 120), c = box(0x0000FF, 30, 90, 80, 80);
    group->addChild(a);
    group->addChild(b);
    group->addChild(c);
    // A scroller: content taller than its clip, moved under it.
    auto scroller = std::make_shared<Sprite>();
    scroller->setX(300);
    scroller->setY(60);
    scroller->setClipRect({0, 0, 300, 240});
    auto content = std::make_shared<Sprite>();
    for (int i = 0; i < 12; ++i) content->addChild(box(0x203040 + 0x101010 * uint32_t(i % 8), 10, i * 50.0, 280, 44));
    scroller->addChild(content);
    screen->addChild(scroller);
    auto field = std::make_shared<TextField>();
    field->setX(40);
    field->setY(340);
    field->setWidth(400);
    field->setHeight(60);
    field->setText("Richtig oder falsch?");
    screen->addChild(field);
    auto pixels = std::make_shared<BitmapData>(16, 16, true, 0xFF30C0A0);
    pixels->fillRect(4, 4, 8, 8, 0xFFFFFFFF);
    auto photo = std::make_shared<Bitmap>(pixels, "auto", true);
    photo->setX(60.5);
    photo->setY(460);
    photo->setScale(6.3);
    screen->addChild(photo);
    auto turned = std::make_shared<Shape>(solidArt("#f0c020", {-50, -30, 100, 60}));
    turned->setX(500);
    turned->setY(560);
    turned->setRotation(20);
    screen->addChild(turned);
    auto faded = std::make_shared<Sprite>();
    faded->addChild(box(0xFFFFFF, 400, 700, 150, 100));
    faded->addChild(box(0xFF8000, 460, 740, 150, 100));
    faded->setAlpha(0.5);
    screen->addChild(faded);
    // Built as Role::Reference and called with render() every time, it redraws the whole frame. It
    // is the yardstick for the screen renderer's partial frames.
    Renderer reference(stage(), Renderer::Role::Reference);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes build on one another: "moved while transparent" moves the group while its alpha
    // is still 0, and each "holds still" repeats a frame with no change right after a scale or
    // move.
    const std::vector<Case> cases = {
        {"first frame", [] {}},
        {"a child removed", [&] { group->removeChild(b.get()); }},
        {"a child added back on top", [&] { group->addChild(b); }},
        {"a child restacked to the bottom", [&] { group->setChildIndex(b.get(), 0); }},
        {"a group moved by a fraction", [&] { group->setX(47.25); }},
        {"the scroller scrolled", [&] { content->setY(-137.5); }},
        {"the scroller scrolled again", [&] { content->setY(-260); }},
        {"the scroller's clip changed", [&] { scroller->setClipRect({0, 20, 280, 300}); }},
        {"the scroller's clip dropped", [&] { scroller->clearClipRect(); }},
        {"the scroller's clip back", [&] { scroller->setClipRect({0, 0, 300, 240}); }},
        {"a row inside the scroller moved", [&] { content->getChildAt(6)->setX(60); }},
        {"a longer text", [&] { field->setText("Der lila Drache frisst die falschen Antworten"); }},
        {"a shorter text", [&] { field->setText("Ja"); }},
        {"a text colour", [&] { field->setTextColor(0xFFFF00); }},
        {"a tint", [&] { group->setColorTransform(ColorTransform::tint(0xFFFFFF, 0.6)); }},
        {"the tint gone", [&] { group->setColorTransform(ColorTransform{}); }},
        {"alpha to 0", [&] { group->setAlpha(0); }},
        {"moved while transparent", [&] { group->setY(90); }},
        {"alpha back", [&] { group->setAlpha(1); }},
        {"a faded group gets full alpha", [&] { faded->setAlpha(1); }},
        {"and fades again", [&] { faded->setAlpha(0.3); }},
        {"a faded group loses a part", [&] { faded->removeChildAt(0); }},
        {"hidden", [&] { turned->setVisible(false); }},
        {"shown", [&] { turned->setVisible(true); }},
        {"turned further", [&] { turned->setRotation(35); }},
        {"pixels changed", [&] { pixels->fillRect(0, 0, 8, 8, 0xFFFF0000); }},
        {"a scaled bitmap moves", [&] { photo->setX(90.75); }},
        {"and holds still", [] {}},
        {"a scaled bitmap grows", [&] { photo->setScale(7.1); }},
        {"and holds still", [] {}},
        {"art grows", [&] { backdrop->setScale(1.07); }},
        {"and holds still", [] {}},
        {"the screen leaves", [&] { stage().removeChild(screen.get()); }},
        {"the screen comes back", [&] { stage().addChild(screen); }},
        {"the stage resized", [&] { stage().setScreenSize(640, 1136); }},
        {"a move at the new scale", [&] { group->setX(20); }},
        {"the scale mode changed", [&] { stage().setScaleMode(StageScaleMode::NO_SCALE); }},
        {"a move without scale", [&] { group->setX(80); }},
    };
    // renderIfChanged may draw nothing, or only its damage. Either way its kept surface must equal
    // the fresh whole redraw, pixel for pixel.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.change();
        renderer.renderIfChanged();
        reference.render();
        Difference d = differenceOf(renderer.surface(), reference.surface());
        EXPECT_EQ(d.count, 0) << "first at (" << d.x << ", " << d.y << ")";
    }
}

// Art that is not one flat rectangle: it is rasterised and resampled.
std::shared_ptr<VectorArt> roundArt(const std::string& fill, Rectangle at) {
    // The ellipse is inset 4 px from each edge and its stroke is 3 wide. For a 120-wide box, rx is
    // 56, so the stroke's outer edge runs from 2.5 to 117.5 and stays inside the box.
    auto art = std::make_shared<VectorArt>();
    art->source = "test round art " + fill;
    std::string w = std::to_string(int(at.width)), h = std::to_string(int(at.height));
    art->svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + w + "' height='" + h + "' viewBox='0 0 " + w +
               " " + h + "'><defs><radialGradient id='g'><stop offset='0' stop-color='#ffffff'/><stop offset='1' "
               "stop-color='" + fill + "'/></radialGradient></defs><ellipse cx='" + std::to_string(at.width / 2) +
               "' cy='" + std::to_string(at.height / 2) + "' rx='" + std::to_string(at.width / 2 - 4) + "' ry='" +
               std::to_string(at.height / 2 - 4) + "' fill='url(#g)' stroke='#202020' stroke-width='3'/></svg>";
    art->bounds = at;
    return art;
}

// A figure that keeps moving slowly over a still scene: frames are drawn from kept pixels of
// the figure. Every change below it, of it and of its ancestors must still show, frame after
// frame, as in a whole redraw.
TEST_F(RenderDamage, ChangesBelowAndOfASlowlyMovingFigureShowOnEveryFrame) {
    // The screen's children are the backdrop (0), `below` (1), `patch` (2), `holder` (3) and
    // `above` (4). The cases below use these indices to move things above or below the figure.
    auto screen = std::make_shared<Sprite>();
    stage().addChild(screen);
    screen->addChild(std::make_shared<Shape>(solidArt("#203060", {0, 0, 768, 1024})));
    auto below = std::make_shared<Sprite>();
    screen->addChild(below);
    auto plate = box(0xC04080, 150, 250, 400, 300);
    below->addChild(plate);
    auto field = std::make_shared<TextField>();
    field->setX(200);
    field->setY(300);
    field->setWidth(300);
    field->setHeight(60);
    field->setText("Richtig?");
    below->addChild(field);
    auto pixels = std::make_shared<BitmapData>(8, 8, true, 0xFF40C080);
    auto photo = std::make_shared<Bitmap>(pixels, "auto", true);
    photo->setX(420.5);
    photo->setY(420);
    photo->setScale(9.5);
    below->addChild(photo);
    auto ring = std::make_shared<Shape>(roundArt("#e0a020", {-60, -60, 120, 120}));
    ring->setX(260);
    ring->setY(480);
    ring->setRotation(10);
    below->addChild(ring);
    auto patch = box(0xF0F0F0, 480, 230, 50, 50);  // by a corner of the figure's box
    screen->addChild(patch);
    auto holder = std::make_shared<Sprite>();
    holder->setX(384);
    holder->setY(520);
    screen->addChild(holder);
    auto figure = std::make_shared<Sprite>();
    holder->addChild(figure);
    auto body = std::make_shared<Shape>(roundArt("#8040c0", {-150, -300, 300, 300}));
    figure->addChild(body);
    auto eyes = std::make_shared<Shape>(roundArt("#ffffff", {-150, -300, 300, 300}));
    eyes->setScale(0.3);
    figure->addChild(eyes);
    auto above = box(0x20C0C0, 500, 600, 120, 80);
    screen->addChild(above);
    Renderer reference(stage(), Renderer::Role::Reference);

    // Each frame stretches the 300-tall body by 0.002 and lifts the eyes by 0.05 px, so the figure
    // changes by less than a pixel a frame.
    int step = 0;
    auto breathe = [&] {
        ++step;
        body->setScaleY(1 + 0.002 * step);  // 0.6 px a frame: its pixels serve two or three frames
        eyes->setY(-0.05 * step);
    };
    // An ASSERT inside this lambda leaves only the lambda. The loop over the cases has to check
    // HasFatalFailure itself to stop.
    auto framesMatch = [&](const char* what, int count) {
        for (int f = 0; f < count; ++f) {
            breathe();
            renderer.renderIfChanged();
            reference.render();
            Difference d = differenceOf(renderer.surface(), reference.surface());
            // On a mismatch, the message names the step, the frame, the first bad pixel and the
            // damage that frame drew.
            ASSERT_EQ(d.count, 0) << what << ", frame " << f << ", first at (" << d.x << ", " << d.y
                                  << "), last damage " << rectsText(renderer.lastDamage());
        }
    };
    // Sixteen frames let the renderer reach its state of drawing the figure from kept pixels
    // before any case runs.
    framesMatch("settling", 16);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each change is followed by six breathing frames. Changes under the figure must show through
    // kept pixels, and so must restacks that carry things above the figure and back. Moving
    // `plate` to index 4 of the screen puts it just under `above`, so it is over the figure.
    const std::vector<Case> cases = {
        {"a tint below", [&] { plate->setColorTransform(ColorTransform::tint(0xFFFFFF, 0.5)); }},
        {"the tint gone", [&] { plate->setColorTransform(ColorTransform{}); }},
        {"faded below", [&] { below->setAlpha(0.5); }},
        {"fully transparent below", [&] { below->setAlpha(0); }},
        {"back below", [&] { below->setAlpha(1); }},
        {"hidden below", [&] { ring->setVisible(false); }},
        {"shown below", [&] { ring->setVisible(true); }},
        {"turned below", [&] { ring->setRotation(33); }},
        {"a text below", [&] { field->setText("Falsch, leider"); }},
        {"pixels below", [&] { pixels->fillRect(2, 2, 4, 4, 0xFFFF0000); }},
        {"a child added below", [&] { below->addChild(box(0xFFFF00, 300, 350, 200, 200)); }},
        {"a child removed below", [&] { below->removeChildAt(below->numChildren() - 1); }},
        {"a child of below lifted over the figure", [&] { screen->addChildAt(below->removeChild(plate.get()), 4); }},
        {"and put back below", [&] { below->addChildAt(screen->removeChild(plate.get()), 0); }},
        {"restacked below", [&] { below->setChildIndex(plate.get(), below->numChildren() - 1); }},
        {"the layer below lifted over the figure", [&] { screen->setChildIndex(below.get(), 4); }},
        {"and moved there", [&] { below->setX(-60); }},
        {"and lowered again", [&] { screen->setChildIndex(below.get(), 1); }},
        {"and moved back", [&] { below->setX(0); }},
        {"a patch below lifted over the figure", [&] { screen->setChildIndex(patch.get(), 4); }},
        {"and moved away there", [&] { patch->setX(650); }},
        {"and lowered again", [&] { screen->setChildIndex(patch.get(), 2); }},
        {"and moved back", [&] { patch->setX(480); }},
        {"the figure's holder moved", [&] { holder->setX(380); }},
        {"the figure tinted", [&] { figure->setColorTransform(ColorTransform::tint(0xFF0000, 0.3)); }},
        {"the figure faded", [&] { figure->setAlpha(0.6); }},
        {"the figure back", [&] { figure->setAlpha(1); figure->setColorTransform(ColorTransform{}); }},
        {"something above moved", [&] { above->setX(470); }},
        {"the figure removed", [&] { holder->removeChild(figure.get()); }},
        {"the figure back in", [&] { holder->addChild(figure); }},
        {"the screen left", [&] { stage().removeChild(screen.get()); }},
        {"the screen back", [&] { stage().addChild(screen); }},
        {"the stage resized", [&] { stage().setScreenSize(640, 1136); }},
    };
    for (const Case& k : cases) {
        k.change();
        framesMatch(k.what, 6);
        // Stops the test after a fatal failure inside framesMatch, so no later cases run.
        if (HasFatalFailure()) return;
    }
    // When the figure holds still, it is drawn exactly.
    renderer.renderIfChanged();
    reference.render();
    EXPECT_EQ(differenceOf(renderer.surface(), reference.surface()).count, 0);
}

// A figure drawn from kept pixels draws nothing while its moves leave every pixel where it
// was; a part drawn on the whole figure's canvas damages only where it can ink; once the
// figure stops it is drawn exactly.
TEST_F(RenderDamage, MovesThatLeaveEveryPixelWhereItWasDrawNothing) {
    // Only the backdrop and the figure are on the stage, so any damage comes from the figure.
    stage().addChild(std::make_shared<Shape>(solidArt("#203060", {0, 0, 768, 1024})));
    auto figure = std::make_shared<Sprite>();
    figure->setX(384);
    figure->setY(700);
    stage().addChild(figure);
    figure->addChild(std::make_shared<Shape>(roundArt("#8040c0", {-150, -300, 300, 300})));
    auto eyeArt = std::make_shared<VectorArt>();
    eyeArt->source = "test eye";
    eyeArt->svg = "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='300' viewBox='0 0 300 300'>"
                  "<circle cx='150' cy='75' r='15' fill='#ffffff' stroke='#000000' stroke-width='2'/></svg>";
    // The eye art covers the same box as the body art but inks only a small circle, centred 75 px
    // below the box's top.
    eyeArt->bounds = {-150, -300, 300, 300};
    auto eye = std::make_shared<Shape>(eyeArt);
    figure->addChild(eye);
    Renderer reference(stage(), Renderer::Role::Reference);
    // Renders one frame with both renderers and returns how many pixels differ.
    auto frame = [&] {
        renderer.renderIfChanged();
        reference.render();
        return differenceOf(renderer.surface(), reference.surface()).count;
    };
    ASSERT_EQ(frame(), 0);
    int drawn = 0;
    for (int f = 1; f <= 60; ++f) {
        // A 300-tall figure stretched by 0.0005 a frame moves its top by 0.15 px, and its x moves
        // by 0.02 px a frame.
        figure->setScaleY(1 + 0.0005 * f);  // 0.15 px a frame at its top
        figure->setX(384 + 0.02 * f);
        // framesRendered() grows only when a frame really draws, so `drawn` counts the frames that
        // drew out of the 60.
        uint64_t before = renderer.framesRendered();
        ASSERT_EQ(frame(), 0) << "frame " << f;
        drawn += renderer.framesRendered() > before;
    }
    EXPECT_LT(drawn, 20);  // every frame, before its pixels were kept

    // Held still, it is drawn exactly where it was drawn from kept pixels.
    auto heldStill = [&](const char* what) {
        ASSERT_EQ(frame(), 0) << what;
        EXPECT_FALSE(renderer.lastDamage().empty()) << what;
        Renderer still(stage(), Renderer::Role::Reference);
        still.render();
        EXPECT_EQ(differenceOf(renderer.surface(), still.surface()).count, 0) << what;
    };
    heldStill("the figure");

    // Moving only the eye, 3 px up, must damage less than 60 x 60 pixels: the small circle's old
    // and new places, not the whole figure's canvas.
    eye->setY(-3);
    ASSERT_EQ(frame(), 0);
    EXPECT_LT(areaOf(renderer.lastDamage()), 60 * 60) << rectsText(renderer.lastDamage());
    heldStill("the eye");
}

// The moving things of a scene drawn frame by frame, a few at a time, at random.
TEST_F(RenderDamage, RandomMovesOfNestedObjectsMatchAWholeRedrawOnEveryFrame) {
    // Each seed builds its own scene and renderers, then removes the holder at the end, so the
    // seeds do not share state.
    for (uint32_t seed : {7u, 8u, 9u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 dice(seed);
        // roll(n) gives 0..n-1 from the seeded generator, so a failing seed repeats the same
        // frames.
        auto roll = [&](int n) { return int(dice() % uint32_t(n)); };
        std::vector<std::shared_ptr<DisplayObject>> things;
        auto holder = std::make_shared<Sprite>();
        holder->setClipRect({20, 20, 700, 900});
        stage().addChild(holder);
        Renderer screen(stage());  // the newest: it gathers the damage
        auto pixels = std::make_shared<BitmapData>(8, 8, true, 0xC0FF40A0);
        // Each of the 12 sprites holds a box, flat art and a translucent circle; every fourth one
        // also holds a bitmap of the shared pixels. Sprites 2, 5, 8 and 11 go inside the sprite
        // made just before them, so moving a parent carries a child.
        for (int i = 0; i < 12; ++i) {
            auto s = std::make_shared<Sprite>();
            s->addChild(box(0x102030u * uint32_t(i + 1), 0, 0, 60 + 10 * i, 40));
            s->addChild(std::make_shared<Shape>(solidArt("#80c0ff", {10, 10, 50, 50})));
            auto dot = std::make_shared<Shape>();
            dot->graphics().beginFill(0xFFE0A0, 0.8);
            dot->graphics().drawCircle(30, 50, 18);
            s->addChild(dot);
            if (i % 4 == 3) s->addChild(std::make_shared<Bitmap>(pixels, "auto", true));
            s->setX(roll(700));
            s->setY(roll(900));
            // Some inside others, so that parents move their children.
            if (i % 3 == 2) std::static_pointer_cast<Sprite>(things.back())->addChild(s);
            else holder->addChild(s);
            things.push_back(s);
        }
        auto field = std::make_shared<TextField>();
        field->setWidth(300);
        field->setHeight(50);
        holder->addChild(field);
        const char* words[] = {"Ja", "Nein", "Richtig oder falsch?", ""};
        Renderer reference(stage(), Renderer::Role::Reference);
        // Each of 300 frames changes the text with chance 1 in 10, the field's y with chance 1 in
        // 10, and then 0 to 2 random sprites. The moves are: x by -20.5..19.5, scale or scaleY
        // 0.5..2.15, rotation, alpha 0, 0.5 or 1, visibility (3 in 4 visible), or a restack.
        for (int f = 0; f < 300; ++f) {
            if (roll(10) == 0) field->setText(words[roll(4)]);
            if (roll(10) == 0) field->setY(roll(900));
            for (int n = roll(3); n > 0; --n) {
                auto& t = things[size_t(roll(int(things.size())))];
                switch (roll(7)) {
                case 0: t->setX(t->x() + roll(41) - 20.5); break;
                case 1: t->setScale(0.5 + roll(100) / 60.0); break;
                case 2: t->setRotation(roll(360)); break;
                case 3: t->setAlpha(roll(3) / 2.0); break;
                case 4: t->setVisible(roll(4) != 0); break;
                case 5: t->setScaleY(0.5 + roll(100) / 60.0); break;
                default: {
                    // Every sprite in `things` was added to the holder or to another sprite, and
                    // none is ever removed, so `parent()` is set here.
                    DisplayObjectContainer* p = t->parent();
                    p->setChildIndex(t.get(), roll(p->numChildren()));
                    break;
                }
                }
            }
            screen.renderIfChanged();
            reference.render();
            Difference d = differenceOf(screen.surface(), reference.surface());
            ASSERT_EQ(d.count, 0) << "frame " << f << ", first at (" << d.x << ", " << d.y << "), last damage "
                                  << rectsText(screen.lastDamage());
        }
        // Clears the stage for the next seed. This iteration's renderers go out of scope at the
        // end of the loop body.
        stage().removeChild(holder.get());
    }
}

// ---- the real screens ----

// Every frame of the game's screen renderer next to a whole redraw by a reference renderer.
class DamageIdentity : public ::testing::Test {
protected:
    // The reference renderer was built on the app's stage, so it is reset before the app.
    void TearDown() override {
        reference.reset();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Starts a headless app in German, with its documents and data in a fresh temporary folder.
    // The same seed goes to the app and to `dice`, so a scenario replays the same way.
    void start(const std::string& profile, uint64_t seed) {
        dir = test::makeTempDir("vimo-damage");
        Options o;
        o.headless = true;
        o.profile = profile;
        o.language = "de";
        o.documents = dir + "/docs";
        o.data = dir + "/data";
        o.seed = seed;
        app = std::make_unique<App>(o);
        ASSERT_TRUE(app->start());
        reference = std::make_unique<Renderer>(app->runtime().stage(), Renderer::Role::Reference);
        dice.seed(seed);
    }
    Runtime& rt() { return app->runtime(); }
    Main& main() { return *app->main(); }
    // Each accessor returns null when that screen is absent or not of that kind; the scenario
    // checks for this before tapping.
    Spiel* quiz() { return dynamic_cast<Spiel*>(main().spiel_screen.get()); }
    Titel* title() { return dynamic_cast<Titel*>(main().titel_screen.get()); }
    Info* info() { return dynamic_cast<Info*>(main().info_screen.get()); }
    LeaderboardView* board() {
        auto* gc = dynamic_cast<LocalGameCenter*>(Extensions::current().gameCenter.get());
        return gc ? gc->view() : nullptr;
    }
    RatePrompt* prompt() {
        auto* box = dynamic_cast<LocalRateBox*>(Extensions::current().rateBox.get());
        return box ? box->prompt() : nullptr;
    }
    int roll(int n) { return int(dice() % uint32_t(n)); }

    // One frame: the game ticks, the screen renderer draws what changed, the reference draws
    // everything; the two pictures must be the same.
    void frame() {
        rt().tick();
        Renderer& screen = app->renderer();
        bool drew = screen.renderIfChanged();
        ++frames;
        drawn += drew;
        if (drew && step == "title idle") largestIdleTitleDamage = std::max(largestIdleTitleDamage, areaOf(screen.lastDamage()));
        if (!drew && step == "info page at rest") ++restingInfoFramesSkipped;
        // With compareEvery 2, only frames whose running count is even are compared.
        if (failed || frames % compareEvery != 0) return;
        reference->render();
        Difference d = differenceOf(screen.surface(), reference->surface());
        int differing = d.count, fx = d.x, fy = d.y;
        if (differing == 0) return;
        failed = true;
        // When VIMO_DUMP names a folder, both pictures of the first failing frame are saved there.
        if (const char* dumpDir = std::getenv("VIMO_DUMP")) {
            screen.savePng(std::string(dumpDir) + "/damage-screen.png");
            reference->savePng(std::string(dumpDir) + "/damage-reference.png");
        }
        std::string under;
        // Lists every object whose recorded box or current bounds contain the first bad pixel,
        // indented by depth. An object with drawsItself() false is skipped together with its whole
        // subtree.
        std::function<void(const DisplayObject&, int)> walk = [&](const DisplayObject& o, int depth) {
            if (!o.drawsItself()) return;
            const Rectangle& b = o.drawnRecord().box;
            // Bounds are in stage units and are scaled into screen pixels to compare with the
            // pixel: at scale 2, x 10 becomes 20.
            double sc = rt().stage().screenScale();
            Rectangle now = o.getBounds(&rt().stage());
            now = {now.x * sc, now.y * sc, now.width * sc, now.height * sc};
            if (!now.contains(fx, fy) && !b.contains(fx, fy)) return;
            under += std::string(size_t(depth) * 2, ' ') + o.debugName() + " alpha " + std::to_string(o.alpha()) +
                     " rec " + std::to_string(int(b.x)) + "," + std::to_string(int(b.y)) + " " +
                     std::to_string(int(b.width)) + "x" + std::to_string(int(b.height)) + " now " +
                     std::to_string(int(now.x)) + "," + std::to_string(int(now.y)) + " " +
                     std::to_string(int(now.width)) + "x" + std::to_string(int(now.height)) + " flags " +
                     std::to_string(o.drawnRecord().flags) + " f " + std::to_string(o.drawnRecord().wholeOnly) + "\n";
            if (auto* c = o.asContainer())
                for (const auto& ch : c->children()) walk(*ch, depth + 1);
        };
        walk(rt().stage(), 0);
        std::string rects = rectsText(screen.lastDamage());
        ADD_FAILURE() << under << rects << "\n" << "frame " << frames << " (" << step << "): " << differing << " pixels differ, first at ("
                      << fx << ", " << fy << "): screen " << std::hex << screen.pixelAt(fx, fy) << ", whole redraw "
                      << reference->pixelAt(fx, fy) << std::dec
                      << (covers(screen.lastDamage(), fx, fy) ? ", inside" : ", outside") << " the last damage";
    }
    // The count is rounded to whole 60 Hz frames: 1.5 s gives 90 frames, and 0.2 s gives 12. It
    // stops early after a failure.
    void frames_(double seconds) {
        int n = int(seconds * 60 + 0.5);
        for (int i = 0; i < n && !failed; ++i) frame();
    }
    // The centre of the object's bounds in stage coordinates; taps and drags aim there.
    Point centreOf(DisplayObject* o) {
        Rectangle r = o->getBounds(&rt().stage());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Something the scenario means to tap must be there: a missing one fails the test
    // instead of leaving the scenario to wander off on other screens.
    void tap(DisplayObject* o, const char* what) {
        step = std::string("tap ") + what;
        if (!o) {
            ADD_FAILURE() << "frame " << frames << ": nothing to " << step;
            failed = true;
            return;
        }
        // Presses and releases on separate frames, so the app ticks while the finger is down.
        Point p = centreOf(o);
        rt().pointerDown(p.x, p.y);
        frame();
        release(p.x, p.y);
        frame();
    }
    // The finger moves in `steps` equal parts with a frame before each move; a 260 px swipe in 6
    // steps moves about 43.3 px at a time. It is released at the end point.
    void drag(Point from, double dx, double dy, int steps, const char* what) {
        step = what;
        rt().pointerDown(from.x, from.y);
        for (int i = 1; i <= steps && !failed; ++i) {
            frame();
            rt().pointerMove(from.x + dx * i / steps, from.y + dy * i / steps);
        }
        release(from.x + dx, from.y + dy);
        frame();
    }
    // Lifts the finger, counting the card when the quiz took a verdict from it.
    void release(double x, double y) {
        // A verdict is counted only when the same quiz screen was open to an answer before the
        // release and closed after it.
        Spiel* s = quiz();
        bool open = s && s->antwort_moeglich;
        rt().pointerUp(x, y);
        if (open && quiz() == s && !s->antwort_moeglich) ++cardsJudged;
    }
    void wait(double seconds, const char* what) {
        step = what;
        frames_(seconds);
    }

    // A random visit of the title: idling, the share menu, the leaderboard, a rating prompt.
    void title(int moves) {
        // A rating prompt is answered "later" before anything else. The visit ends as soon as the
        // title is no longer showing.
        for (int i = 0; i < moves && !failed; ++i) {
            if (RatePrompt* p = prompt()) {
                wait(0.3, "rating prompt");
                tap(p->getChildByName("later_btn"), "prompt later");
                ++promptsAnswered;
                continue;
            }
            if (!title()) return;
            switch (roll(3)) {
            case 0:
                wait(0.2 + roll(10) * 0.1, "title idle");
                break;
            case 1:
                tap(title()->share_btn(), "share menu");
                wait(0.6, "share menu open");
                tap(main().viral ? main().viral->back_btn() : nullptr, "share menu back");
                wait(0.5, "share menu closing");
                break;
            default: {
                // The leaderboard is tapped only when its button is visible, but the two waits run
                // either way.
                bool offered = main().game_center && main().game_center->visible();
                if (offered) tap(main().game_center->highscore_btn(), "leaderboard");
                wait(0.4, "leaderboard open");
                if (offered) tap(board() ? board()->getChildByName("close_btn") : nullptr, "leaderboard close");
                wait(0.3, "leaderboard closed");
                break;
            }
            }
        }
    }
    // The info page scrolled by random drags and throws, then back to the title.
    void infoPage(int drags) {
        ASSERT_NE(title(), nullptr);
        tap(title()->info_btn(), "info");
        wait(1.2, "info opening");
        ASSERT_NE(info(), nullptr);
        Stage& st = rt().stage();
        for (int i = 0; i < drags && !failed; ++i) {
            // Drags start near the middle of the stage, at a y of 500..799, and move by -20..19
            // across and -450..449 down, in 3 to 14 steps.
            Point from{st.stageWidth() / 2 + roll(100) - 50.0, 500.0 + roll(300)};
            drag(from, roll(40) - 20.0, roll(900) - 450.0, 3 + roll(12), "info page drag");
            wait(roll(10) * 0.1, "info page throw");
        }
        wait(1.5, "info page at rest");
        tap(info() ? info()->back_btn() : nullptr, "info back");
        wait(1.2, "back to the title");
    }
    // Games played by random taps and swipes, waits and time-outs, to their end (or to a
    // wrong answer after `cards` cards). Each game must take verdicts and end.
    void games(int count, int cards = 40) {
        // One tap on play starts the first game. Later games start from the restart button, and
        // the last one returns to the title through the back button inside it.
        ASSERT_NE(title(), nullptr);
        tap(title()->play_btn(), "play");
        wait(1.2, "quiz opening");
        for (int g = 0; g < count && !failed; ++g) {
            Spiel* s = quiz();
            ASSERT_NE(s, nullptr);
            int judgedBefore = cardsJudged;
            if (s->startmeldung_mc()) tap(s->startmeldung_mc(), "start message");
            // A game ends when its restart button becomes visible. At most 40 cards are played per
            // game.
            for (int card = 0; card < 40 && !failed && quiz() && !quiz()->neustart_btn()->visible(); ++card) {
                s = quiz();
                wait(0.1 + roll(6) * 0.1, "card shows");
                if (s->neustart_btn()->visible()) break;
                // Card number `cards - 1` is always answered wrong, so games(1, 3) ends by its
                // third card unless time runs out first. Earlier cards are right with chance 8 in
                // 10.
                bool right = card + 1 < cards && roll(10) < 8;  // mostly right, so themes change
                // `yes` is the button or swipe side to use: the card's true/false answer when
                // aiming to be right, the opposite when aiming to be wrong.
                bool yes = (s->antwort_ist == "true") == right;
                if (roll(3) == 0) {
                    Point c = centreOf(s->fragen_mc());
                    // One card in three is swiped instead of tapped. The swipe goes +260 or -260
                    // depending on `yes` and on the app's swipe setting.
                    drag(c, yes == !main().swipe ? 260 : -260, 0, 6, "swipe");
                } else {
                    tap(yes ? s->wahr_btn() : s->falsch_btn(), yes ? "yes" : "no");
                }
                // One card in eight is left for 3.5 s so that time runs out.
                if (roll(8) == 0) wait(3.5, "time runs out");
            }
            wait(1.5, "game over");
            if (failed) break;
            ASSERT_NE(quiz(), nullptr) << "game " << g << " left the quiz";
            EXPECT_GT(cardsJudged, judgedBefore) << "game " << g << " judged no card";
            EXPECT_TRUE(quiz()->neustart_btn()->visible()) << "game " << g << " never ended";
            ++gamesOver;
            if (g + 1 < count) tap(quiz()->neustart_btn(), "restart");
        }
        // The back button is found by name inside the restart button.
        tap(quiz() ? quiz()->neustart_btn()->getChildByName("back_btn") : nullptr, "back to the title");
        wait(1.2, "title again");
        EXPECT_NE(title(), nullptr) << "the way back did not reach the title";
    }

    // `dir` is removed in TearDown. The counters are read by the tests after their scenario has
    // run.
    std::string dir;
    std::unique_ptr<App> app;
    std::unique_ptr<Renderer> reference;
    std::mt19937 dice;
    std::string step = "start";
    int frames = 0, drawn = 0, promptsAnswered = 0, restingInfoFramesSkipped = 0, cardsJudged = 0, gamesOver = 0;
    long long largestIdleTitleDamage = 0;
    // Frames compared: every one, or every n-th (a pixel left wrong stays wrong until redrawn).
    int compareEvery = 1;
    bool failed = false;
};

TEST_F(DamageIdentity, TitleShareMenuLeaderboardAndRatingPromptOnThePhone) {
    // Three visits to the title with seed 11, each followed by a look at the info page.
    start("phone", 11);
    wait(1.5, "first title");
    for (int visit = 0; visit < 3 && !failed; ++visit) {
        title(3);
        ASSERT_NE(title(), nullptr);
        tap(title()->info_btn(), "info");
        wait(1.2, "info");
        if (info()) tap(info()->back_btn(), "info back");
        wait(1.3, "title again");
    }
    EXPECT_EQ(promptsAnswered, 1);  // the third title asked for a rating
    // On the idle title only the monster and the play button move: the rest is not drawn.
    Stage& st = rt().stage();
    // Some idle-title frame must draw, and its largest damage must stay under a third of the
    // screen's pixels.
    EXPECT_GT(largestIdleTitleDamage, 0);
    EXPECT_LT(largestIdleTitleDamage, (long long)st.screenWidth() * st.screenHeight() / 3);
}

TEST_F(DamageIdentity, InfoPageScrollingOnThePhone) {
    // Six random drags or throws on the info page, then a rest of 1.5 s and back to the title.
    start("phone", 12);
    wait(1.5, "first title");
    infoPage(6);
    // A page that holds still draws nothing, though the hidden monster's timeline plays on.
    EXPECT_GT(restingInfoFramesSkipped, 0);
}

TEST_F(DamageIdentity, QuizGamesOnThePhone) {
    // Plays two full games and requires both to end.
    start("phone", 13);
    wait(1.5, "first title");
    games(2);
    EXPECT_EQ(gamesOver, 2);
}

TEST_F(DamageIdentity, AQuickTourOnTheWideTablet) {
    // Visits the title once, the info page with one drag, and plays one game whose third card is
    // answered wrong.
    start("tablet-wide", 14);
    compareEvery = 2;  // the large screen costs the whole redraw most
    wait(1.0, "first title");
    title(1);
    infoPage(1);
    games(1, 3);
    EXPECT_EQ(gamesOver, 1);
}

} // namespace
} // namespace vimo::rtest
