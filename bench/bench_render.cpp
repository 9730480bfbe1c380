// Renderer cost: a full redraw of a busy screen (60 SVG shapes, 12 text fields, 2 bitmaps)
// at phone size next to a plain copy of one frame, and a frame where nothing changed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FrameCopy.h"
#include "platform/Bitmap.h"
#include "platform/Runtime.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/Symbol.h"
#include "platform/TextField.h"
#include "platform/render/Renderer.h"

namespace vimo {
namespace {

using bench::kScreenH;
using bench::kScreenW;
using bench::median;
using bench::msSince;
using bench::PlainCopy;

// Keeps only the low 24 bits, so 0x5a2ea6 gives "#5a2ea6" and any higher bits are dropped; eight
// bytes hold the '#', six digits and the terminator.
std::string hex(uint32_t rgb) {
    char b[8];
    std::snprintf(b, sizeof b, "#%06x", unsigned(rgb & 0xFFFFFF));
    return b;
}

// `body` is drawn in a vw x vh document shown at w x h.
std::shared_ptr<VectorArt> art(const std::string& body, double vw, double vh, double w, double h, double x = 0,
                               double y = 0) {
    auto a = std::make_shared<VectorArt>();
    a->source = "bench";
    // width, height and viewBox are all vw x vh, so coordinates in body are document units;
    // std::to_string on a double prints six decimals, as in "768.000000".
    a->svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(vw) + "' height='" +
             std::to_string(vh) + "' viewBox='0 0 " + std::to_string(vw) + " " + std::to_string(vh) + "'>" +
             body + "</svg>";
    // bounds place the drawing on screen at x, y with size w x h, independent of the document
    // size.
    a->bounds = {x, y, w, h};
    return a;
}

std::shared_ptr<VectorArt> background() {
    // A 768 x 1400 document drawn at y = -30, wider and taller than the 640 x 1136 screen, so it
    // covers every pixel with some overhang.
    return art("<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'>"
               "<stop offset='0' stop-color='#3b1f6b'/><stop offset='1' stop-color='#8a4fd8'/></linearGradient></defs>"
               "<rect width='768' height='1400' fill='url(#g)'/>"
               "<circle cx='120' cy='200' r='90' fill='#ffffff' fill-opacity='0.1'/>"
               "<circle cx='640' cy='900' r='160' fill='#ffffff' fill-opacity='0.08'/>",
               768, 1400, 768, 1400, 0, -30);
}

std::shared_ptr<VectorArt> panel(uint32_t c) {
    return art("<rect x='4' y='4' width='592' height='192' rx='28' fill='" + hex(c) +
                   "' stroke='#ffffff' stroke-width='6'/>"
                   "<rect x='20' y='20' width='560' height='60' rx='18' fill='#ffffff' fill-opacity='0.2'/>",
               600, 200, 600, 200);
}

// A 100 x 100 document shown at size x size, so the same art is scaled differently for each
// button.
std::shared_ptr<VectorArt> button(uint32_t c, double size) {
    return art("<defs><radialGradient id='r'><stop offset='0' stop-color='#ffffff'/><stop offset='1' stop-color='" +
                   hex(c) + "'/></radialGradient></defs>"
                   "<circle cx='50' cy='50' r='46' fill='url(#r)' stroke='#20103a' stroke-width='4'/>"
                   "<path d='M28 52 L44 68 L74 34' fill='none' stroke='#20103a' stroke-width='9' "
                   "stroke-linecap='round' stroke-linejoin='round'/>",
               100, 100, size, size);
}

std::shared_ptr<VectorArt> blob(uint32_t c, double size) {
    return art("<path d='M50 5 C80 5 95 30 95 55 C95 85 70 95 50 95 C25 95 5 80 5 50 C5 25 25 5 50 5 Z' fill='" +
                   hex(c) + "'/><ellipse cx='35' cy='40' rx='9' ry='13' fill='#ffffff'/>"
                   "<ellipse cx='65' cy='40' rx='9' ry='13' fill='#ffffff'/>"
                   "<circle cx='37' cy='43' r='5' fill='#000000'/><circle cx='63' cy='43' r='5' fill='#000000'/>"
                   "<path d='M30 70 Q50 85 70 70' fill='none' stroke='#000000' stroke-width='4'/>",
               100, 100, size, size);
}

struct Scene {
    Runtime rt;
    std::unique_ptr<Renderer> renderer;
    std::vector<std::shared_ptr<DisplayObject>> keep;

