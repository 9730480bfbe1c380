// The desktop window: where the screen shows at each zoom and window shape, how pointer
// positions come back to the stage, and that the window's pixels after a run of partly
// redrawn frames are the renderer's frame scaled, with nothing stale left behind.
#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/Graphics.h"
#include "platform/Sprite.h"
#include "platform/render/Renderer.h"
#include "platform/window/FramePainter.h"
#include "platform/window/SdlWindow.h"
#include "platform/window/WindowLayout.h"
#include "services/TempFolder.h"

namespace vimo {
namespace {

using WindowLayoutTest = test::RuntimeTest;

// The phone's screen (640 x 1136, the stage's width filling it) in windows of every shape.
TEST_F(WindowLayoutTest, TheScreenFillsTheWindowWithItsAspectKeptAndPointsMapBothWays) {
    stage().setScreenSize(640, 1136);
    const double toScreen = stage().screenScale();
    struct Case {
        const char* what;
        int pixelW, pixelH, pointW, pointH;
        render::PixelRect view;  // where SDL's logical size put the picture
        double scale;
    };
    const Case cases[] = {
        {"zoom 1", 640, 1136, 640, 1136, {0, 0, 640, 1136}, 1},
        {"zoom 0.6 (the height rounded up)", 384, 682, 384, 682, {0, 0, 384, 681}, 0.6},
        {"resized wider: bars left and right", 700, 500, 700, 500, {209, 0, 281, 500}, 500.0 / 1136},
        {"resized taller: bars above and below", 640, 1400, 640, 1400, {0, 132, 640, 1136}, 1},
        {"HiDPI: two pixels a point", 1280, 2272, 640, 1136, {0, 0, 1280, 2272}, 2},
        {"HiDPI resized wider", 1400, 1000, 700, 500, {418, 0, 563, 1000}, 1000.0 / 1136},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowLayout l(640, 1136, c.pixelW, c.pixelH, c.pointW, c.pointH);
        EXPECT_EQ(l.view(), c.view);
        EXPECT_NEAR(l.scale(), c.scale, 1e-6);
        const double perPoint = double(c.pixelW) / c.pointW;
        struct Probe {
            Point stage;
            Point window;  // in window pixels
        };
        const double right = 640 / toScreen, bottom = 1136 / toScreen;
        const Probe probes[] = {
            {{0, 0}, {double(c.view.x), double(c.view.y)}},
            {{right, bottom}, {c.view.x + 640 * c.scale, c.view.y + 1136 * c.scale}},
            {{right / 2, bottom / 2}, {c.view.x + 320 * c.scale, c.view.y + 568 * c.scale}},
            {{100, 900}, {c.view.x + 100 * toScreen * c.scale, c.view.y + 900 * toScreen * c.scale}},
        };
        for (const Probe& p : probes) {
            Point w = l.stageToWindow(p.stage, stage());
            // SDL keeps the scale in float: a thousandth of a pixel is its rounding.
            EXPECT_NEAR(w.x, p.window.x, 1e-3);
            EXPECT_NEAR(w.y, p.window.y, 1e-3);
            Point back = l.windowToStage({p.window.x / perPoint, p.window.y / perPoint}, stage());
            EXPECT_NEAR(back.x, p.stage.x, 1e-3);
            EXPECT_NEAR(back.y, p.stage.y, 1e-3);
        }
        // A click on a bar lands off the stage, not on its edge.
        if (c.view.x > 0) {
            EXPECT_LT(l.windowToStage({1, 10}, stage()).x, 0);
        }
        if (c.view.y > 0) {
            EXPECT_LT(l.windowToStage({10, 1}, stage()).y, 0);
        }
        EXPECT_EQ(l.copies(), c.scale == 1);
    }
}

// Pixels changed right up to the edge of the rectangles reported: the window takes in every
// pixel the filter mixes them into, at any scale, the screen's borders included.
TEST(FramePainter, ChangedRectanglesReachAsFarAsTheFilterMixesThem) {
    const int sw = 120, sh = 200;
    struct Case {
        const char* what;
        int pixelW, pixelH;
    };
    const Case cases[] = {
        {"zoom 0.7", 84, 140},    {"zoom 0.45 with bars", 90, 100}, {"zoom 0.3", 36, 60},
        {"zoom 0.2, the half size scaled with the good filter", 24, 40},
        {"HiDPI", 240, 400},      {"1.5 with bars", 200, 300},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowLayout l(sw, sh, c.pixelW, c.pixelH, c.pixelW, c.pixelH);
        cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
        cairo_surface_t* shown = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.pixelW, c.pixelH);
        cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.pixelW, c.pixelH);
        auto fill = [&](const render::PixelRect& r, double grey) {
            cairo_t* cr = cairo_create(frame);
            cairo_set_source_rgb(cr, grey, 1 - grey, grey / 2);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            cairo_fill(cr);
            cairo_destroy(cr);
        };
        fill({0, 0, sw, sh}, 0.1);
        FramePainter painter, wholePainter;
        painter.paint(frame, shown, l, nullptr);
        for (int i = 0; i < 40; ++i) {
            int x = int(random() % sw), y = int(random() % sh);
            render::PixelRect r{x, y, 1 + int(random() % (sw - x)) % 17, 1 + int(random() % (sh - y)) % 13};
            if (i % 5 == 0) r = {i % 2 ? 0 : sw - r.width, y, r.width, r.height};  // at a border
            fill(r, (i % 3) / 2.0);
            std::vector<render::PixelRect> damage{r};
            painter.paint(frame, shown, l, &damage);
            wholePainter.paint(frame, whole, l, nullptr);
            cairo_surface_flush(shown);
            cairo_surface_flush(whole);
            int wrong = 0;
            for (int py = 0; py < c.pixelH; ++py) {
                auto* a = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shown) +
                                                            size_t(py) * cairo_image_surface_get_stride(shown));
                auto* b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(whole) +
                                                            size_t(py) * cairo_image_surface_get_stride(whole));
                for (int px = 0; px < c.pixelW; ++px)
                    for (int shift : {16, 8, 0})
                        if (std::abs(int((a[px] >> shift) & 0xFF) - int((b[px] >> shift) & 0xFF)) > 2) ++wrong;
            }
            ASSERT_EQ(wrong, 0) << "after rectangle " << i << " at " << r.x << "," << r.y << " " << r.width << "x"
                                << r.height;
        }
        cairo_surface_destroy(whole);
        cairo_surface_destroy(shown);
        cairo_surface_destroy(frame);
    }
}

