// SVG art from the library: drawn at its bounds, at the device scale, cached per scale.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RenderFixture.h"
#include "platform/render/ArtAhead.h"
#include "platform/render/ArtCache.h"
#include "platform/render/RasterWork.h"
#include "platform/render/RunCaches.h"

namespace vimo::rtest {
namespace {

using RenderSvg = RenderTest;

TEST_F(RenderSvg, ArtDrawsItsColourAtItsBoundsAtEveryScreenScale) {
    // One art shared by two instances, like a library symbol.
    auto art = solidArt("#00ff00", {10, 20, 100, 50});
    auto a = std::make_shared<Shape>(art);
    a->setX(200);
    a->setY(300);
    auto b = std::make_shared<Shape>(art);
    b->setX(400);
    b->setY(600);
    b->setScale(2);
    stage().addChild(a);
    stage().addChild(b);

    struct Screen {
        int width, height;
    };
    for (Screen scr : {Screen{768, 1024}, Screen{640, 1136}, Screen{768, 1024}}) {
        SCOPED_TRACE(scr.width);
        stage().setScreenSize(scr.width, scr.height);
        frame();
        const double s = scr.width / 768.0;
        auto at = [&](double x, double y) { return px(int(x * s), int(y * s)); };
        // a covers stage x 210..310, y 320..370
        EXPECT_TRUE(colourNear(at(212, 322), 0xFF00FF00));
        EXPECT_TRUE(colourNear(at(307, 367), 0xFF00FF00));
        EXPECT_TRUE(colourNear(at(205, 340), 0xFF000000));
        EXPECT_TRUE(colourNear(at(315, 340), 0xFF000000));
        EXPECT_TRUE(colourNear(at(260, 316), 0xFF000000));
        EXPECT_TRUE(colourNear(at(260, 375), 0xFF000000));
        // b covers stage x 420..620, y 640..740
        EXPECT_TRUE(colourNear(at(423, 643), 0xFF00FF00));
        EXPECT_TRUE(colourNear(at(615, 735), 0xFF00FF00));
        EXPECT_TRUE(colourNear(at(626, 700), 0xFF000000));
        EXPECT_TRUE(colourNear(at(500, 746), 0xFF000000));
    }
}

TEST_F(RenderSvg, ArtFollowsMirrorRotationAlphaAndTint) {
    auto art = solidArt("#ff0000", {0, 0, 100, 20});
    auto mirrored = std::make_shared<Shape>(art);
    mirrored->setX(300);
    mirrored->setY(50);
    mirrored->setScaleX(-1);  // now covers 200..300
    auto turned = std::make_shared<Shape>(art);
    turned->setX(300);
    turned->setY(300);
    turned->setRotation(90);  // covers x 280..300, y 300..400
    auto faded = std::make_shared<Shape>(art);
    faded->setX(400);
    faded->setY(50);
    faded->setAlpha(0.5);
    auto tinted = std::make_shared<Shape>(art);
    tinted->setX(400);
    tinted->setY(100);
    tinted->setColorTransform(ColorTransform::tint(0xFFFFFF, 0.5));
    for (auto& s : {mirrored, turned, faded, tinted}) stage().addChild(s);
    frame();
    EXPECT_TRUE(colourNear(px(250, 60), 0xFFFF0000));
    EXPECT_TRUE(colourNear(px(350, 60), 0xFF000000));
    EXPECT_TRUE(colourNear(px(290, 350), 0xFFFF0000));
    EXPECT_TRUE(colourNear(px(350, 310), 0xFF000000));
    EXPECT_TRUE(colourNear(px(450, 60), 0xFF800000));
    EXPECT_TRUE(colourNear(px(450, 110), 0xFFFF8080));

    // A new tint on the same art shows at once.
    tinted->setColorTransform(ColorTransform::tint(0x0000FF, 1));
    frame();
    EXPECT_TRUE(colourNear(px(450, 110), 0xFF0000FF));
    tinted->setColorTransform(ColorTransform{});
    frame();
    EXPECT_TRUE(colourNear(px(450, 110), 0xFFFF0000));
}

TEST_F(RenderSvg, AnyColourTransformAppliesToRastersAndToHugeArtDrawnDirectly) {
    // Not a plain tint: red dropped, green pushed up, alpha halved.
    ColorTransform swap;
    swap.redMultiplier = 0;
    swap.greenOffset = 255;
    swap.alphaMultiplier = 0.5;
    auto small = std::make_shared<Shape>(solidArt("#ff0000", {0, 0, 50, 50}));
    small->setColorTransform(swap);
    stage().addChild(small);
    // Too large for a raster: 100 x 100 shown 60 times larger.
    auto huge = std::make_shared<Shape>(solidArt("#ff0000", {0, 0, 100, 100}));
    huge->setX(100);
    huge->setScale(60);
    huge->setColorTransform(ColorTransform::tint(0xFFFFFF, 1));
    huge->setAlpha(0.5);
    stage().addChild(huge);
    frame();
    EXPECT_TRUE(colourNear(px(25, 25), 0xFF008000));
    EXPECT_TRUE(colourNear(px(400, 400), 0xFF808080));
    EXPECT_TRUE(colourNear(px(95, 400), 0xFF000000));

    huge->setColorTransform(swap);
    frame();
    EXPECT_TRUE(colourNear(px(400, 400), 0xFF004000));
}

TEST_F(RenderSvg, AnimatedScaleSettlesOnAnExactRaster) {
    // In a group, so it is rasterised rather than filled as a flat rectangle.
    auto art = std::make_shared<VectorArt>();
    art->source = "square in a group";
    art->svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
               "<g><rect width='100' height='100' fill='#ff0000'/></g></svg>";
    art->bounds = {0, 0, 100, 100};
    auto s = std::make_shared<Shape>(art);
    s->setX(100);
    s->setY(100);
    stage().addChild(s);
    EXPECT_TRUE(renderer.renderIfChanged());
    for (int i = 1; i <= 5; ++i) {
        s->setScale(1 + 0.1 * i);  // a pop-in: a new scale every frame
        EXPECT_TRUE(renderer.renderIfChanged());
        EXPECT_TRUE(colourNear(px(175, 175), 0xFFFF0000));
    }
    // Nothing changed, yet one more frame replaces the stand-in raster with the exact one.
    EXPECT_TRUE(renderer.renderIfChanged());
    EXPECT_FALSE(renderer.renderIfChanged());
    // 150 x 150 from (100, 100), with hard edges.
    EXPECT_TRUE(colourNear(px(100, 100), 0xFFFF0000, 0));
    EXPECT_TRUE(colourNear(px(249, 249), 0xFFFF0000, 0));
    EXPECT_TRUE(colourNear(px(250, 175), 0xFF000000, 0));
    EXPECT_TRUE(colourNear(px(175, 250), 0xFF000000, 0));
}

TEST_F(RenderSvg, ArtScaledFromItsOwnSizeIntoItsBounds) {
    // The document is 10 x 10 with a left half in blue; the bounds stretch it to 200 x 200.
    auto art = std::make_shared<VectorArt>();
    art->source = "half";
    art->svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
               "<rect width='5' height='10' fill='#0000ff'/></svg>";
    art->bounds = {0, 0, 200, 200};
    stage().addChild(std::make_shared<Shape>(art));
    frame();
    EXPECT_TRUE(colourNear(px(95, 190), 0xFF0000FF));
    EXPECT_TRUE(colourNear(px(105, 190), 0xFF000000));
}

TEST_F(RenderSvg, BrokenArtIsLoggedOnceAndDrawsNothing) {
    auto broken = std::make_shared<VectorArt>();
    broken->source = "broken.svg";
    broken->svg = "<svg xmlns='http://www.w3.org/2000/svg'><rect width='10' height='10' fill='red'";
    broken->bounds = {0, 0, 50, 50};
    auto empty = std::make_shared<VectorArt>();
    empty->source = "empty.svg";
    empty->bounds = {0, 0, 50, 50};
    auto withDoctype = std::make_shared<VectorArt>();  // never handed to librsvg
    withDoctype->source = "doctype.svg";
    withDoctype->svg = "<!DOCTYPE svg [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>"
                       "<svg xmlns='http://www.w3.org/2000/svg'><rect width='10' height='10' fill='red'/>&a;</svg>";
    withDoctype->bounds = {0, 0, 50, 50};
    stage().addChild(std::make_shared<Shape>(broken));
    stage().addChild(std::make_shared<Shape>(empty));
    stage().addChild(std::make_shared<Shape>(withDoctype));
    stage().addChild(box(0x00FF00, 100, 0, 10, 10));
    frame();
    renderer.render();
    EXPECT_TRUE(colourNear(px(25, 25), 0xFF000000));
    EXPECT_TRUE(colourNear(px(105, 5), 0xFF00FF00));
    int brokenLines = 0;
    for (const auto& l : log.lines()) brokenLines += l.find("broken.svg") != std::string::npos;
    EXPECT_EQ(brokenLines, 1);
    EXPECT_TRUE(log.contains("empty.svg"));
    EXPECT_TRUE(log.contains("SVG art 'doctype.svg' has a DOCTYPE"));
}

} // namespace
} // namespace vimo::rtest

