// One frame during play on the phone (640 x 1136) and the wide tablet: the card popping up,
// the time bar running, the monster squashing and moving its mouth; the frame's logic, the
// redraw of what changed, a whole redraw of the same frame and a plain copy of one frame, all
// in the same run.
#include <benchmark/benchmark.h>

#include "GameFrames.h"
#include "game/Spiel.h"

namespace vimo {
namespace {

void BM_QuizFrameDuringPlay(benchmark::State& state) {
    const char* profile = bench::kFrameProfiles[state.range(0)];
    bench::GameRun run(profile, 5);
    if (!run.ok()) {
        state.SkipWithError("start failed");
        return;
    }
    run.play(1.2);
    run.press(run.main().titel_screen->getChildByName("play_btn"));
    run.play(1.0);
    auto* spiel = dynamic_cast<Spiel*>(run.main().spiel_screen.get());
    if (!spiel) {
        state.SkipWithError("no quiz screen");
        return;
    }
    run.press(spiel->startmeldung_mc());
    run.play(0.5);

    bench::ThreeWay frames(run);
    int frame = 0;
    for (auto _ : state) {
        // Keep something of each kind moving: a new card pops up every 0.3 s (its clock
        // starting again), the monster squashes and chews once a second.
        if (frame % 18 == 0) spiel->fragen_stellen();
        if (frame % 60 == 0) spiel->mund_ani_los("mund_mampf");
        ++frame;
        frames.frame();
    }
    frames.report(state);
    state.SetLabel(profile);
}
BENCHMARK(BM_QuizFrameDuringPlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
} // namespace vimo