// A window on SDL's video driver without a screen, showing a renderer's frames.
class WindowTest : public test::RuntimeTest {
protected:
    WindowTest() { stage().setScreenSize(200, 300); }

    static std::shared_ptr<Shape> box(uint32_t color, double x, double y, double w, double h) {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(color, 1);
        s->graphics().drawRect(0, 0, w, h);
        s->graphics().endFill();
        s->setX(x);
        s->setY(y);
        return s;
    }

    // Stripes and a few boxes that move: scaled, every edge mixes colours.
    void buildScene() {
        for (int i = 0; i < 12; ++i)
            stage().addChild(box(0x203040 + 0x0F1305 * i, 0, i * 100, 768, 100));
        for (int i = 0; i < 3; ++i) {
            movers.push_back(box(0xFF0000 >> (8 * i), 50 + 200 * i, 80 + 150 * i, 90 + 10 * i, 70));
            stage().addChild(movers.back());
        }
    }

    void step(int frame) {
        for (size_t i = 0; i < movers.size(); ++i) {
            movers[i]->setX(movers[i]->x() + 37 * (i + 1) * (frame % 2 ? 1 : -0.5));
            movers[i]->setY(movers[i]->y() + 23 + 11 * i);
        }
        movers[1]->setVisible(frame % 3 != 0);
    }