    // The Renderer is made only after the whole tree is built, so its first render below sees
    // every child.
    Scene() {
        Stage& st = rt.stage();
        st.setScreenSize(kScreenW, kScreenH);
        auto screen = std::make_shared<Sprite>();
        st.addChild(screen);
        auto addArt = [&](std::shared_ptr<VectorArt> a, double x, double y) {
            auto s = std::make_shared<Shape>(std::move(a));
            s->setX(x);
            s->setY(y);
            screen->addChild(s);
        };
        // 60 SVG shapes: a background, 4 panels, 55 buttons and creatures.
        addArt(background(), 0, 0);
        // Colours step by 0x101010 per panel; the panels sit at y = 120, 350, 580 and 810.
        for (int i = 0; i < 4; ++i) addArt(panel(0x5a2ea6 + 0x101010 * i), 84, 120 + 230 * i);
        for (int i = 0; i < 55; ++i) {
            // Sizes run from 48 to 156 in steps of 18 and repeat every seven items.
            double size = 48 + (i % 7) * 18;
            uint32_t c = 0x40a0ff ^ uint32_t(i * 0x13579b);
            // Odd i gives a button, even a blob; positions scatter by multiplication modulo, e.g.
            // i = 10 lands at x = 20 + 1370 % 680 = 30, y = 40 + 710 % 1250 = 750.
            addArt(i % 2 ? button(c, size) : blob(c, size), 20 + (i * 137) % 680, 40 + (i * 71) % 1250);
        }
        // 12 text fields in the catalogue languages, some wrapping.
        const char* texts[] = {"Richtig oder falsch?", "ИГРА ОКОНЧЕНА", "OYUN BİTTİ ış ğ", "Rätt eller fel?",
                               "Vrai ou faux ?", "The purple monster eats the wrong answers before lunch",
                               "12:30", "Punkte: 4711", "Пурпурный монстр знает ответ на каждый вопрос",
                               "Doğru mu yanlış mı?", "GAME OVER", "Weiter"};
        for (int i = 0; i < 12; ++i) {
            auto f = std::make_shared<TextField>();
            TextFormat fmt;
            fmt.font = i % 3 == 0 ? "DejaVu Sans Bold" : "Noto Sans";
            fmt.size = 22 + (i % 4) * 8;
            fmt.color = 0xFFFFFF;
            fmt.align = i % 2 ? "center" : "left";
            f->setDefaultTextFormat(fmt);
            f->setWidth(560);
            f->setHeight(i == 5 || i == 8 ? 140 : 60);
            f->setWordWrap(i == 5 || i == 8);
            f->setMultiline(i == 5 || i == 8);
            f->setText(texts[i]);
            f->setX(104);
            // Rows 85 px apart, from y = 60 down to 995.
            f->setY(60 + 85 * i);
            screen->addChild(f);
        }
        // 2 bitmaps: a photo-sized one and a small scaled one.
        for (int i = 0; i < 2; ++i) {
            // Bitmap 0 is 256 px square, unscaled at (60, 700); bitmap 1 is 64 px scaled by 3 to
            // 192 px at (500, 860).
            int side = i ? 64 : 256;
            auto data = std::make_shared<BitmapData>(side, side, true, 0);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    data->setPixel32(x, y, 0xFF000000 | uint32_t(x * 255 / side) << 16 | uint32_t(y * 255 / side) << 8);
            auto b = std::make_shared<Bitmap>(data);
            b->setX(i ? 500 : 60);
            b->setY(i ? 860 : 700);
            b->setScale(i ? 3 : 1);
            screen->addChild(b);
        }
        renderer = std::make_unique<Renderer>(st);
        renderer->render();  // parse the art, build rasters and layouts
        // When VIMO_BENCH_SHOT is set, that first frame is also saved as a PNG at that path.
        if (const char* shot = std::getenv("VIMO_BENCH_SHOT")) renderer->savePng(shot);
    }
};

void BM_RenderFullRedraw(benchmark::State& state) {
    Scene scene;
    PlainCopy copy;
    std::vector<double> redraw, memcpyMs, paintMs;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        scene.renderer->render();
        redraw.push_back(msSince(t0));
        // Only render counts toward the library's time; the two copies run with timing paused but
        // are still timed by hand, so all three medians come from the same iterations.
        state.PauseTiming();
        t0 = std::chrono::steady_clock::now();
        copy.memcpyFrame();
        memcpyMs.push_back(msSince(t0));
        t0 = std::chrono::steady_clock::now();
        copy.paintFrame();
        paintMs.push_back(msSince(t0));
        state.ResumeTiming();
    }
    double r = median(redraw), m = median(memcpyMs), p = median(paintMs);
    state.counters["redraw_median_ms"] = r;
    state.counters["memcpy_median_ms"] = m;
    state.counters["paint_median_ms"] = p;
    // A zero median gives a zero ratio instead of a division by zero.
    state.counters["x_memcpy"] = m > 0 ? r / m : 0;
    state.counters["x_paint"] = p > 0 ? r / p : 0;
}
BENCHMARK(BM_RenderFullRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderPlainCopy(benchmark::State& state) {
    PlainCopy copy;
    // The default size is the phone screen, matching the Scene above.
    for (auto _ : state) copy.memcpyFrame();
}
BENCHMARK(BM_RenderPlainCopy)->Unit(benchmark::kMillisecond);

void BM_RenderUnchangedFrame(benchmark::State& state) {
    Scene scene;
    // One redraw before the loop takes any pending change, so in the loop every renderIfChanged is
    // expected to draw nothing.
    scene.renderer->renderIfChanged();
    long drawn = 0;
    for (auto _ : state) {
        scene.rt.tick();  // the frame loop runs; nothing on the screen changes
        // renderIfChanged returns a bool that adds 0 or 1; any nonzero total marks the run as
        // failed below.
        drawn += scene.renderer->renderIfChanged();
    }
    state.counters["drawn_frames"] = double(drawn);
    if (drawn) state.SkipWithError("an unchanged frame was redrawn");
}
BENCHMARK(BM_RenderUnchangedFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vimo

// vimo_bench has no main of its own yet; this one steps aside if another file brings one.
__attribute__((weak)) int main(int argc, char** argv) {
    // Initialize consumes the flags it knows; anything left over is reported and the process exits
    // with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