namespace vimo::rtest {
namespace {

// Rasters and parsed documents share one budget of bytes: what was drawn least recently goes,
// what the frame shows stays, and art that lost its raster is drawn right again. A raster
// keeps only the part of the art that has ink.
TEST_F(RenderSvg, ArtKeptWithinItsByteBudgetLeastRecentlyUsedOut) {
    render::ArtCache& cache = render::runCaches(rt).art;
    size_t before = cache.budget();
    cache.setBudget(100 << 10);  // room for two of the arts below
    const char* colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#00ffff", "#ff00ff"};
    std::vector<std::shared_ptr<Shape>> shapes;
    for (const char* c : colours) {
        // 300 x 300 art, inked only in its middle 100 x 100.
        auto art = std::make_shared<VectorArt>();
        art->source = std::string("budget ") + c;
        art->svg = std::string("<svg xmlns='http://www.w3.org/2000/svg' width='300' height='300'>") +
                   "<rect x='100' y='100' width='100' height='100' rx='4' fill='" + c + "'/></svg>";
        art->bounds = {0, 0, 300, 300};
        shapes.push_back(std::make_shared<Shape>(art));
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (i) stage().removeChild(shapes[i - 1].get());
        stage().addChild(shapes[i]);
        frame();
        EXPECT_LE(cache.bytes(), cache.budget()) << "after art " << i;
    }
    stage().removeChild(shapes.back().get());
    stage().addChild(shapes.front());
    frame();
    EXPECT_TRUE(colourNear(px(150, 150), 0xFFFF0000));
    EXPECT_EQ(rgb(50, 50), 0u);
    cache.setBudget(16 << 10);  // less than the frame needs: its own art stays
    shapes.front()->setX(0.5);
    frame();
    EXPECT_TRUE(colourNear(px(150, 150), 0xFFFF0000));
    cache.setBudget(before);
}

} // namespace
} // namespace vimo::rtest