    // The frame as it should show: black, the picture scaled into the view with cairo.
    static std::vector<uint32_t> expectedPicture(cairo_surface_t* frame, const WindowLayout& l) {
        cairo_surface_t* ref = cairo_image_surface_create(CAIRO_FORMAT_RGB24, l.pixelWidth(), l.pixelHeight());
        cairo_t* cr = cairo_create(ref);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        const render::PixelRect& v = l.view();
        cairo_rectangle(cr, v.x, v.y, v.width, v.height);
        cairo_clip(cr);
        cairo_translate(cr, v.x, v.y);
        // Copied at one to one, bilinear down to half size; smaller, halved first (each pixel
        // the average of four), then bilinear.
        cairo_surface_t* source = frame;
        double scale = l.scale();
        if (scale < 0.5) {
            int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
            source = cairo_image_surface_create(CAIRO_FORMAT_RGB24, (w + 1) / 2, (h + 1) / 2);
            cairo_t* half = cairo_create(source);
            cairo_scale(half, 0.5, 0.5);
            cairo_set_source_surface(half, frame, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(half), CAIRO_FILTER_BILINEAR);
            cairo_pattern_set_extend(cairo_get_source(half), CAIRO_EXTEND_PAD);
            cairo_set_operator(half, CAIRO_OPERATOR_SOURCE);
            cairo_paint(half);
            cairo_destroy(half);
            scale *= 2;
        }
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_filter_t filter = l.copies() ? CAIRO_FILTER_NEAREST : scale >= 0.5 ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD;
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        if (source != frame) cairo_surface_destroy(source);
        cairo_surface_flush(ref);
        std::vector<uint32_t> out;
        for (int y = 0; y < l.pixelHeight(); ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(ref) +
                                                          size_t(y) * cairo_image_surface_get_stride(ref));
            for (int x = 0; x < l.pixelWidth(); ++x) out.push_back(row[x] & 0xFFFFFF);
        }
        cairo_surface_destroy(ref);
        return out;
    }

    static std::vector<uint32_t> windowPicture(SDL_Window* w) {
        SDL_Surface* s = SDL_GetWindowSurface(w);
        std::vector<uint32_t> out;
        if (!s) return out;
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
        for (int y = 0; y < rgb->h; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + size_t(y) * rgb->pitch);
            for (int x = 0; x < rgb->w; ++x) out.push_back(row[x] & 0xFFFFFF);
        }
        SDL_FreeSurface(rgb);
        return out;
    }

    // Filtered spans started at another pixel round a step differently; anything stale is far off.
    static int channelDistance(uint32_t a, uint32_t b) {
        int d = 0;
        for (int shift : {16, 8, 0}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        return d;
    }

    static ::testing::AssertionResult samePicture(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want,
                                                  int width) {
        if (got.size() != want.size())
            return ::testing::AssertionFailure() << got.size() << " pixels, expected " << want.size();
        int wrong = 0, firstAt = -1;
        for (size_t i = 0; i < got.size(); ++i)
            if (channelDistance(got[i], want[i]) > 2 && wrong++ == 0) firstAt = int(i);
        if (!wrong) return ::testing::AssertionSuccess();
        char buf[128];
        std::snprintf(buf, sizeof buf, "%d pixels differ, the first at (%d, %d): %06X, expected %06X", wrong,
                      firstAt % width, firstAt / width, unsigned(got[firstAt]), unsigned(want[firstAt]));
        return ::testing::AssertionFailure() << buf;
    }

    test::ScopedEnv driver{"SDL_VIDEODRIVER", "dummy"};
    std::vector<std::shared_ptr<Shape>> movers;
};

TEST_F(WindowTest, PartlyRedrawnFramesLeaveTheWindowShowingTheWholeFrameScaled) {
    struct Case {
        const char* what;
        double zoom;
        int resizeW, resizeH;  // 0: as opened
    };
    const Case cases[] = {
        {"zoom 1", 1, 0, 0},
        {"zoom 0.7", 0.7, 0, 0},
        {"zoom 0.4", 0.4, 0, 0},
        {"resized wider", 1, 330, 260},
        {"resized taller", 0.8, 150, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newRun();
        stage().setScreenSize(200, 300);
        movers.clear();
        buildScene();
        Renderer renderer(stage());
        SdlWindow window(rt, renderer, WindowOptions{"test", c.zoom});
        ASSERT_TRUE(window.ok()) << window.error();
        EXPECT_GT(window.present(true), 0);
        if (c.resizeW) {
            SDL_SetWindowSize(window.handle(), c.resizeW, c.resizeH);
            window.handleEvents(0);  // the new size: a new surface, shown whole
            ASSERT_EQ(window.layout().pixelWidth(), c.resizeW);
            ASSERT_EQ(window.layout().pixelHeight(), c.resizeH);
        }
        const WindowLayout& l = window.layout();
        ASSERT_FALSE(l.isEmpty());
        long long whole = (long long)l.pixelWidth() * l.pixelHeight();
        for (int frame = 0; frame < 8; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            step(frame);
            long long sent = window.present();
            EXPECT_GT(sent, 0);
            EXPECT_LT(sent, whole);  // only what changed
            ASSERT_TRUE(samePicture(windowPicture(window.handle()), expectedPicture(renderer.surface(), l),
                                    l.pixelWidth()));
        }
        // Nothing changed: nothing drawn, nothing sent, the picture stays.
        uint64_t drawn = renderer.framesRendered();
        EXPECT_EQ(window.present(), 0);
        EXPECT_EQ(renderer.framesRendered(), drawn);
        EXPECT_TRUE(samePicture(windowPicture(window.handle()), expectedPicture(renderer.surface(), l), l.pixelWidth()));
    }
}

// The mouse and a finger land where the picture shows them, bars and zoom included.
TEST_F(WindowTest, PointerInputReachesTheStageWhereThePictureShowsIt) {
    Renderer renderer(stage());
    SdlWindow window(rt, renderer, WindowOptions{"test", 0.5});
    ASSERT_TRUE(window.ok()) << window.error();
    window.present(true);
    SDL_SetWindowSize(window.handle(), 300, 120);
    window.handleEvents(0);
    const WindowLayout& l = window.layout();
    ASSERT_GT(l.view().x, 0);  // bars left and right

    const Point target{500, 700};
    Point at = l.stageToWindow(target, stage());  // pixels are points here
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = int(std::lround(at.x));
    ev.button.y = int(std::lround(at.y));
    SDL_PushEvent(&ev);
    window.handleEvents(0);
    // A window pixel is 1 / (scale * stage scale) stage pixels wide: half of that is rounding.
    const double slack = 0.5 / (l.scale() * stage().screenScale()) + 1e-9;
    EXPECT_NEAR(rt.pointerStagePosition().x, target.x, slack);
    EXPECT_NEAR(rt.pointerStagePosition().y, target.y, slack);
    ev.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&ev);
    window.handleEvents(0);

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = float(at.x / l.pointWidth());
    finger.tfinger.y = float(at.y / l.pointHeight());
    SDL_PushEvent(&finger);
    window.handleEvents(0);
    EXPECT_NEAR(rt.pointerStagePosition().x, target.x, 0.01);
    EXPECT_NEAR(rt.pointerStagePosition().y, target.y, 0.01);
}

