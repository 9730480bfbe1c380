// The idle title (only the monster and the play button move), headless on the phone and the
// wide tablet: the redraw of what changed next to a whole redraw of the same frame and a plain
// copy of the whole frame, all in the same run.
#include <benchmark/benchmark.h>

#include "GameFrames.h"
#include "shell/Titel.h"

namespace vimo {
namespace {

void BM_TitleFrameMonsterMoving(benchmark::State& state) {
    const char* profile = bench::kFrameProfiles[state.range(0)];
    bench::GameRun run(profile, 3);
    if (!run.ok()) {
        state.SkipWithError("start failed");
        return;
    }
    run.play(2.0);  // the title is in and settled; its art is rasterised
    if (!dynamic_cast<Titel*>(run.main().titel_screen.get())) {
        state.SkipWithError("no title");
        return;
    }
    bench::ThreeWay frames(run);
    for (auto _ : state) frames.frame();
    frames.report(state);
    state.SetLabel(profile);
}
BENCHMARK(BM_TitleFrameMonsterMoving)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace vimo