namespace vimo::rtest {
namespace {

// What an entry of the art cache holds, as a test sees it: one part of `bytes`.
struct HeldPart final : render::ArtCache::Entry {
    size_t bytes = 0;
    uint64_t use = 0;
    void hold(size_t b) {
        render::ArtCache& cache = *owner.get();
        use = cache.tick();
        bytes = b;
        cache.take(b);
    }
    uint64_t oldestUse() const override { return bytes ? use : UINT64_MAX; }
    size_t dropOldest(uint64_t keepFrom) override { return dropAll(keepFrom); }
    size_t dropAll(uint64_t keepFrom) override {
        if (!bytes || use >= keepFrom) return 0;
        size_t b = bytes;
        bytes = 0;
        owner.get()->release(b);
        return b;
    }
};

// Room for a new raster is made before its pixels are: what no longer shows goes first, so the
// old and the new never take memory together; what the frame being drawn uses stays.
TEST_F(RenderSvg, RoomIsMadeBeforeTheNewPixelsAreTaken) {
    render::ArtCache& cache = render::runCaches(rt).art;
    frame();
    size_t before = cache.budget();
    auto gone = std::make_shared<HeldPart>(), current = std::make_shared<HeldPart>();
    cache.enlist(gone);
    cache.enlist(current);
    gone->hold(512 << 10);
    cache.setBudget(cache.bytes() + (64 << 10));
    cache.beginFrame();
    current->hold(32 << 10);
    cairo_surface_t* s = cache.newSurface(256, 256);  // 256 KB: more than is left
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(gone->bytes, 0u);
    EXPECT_EQ(current->bytes, size_t(32) << 10);
    cairo_surface_destroy(s);
    cache.release(current->bytes);
    current->bytes = 0;
    cache.setBudget(before);
}

// A filled square that takes a raster (a lone flat rectangle would be filled directly).
std::shared_ptr<VectorArt> rasterisedSquare(const std::string& fill, int size) {
    auto art = std::make_shared<VectorArt>();
    art->source = "test art " + fill;
    art->svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(size) + "' height='" +
               std::to_string(size) + "'><g><rect width='" + std::to_string(size) + "' height='" +
               std::to_string(size) + "' fill='" + fill + "'/></g></svg>";
    art->bounds = {0, 0, double(size), double(size)};
    return art;
}

// Art shown at a new scale keeps its old raster while the two may still be drawn together;
// once the old one has not been used for a second and room is short, it goes before anything
// the screen shows, and the art still draws right.
TEST_F(RenderSvg, ARasterTheArtHasLeftGoesWhenRoomIsShort) {
    render::ArtCache& cache = render::runCaches(rt).art;
    size_t before = cache.budget();
    struct Case {
        double after;  // seconds between the frame at the new scale and the one that needs room
        bool oldRasterGoes;
    };
    for (Case c : {Case{0.25, false}, Case{1.5, true}}) {
        SCOPED_TRACE(c.after);
        auto grown = std::make_shared<Shape>(rasterisedSquare("#ff0000", 200));
        stage().addChild(grown);
        frame();  // a raster at scale 1: 160 KB
        grown->setScale(1.5);
        frame();  // and one at 1.5
        rt.advance(c.after);
        frame();
        size_t held = cache.bytes();
        cache.setBudget(held);
        auto other = std::make_shared<Shape>(rasterisedSquare("#0000ff", 100));
        other->setX(400);
        stage().addChild(other);
        frame();  // 40 KB more
        EXPECT_EQ(cache.bytes() < held, c.oldRasterGoes);
        EXPECT_TRUE(colourNear(px(290, 290), 0xFFFF0000));
        EXPECT_TRUE(colourNear(px(450, 50), 0xFF0000FF));
        stage().removeChild(grown.get());
        stage().removeChild(other.get());
        cache.setBudget(before);
    }
}

std::shared_ptr<VectorArt> artOf(const std::string& svg, Rectangle at) {
    auto art = std::make_shared<VectorArt>();
    art->source = "test art";
    art->svg = svg;
    art->bounds = at;
    return art;
}

// Art that bleeds far past the screen keeps a raster of about what shows, not of the whole;
// once it has left the stage it lets go of it. A document of one flat rectangle (a dimming
// layer), square or rounded (a card's shadow), is filled without any raster.
TEST_F(RenderSvg, RastersHoldWhatShowsAndGoWhenTheArtLeavesTheStage) {
    render::ArtCache& cache = render::runCaches(rt).art;
    frame();
    size_t before = cache.bytes();
    const size_t screenBytes = size_t(768) * 1024 * 4;
    auto bleed = std::make_shared<Shape>(artOf(
        "<svg xmlns='http://www.w3.org/2000/svg' width='3000' height='3000'>"
        "<g><rect x='0' y='0' width='3000' height='3000' rx='8' fill='#00ff00'/></g></svg>",
        {-1000, -1000, 3000, 3000}));
    stage().addChild(bleed);
    frame();
    EXPECT_TRUE(colourNear(px(5, 5), 0xFF00FF00));
    EXPECT_TRUE(colourNear(px(760, 1020), 0xFF00FF00));
    EXPECT_GT(cache.bytes(), before + screenBytes / 2);
    EXPECT_LT(cache.bytes(), before + 2 * screenBytes);  // the whole would take 36 MB
    // Moved a little, it is drawn from the same raster, still right at the edges.
    bleed->setX(-20);
    bleed->setY(15);
    size_t held = cache.bytes();
    frame();
    EXPECT_EQ(cache.bytes(), held);
    EXPECT_TRUE(colourNear(px(760, 1020), 0xFF00FF00));

    stage().removeChild(bleed.get());
    auto dim = std::make_shared<Shape>(artOf(
        "<svg xmlns='http://www.w3.org/2000/svg' width='2000' height='3000' viewBox='0 0 2000 3000'>"
        "<rect width='2000' height='3000' fill='#4080c0' fill-opacity='0.5'/></svg>",
        {-500, -500, 2000, 3000}));
    dim->setAlpha(0.5);
    stage().addChild(dim);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_LE(cache.bytes(), before);
    EXPECT_TRUE(colourNear(px(400, 500), 0xFF102030));  // a quarter of the colour over black

    stage().removeChild(dim.get());
    auto shadow = std::make_shared<Shape>(artOf(
        "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='600' viewBox='0 0 400 600'>"
        "<rect width='400' height='600' rx='40' fill='#ff0000' fill-opacity='0.5'/></svg>",
        {100, 100, 400, 600}));
    stage().addChild(shadow);
    frame();
    EXPECT_LE(cache.bytes(), before);
    EXPECT_TRUE(colourNear(px(300, 400), 0xFF800000));  // half the colour over black
    EXPECT_TRUE(colourNear(px(101, 400), 0xFF800000));  // the straight edge
    EXPECT_TRUE(colourNear(px(103, 103), 0xFF000000));  // outside the rounded corner
    EXPECT_TRUE(colourNear(px(498, 698), 0xFF000000));
    EXPECT_TRUE(colourNear(px(116, 116), 0xFF800000));  // inside it
}

} // namespace
} // namespace vimo::rtest