// Over ssh, or anywhere without a display, SDL falls back to a driver that draws nowhere: the
// window run must say so rather than play unseen for ever. Asked for, such drivers are fine.
TEST(NoDisplay, DriversThatDrawNowhereAreRefusedUnlessAskedFor) {
    struct Case {
        const char* driver;
        const char* requested;  // SDL_VIDEODRIVER
        const char* display;    // DISPLAY
        const char* wayland;    // WAYLAND_DISPLAY
        const char* reason;     // "" when the window may open
    };
    const Case cases[] = {
        {"x11", nullptr, ":0", nullptr, ""},
        {"wayland", nullptr, nullptr, "wayland-0", ""},
        {"offscreen", nullptr, nullptr, nullptr, "no display found: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"offscreen", "", "", "", "no display found: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"dummy", nullptr, nullptr, nullptr, "no display found: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"offscreen", nullptr, ":7", nullptr, "no display found: DISPLAY=:7 could not be opened"},
        {"offscreen", "x11", ":7", "w-1", "no display found: DISPLAY=:7, WAYLAND_DISPLAY=w-1 could not be opened"},
        {"offscreen", "offscreen", nullptr, nullptr, ""},
        {"dummy", "DUMMY", nullptr, nullptr, ""},
        {"offscreen", "x11,offscreen", nullptr, nullptr, ""},
        {"dummy", "offscreen", nullptr, nullptr, "no display found: neither DISPLAY nor WAYLAND_DISPLAY is set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " asked " + (c.requested ? c.requested : "(unset)"));
        test::ScopedEnv display("DISPLAY", c.display);
        test::ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(invisibleWindowReason(c.driver, c.requested), c.reason);
    }
}

// The window itself, in an environment without a display: no window, and why.
TEST_F(WindowLayoutTest, WithoutADisplayTheWindowDoesNotOpenAndSaysWhy) {
    test::ScopedEnv display("DISPLAY", nullptr);
    test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    test::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    Renderer renderer(stage());
    {
        SdlWindow window(rt, renderer, WindowOptions{"test", 0.5});
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string chosen = driver ? driver : "";
        if (chosen != "offscreen" && chosen != "dummy")
            GTEST_SKIP() << "SDL found a display of its own (" << chosen << ")";
        EXPECT_FALSE(window.ok());
        EXPECT_EQ(window.error(), "no display found: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    // Asked for, the offscreen driver opens a window (scripted checks use it).
    test::ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
    SdlWindow window(rt, renderer, WindowOptions{"test", 0.5});
    EXPECT_TRUE(window.ok()) << window.error();
}

} // namespace
} // namespace vimo
