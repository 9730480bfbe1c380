// One frame during play at phone size (640 x 1136): the card popping up, the time bar
// running, the monster squashing and moving its mouth; the frame's logic and its full
// drawing, next to a plain copy of one frame in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FrameCopy.h"
#include "app/App.h"
#include "game/Spiel.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/render/Renderer.h"
#include "shell/Main.h"

namespace vimo {
namespace {

Point centreOf(Stage& stage, DisplayObject* o) {
    Rectangle r = o->getBounds(&stage);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

void press(Runtime& rt, Point p) {
    rt.pointerDown(p.x, p.y);
    rt.tick();
    rt.pointerUp(p.x, p.y);
}

void BM_QuizFrameDuringPlay(benchmark::State& state) {
    setTraceEcho(false);
    std::string docs = (std::filesystem::temp_directory_path() / "vimo-bench-quiz").string();
    std::filesystem::remove_all(docs);
    Options o;
    o.headless = true;
    o.profile = "phone";
    o.documents = docs;
    o.data = docs + "/data";  // the player's own scores stay out of it
    o.language = "de";
    o.seed = 5;
    App app(o);
    if (!app.start()) {
        state.SkipWithError("start failed");
        return;
    }
    Runtime& rt = app.runtime();
    Stage& stage = rt.stage();
    rt.advance(1.2);
    press(rt, centreOf(stage, app.main()->titel_screen->getChildByName("play_btn")));
    rt.advance(1.0);
    auto* spiel = dynamic_cast<Spiel*>(app.main()->spiel_screen.get());
    if (!spiel || stage.screenWidth() != bench::kScreenW || stage.screenHeight() != bench::kScreenH) {
        state.SkipWithError("no quiz screen at phone size");
        return;
    }
    press(rt, centreOf(stage, spiel->startmeldung_mc()));
    app.renderer().render();  // art rasters and text layouts built once

    bench::PlainCopy copy;
    std::vector<double> frameMs, tickMs, copyMs;
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Keep something of each kind moving: a new card pops up every 0.3 s (its clock
        // starting again), the monster squashes and chews once a second.
        if (frame % 18 == 0) spiel->fragen_stellen();
        if (frame % 60 == 0) spiel->mund_ani_los("mund_mampf");
        ++frame;
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        rt.tick();
        tickMs.push_back(bench::msSince(t0));
        app.renderer().render();
        frameMs.push_back(bench::msSince(t0));
        state.PauseTiming();
        t0 = std::chrono::steady_clock::now();
        copy.memcpyFrame();
        copyMs.push_back(bench::msSince(t0));
        state.ResumeTiming();
    }
    double f = bench::median(frameMs), c = bench::median(copyMs);
    state.counters["frame_median_ms"] = f;
    state.counters["copy_median_ms"] = c;
    state.counters["logic_median_ms"] = bench::median(tickMs);
    state.counters["x_copy"] = c > 0 ? f / c : 0;
    setTraceEcho(true);
}
BENCHMARK(BM_QuizFrameDuringPlay)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
} // namespace vimo