namespace vimo::rtest {
namespace {

// A figure of curves and gradients: its raster is worth making ahead.
std::shared_ptr<VectorArt> figureArt(Rectangle at) {
    auto art = std::make_shared<VectorArt>();
    art->source = "test figure";
    art->svg = "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='300' viewBox='0 0 400 300'>"
               "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='#8040c0'/>"
               "<stop offset='1' stop-color='#e0a020'/></linearGradient></defs>"
               "<ellipse cx='200' cy='150' rx='180' ry='120' fill='url(#g)'/>"
               "<path d='M40 260 Q200 20 360 260' fill='none' stroke='#ffffff' stroke-width='9'/></svg>";
    art->bounds = at;
    return art;
}

// A cover that paints the whole screen opaque, bleeding past it like a screen's background.
std::shared_ptr<Shape> opaqueCover(double resolution = 1) {
    auto art = std::make_shared<VectorArt>();
    art->source = "test cover";
    art->svg = "<svg xmlns='http://www.w3.org/2000/svg' width='808' height='1064'>"
               "<rect width='808' height='1064' fill='#203060'/><circle cx='404' cy='532' r='200' fill='#ffffff'/></svg>";
    art->bounds = {-20, -20, 808, 1064};
    art->resolution = resolution;
    return std::make_shared<Shape>(art);
}

// Frames as the window plays them: a tick, then what changed drawn.
void playFrames(Runtime& rt, Renderer& r, int n) {
    for (int i = 0; i < n; ++i) {
        rt.tick();
        r.renderIfChanged();
    }
}

std::string screenBytes(const Renderer& r) {
    cairo_surface_flush(r.surface());
    return std::string(reinterpret_cast<const char*>(cairo_image_surface_get_data(r.surface())),
                       size_t(cairo_image_surface_get_stride(r.surface())) * size_t(r.height()));
}

// A screen built faded out under a cover gets its rasters made ahead, on a helper thread: the
// frame that shows it makes none, and shows the very pixels of rasters made as it is drawn.
TEST_F(RenderSvg, ArtWaitingFadedOutUnderACoverIsRasterisedAheadWithTheSamePixels) {
    render::ArtCache& cache = render::runCaches(rt).art;
    auto frames = [&](int n) { playFrames(rt, renderer, n); };
    auto cover = opaqueCover();
    stage().addChild(cover);
    frames(2);
    auto screen = std::make_shared<Sprite>();
    auto figure = std::make_shared<Shape>(figureArt({0, 0, 400, 300}));
    figure->setX(150.25);
    figure->setY(300.5);
    figure->setScale(1.37);
    screen->addChild(figure);
    screen->setAlpha(0);
    stage().addChildAt(screen, 0);
    size_t before = cache.bytes();
    frames(3);
    EXPECT_GT(cache.bytes(), before + 400 * 300 * 4);  // the figure's raster is there

    // The cover lifts: the figure shows, from the raster made ahead.
    size_t held = cache.bytes();
    screen->setAlpha(1);
    stage().removeChild(cover.get());
    frames(1);
    EXPECT_EQ(cache.bytes(), held);
    std::string ahead = screenBytes(renderer);

    // The same figure as new art, whose raster is made as it is drawn.
    screen->removeChild(figure.get());
    auto again = std::make_shared<Shape>(figureArt({0, 0, 400, 300}));
    again->setX(150.25);
    again->setY(300.5);
    again->setScale(1.37);
    screen->addChild(again);
    frames(1);
    EXPECT_GT(cache.bytes(), held);
    EXPECT_TRUE(screenBytes(renderer) == ahead) << "a raster made ahead differs from one made when drawn";
}

// Soft art keeps a raster of a quarter of the pixels at half the resolution, shows its colours
// where they are, fades, and still counts as a cover that what waits under it is made ahead
// beneath.
TEST_F(RenderSvg, SoftArtHasAQuarterOfThePixelsAndStillCoversTheScreen) {
    render::ArtCache& cache = render::runCaches(rt).art;
    // Something changes in every frame, as in the game, so that every frame is drawn.
    auto ticker = std::make_shared<Sprite>();
    ticker->graphics().beginFill(0x00FF00);
    ticker->graphics().drawRect(0, 0, 4, 4);
    ticker->setY(1000);
    stage().addChild(ticker);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ticker->setX(ticker->x() == 0 ? 1 : 0);
            playFrames(rt, renderer, 1);
        }
    };
    size_t held[2] = {};
    const double resolutions[] = {1, 0.5};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(resolutions[i]);
        frames(2);
        size_t before = cache.bytes();
        auto cover = opaqueCover(resolutions[i]);
        stage().addChild(cover);
        frames(2);
        held[i] = cache.bytes() - before;
        EXPECT_TRUE(colourNear(px(384, 512), 0xFFFFFFFF));
        EXPECT_TRUE(colourNear(px(20, 20), 0xFF203060));
        EXPECT_TRUE(colourNear(px(767, 1023), 0xFF203060));
        auto screen = std::make_shared<Sprite>();
        screen->addChild(std::make_shared<Shape>(figureArt({100, 100, 400, 300})));
        screen->setAlpha(0);
        stage().addChildAt(screen, 0);
        size_t covered = cache.bytes();
        frames(3);
        EXPECT_GT(cache.bytes(), covered + 300 * 200 * 4);  // made ahead under the cover (cut to its ink)
        cover->setAlpha(0.5);
        frames(1);
        EXPECT_TRUE(colourNear(px(20, 20), 0xFF101830));
        stage().removeChild(cover.get());
        stage().removeChild(screen.get());
        frames(90);  // past the sweeps
    }
    EXPECT_LE(held[1] * 3, held[0]);
}

