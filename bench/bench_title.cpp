// The idle title (only the monster and the play button move), headless on the phone and the
// wide tablet: the redraw of what changed next to a whole redraw of the same frame and a plain
// copy of the whole frame, all in the same run.
#include <benchmark/benchmark.h>

#include "GameFrames.h"
#include "shell/Titel.h"

namespace vimo {
namespace {

// Starts a run and brings it to the settled title.
bool toTitle(bench::GameRun& run) {
    if (!run.ok()) return false;
    run.play(2.0);  // the title is in and settled; its art is rasterised
    return dynamic_cast<Titel*>(run.main().titel_screen.get()) != nullptr;
}

void BM_TitleFrameMonsterMoving(benchmark::State& state) {
    bench::ThreeWay frames(bench::kFrameProfiles[state.range(0)], 3, toTitle, nullptr);
    if (!frames.ok()) {
        state.SkipWithError("no title");
        return;
    }
    for (auto _ : state) frames.frame();
    frames.finish(state);
}
BENCHMARK(BM_TitleFrameMonsterMoving)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace vimo
