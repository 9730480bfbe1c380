// One frame during play on the phone (640 x 1136) and the wide tablet: the card popping up,
// the time bar running, the monster squashing and moving its mouth; the frame's logic, the
// redraw of what changed, a whole redraw of the same frame and a plain copy of one frame, all
// in the same run.
#include <benchmark/benchmark.h>

#include "GameFrames.h"
#include "game/Spiel.h"

namespace vimo {
namespace {

// Starts a run and brings it to a game under way.
bool toPlay(bench::GameRun& run) {
    if (!run.ok()) return false;
    run.play(1.2);
    run.press(run.main().titel_screen->getChildByName("play_btn"));
    run.play(1.0);
    auto* spiel = dynamic_cast<Spiel*>(run.main().spiel_screen.get());
    if (!spiel) return false;
    run.press(spiel->startmeldung_mc());
    run.play(0.5);
    return true;
}

void BM_QuizFrameDuringPlay(benchmark::State& state) {
    // Keep something of each kind moving: a new card pops up every 0.3 s (its clock starting
    // again), the monster squashes and chews once a second.
    auto busy = [](bench::GameRun& run, int frame) {
        auto* spiel = dynamic_cast<Spiel*>(run.main().spiel_screen.get());
        if (!spiel) return;
        if (frame % 18 == 0) spiel->fragen_stellen();
        if (frame % 60 == 0) spiel->mund_ani_los("mund_mampf");
    };
    bench::ThreeWay frames(bench::kFrameProfiles[state.range(0)], 5, toPlay, busy);
    if (!frames.ok()) {
        state.SkipWithError("no quiz screen");
        return;
    }
    for (auto _ : state) frames.frame();
    frames.finish(state);
}
BENCHMARK(BM_QuizFrameDuringPlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
} // namespace vimo