// What the game says it will show gets its art made ahead, and keeps it while it is off the
// stage; the frame that shows it makes no raster.
TEST_F(RenderSvg, ExpectedArtIsMadeAheadAndKeptOffTheStage) {
    render::ArtCache& cache = render::runCaches(rt).art;
    auto frames = [&](int n) { playFrames(rt, renderer, n); };
    frames(2);
    size_t before = cache.bytes();
    auto holder = std::make_shared<Sprite>();
    stage().addChild(holder);
    auto cover = opaqueCover();
    renderer.expect(cover, holder);
    frames(3);
    size_t held = cache.bytes();
    EXPECT_GT(held, before + 700 * 1000 * 4);
    holder->addChild(cover);
    frames(1);
    EXPECT_EQ(cache.bytes(), held);
    EXPECT_TRUE(colourNear(px(384, 512), 0xFFFFFFFF));
    EXPECT_TRUE(colourNear(px(20, 20), 0xFF203060));
    holder->removeChild(cover.get());
    frames(90);  // past the sweeps that let go of art off the stage
    EXPECT_GE(cache.bytes(), held);
    EXPECT_TRUE(colourNear(px(384, 512), 0xFF000000));
}

// What shows within a few frames has its art made ahead and says when it is ready; the frame
// that shows it makes no raster and shows what drawing makes. It is not kept like expected art:
// once it has left the stage, the sweep lets go of it.
TEST_F(RenderSvg, ArtShownSoonSaysWhenItIsMadeAndIsNotKeptAfterwards) {
    render::ArtCache& cache = render::runCaches(rt).art;
    auto frames = [&](int n) { playFrames(rt, renderer, n); };
    auto placed = [] {
        auto figure = std::make_shared<Shape>(figureArt({0, 0, 400, 300}));
        figure->setX(150.25);
        figure->setY(300.5);
        figure->setScale(1.37);
        return figure;
    };
    frames(2);
    auto holder = std::make_shared<Sprite>();
    stage().addChild(holder);
    auto figure = placed();
    size_t before = cache.bytes();
    auto soon = render::showSoon(figure, holder);
    ASSERT_NE(soon, nullptr);
    EXPECT_FALSE(soon->ready());
    for (int i = 0; i < 3000 && !soon->ready(); ++i) frames(1);  // the helper threads take their time
    ASSERT_TRUE(soon->ready());
    size_t held = cache.bytes();
    EXPECT_GT(held, before + 400 * 300 * 4);
    holder->addChild(figure);
    frames(1);
    EXPECT_EQ(cache.bytes(), held);
    std::string ahead = screenBytes(renderer);

    holder->removeChild(figure.get());
    auto again = placed();  // new art: its raster is made as it is drawn
    holder->addChild(again);
    frames(1);
    EXPECT_TRUE(screenBytes(renderer) == ahead) << "a raster made ahead differs from one made when drawn";

    soon.reset();
    holder->removeChild(again.get());
    auto ticker = std::make_shared<Sprite>();  // something that changes, so that frames are drawn
    ticker->graphics().beginFill(0x00FF00);
    ticker->graphics().drawRect(0, 0, 4, 4);
    stage().addChild(ticker);
    for (int i = 0; i < 90; ++i) {  // past the sweeps that let go of art off the stage
        ticker->setX(i % 2);
        frames(1);
    }
    EXPECT_LE(cache.bytes(), before);
}

// Two runs alive in one process keep their own art: what the second draws, its small budget
// and its sweeps never let go of the first's rasters. Art that outlives its run lets go of
// nothing there, and drawn by the other run it takes room in that run's cache.
TEST_F(RenderSvg, TwoRunsInOneProcessKeepTheirOwnArt) {
    render::ArtCache& mine = render::runCaches(rt).art;
    auto first = std::make_shared<Shape>(rasterisedSquare("#ff0000", 200));
    stage().addChild(first);
    playFrames(rt, renderer, 2);
    const size_t held = mine.bytes();
    ASSERT_GE(held, size_t(200) * 200 * 4);

    std::shared_ptr<Shape> survivor;  // made and drawn in the second run, outliving it
    {
        Runtime other;
        other.stage().setScreenSize(768, 1024);
        Renderer theirs(other.stage());
        render::ArtCache& their = render::runCaches(other).art;
        EXPECT_NE(&their, &mine);
        their.setBudget(64 << 10);  // less than its one art needs
        survivor = std::make_shared<Shape>(rasterisedSquare("#0000ff", 300));
        other.stage().addChild(survivor);
        playFrames(other, theirs, 2);
        other.stage().removeChild(survivor.get());
        playFrames(other, theirs, 61);  // past two sweeps that let go of art off its stage
        EXPECT_TRUE(colourNear(theirs.pixelAt(150, 150), 0xFF000000));
    }
    EXPECT_EQ(mine.bytes(), held) << "the other run let go of this run's raster";

    // Shown here, the survivor's art counts in this run's cache and draws right.
    survivor->setX(400);
    stage().addChild(survivor);
    playFrames(rt, renderer, 1);
    EXPECT_GE(mine.bytes(), held + size_t(300) * 300 * 4);
    EXPECT_TRUE(colourNear(px(100, 100), 0xFFFF0000));
    EXPECT_TRUE(colourNear(px(550, 150), 0xFF0000FF));
    stage().removeChild(survivor.get());
    survivor.reset();
    EXPECT_EQ(mine.bytes(), held);
}

// A raster needed before a helper thread got to it is made by the thread that needs it: that
// thread never waits for the work queued before it.
TEST(RasterWork, WorkNotStartedRunsOnTheThreadThatWaitsForIt) {
    render::RasterWork& work = render::RasterWork::instance();
    std::mutex m;
    std::condition_variable cv;
    int started = 0;
    bool released = false;
    std::vector<std::shared_ptr<render::RasterWork::Ticket>> busy;
    for (int i = 0; i < render::RasterWork::kHelpers; ++i)
        busy.push_back(work.post([&] {
            std::unique_lock lock(m);
            ++started;
            cv.notify_all();
            cv.wait(lock, [&] { return released; });
        }));
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return started == render::RasterWork::kHelpers; });  // every helper is held
    }
    std::thread::id ranOn;
    auto queued = work.post([&] { ranOn = std::this_thread::get_id(); });
    queued->wait();
    EXPECT_TRUE(queued->done());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    for (const auto& b : busy) EXPECT_FALSE(b->done());
    {
        std::lock_guard lock(m);
        released = true;
    }
    cv.notify_all();
    for (const auto& b : busy) {
        b->wait();
        EXPECT_TRUE(b->done());
    }
}

} // namespace
} // namespace vimo::rtest
