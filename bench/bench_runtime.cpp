// Frame tick cost of the runtime core: 1,000 display objects (clips with timelines and
// enter-frame listeners), 200 running tweens, pointer dispatch through the tree.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Log.h"
#include "platform/MovieClip.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "tween/TweenMax.h"

namespace vimo {
namespace {

// A MovieClip that counts how often its frame listener has run.
struct Counter : MovieClip {
    explicit Counter(std::shared_ptr<const SymbolDef> d) : MovieClip(std::move(d)) {}
    int frames = 0;
    void onFrame(Event&) { ++frames; }
};

void BM_FrameTick(benchmark::State& state) {
    setTraceEcho(false);
    Runtime rt;
    // One 30-frame definition shared by all 1000 clips.
    auto def = std::make_shared<SymbolDef>();
    def->name = "Looper";
    def->totalFrames = 30;
    std::vector<std::shared_ptr<Counter>> clips;
    std::shared_ptr<DisplayObjectContainer> parent;
    for (int i = 0; i < 1000; ++i) {
        auto c = std::make_shared<Counter>(def);
        c->graphics().beginFill(0xFF00FF);
        c->graphics().drawRect(0, 0, 20, 20);
        // A grid of 40 columns 19 px apart, with rows 40 px apart.
        c->setX(i % 40 * 19);
        c->setY(i / 40 * 40);
        // Every tenth clip goes on the stage and becomes the parent of the next nine, giving 100
        // top-level clips with nine children each; e.g. clip 23 is a child of clip 20.
        if (i % 10 == 0) {
            rt.stage().addChild(c);
            parent = c;
        } else {
            parent->addChild(c);
        }
        // Every fifth clip listens for ENTER_FRAME, 200 listeners in all.
        if (i % 5 == 0) c->on(Event::ENTER_FRAME, c.get(), &Counter::onFrame);
        clips.push_back(c);
    }
    auto restartTweens = [&] {
        // Tweens target clips 0, 5, …, 995 with a duration of 1000.0, so they keep running while
        // the benchmark ticks; alpha alternates between 0.2 and 1.0.
        for (int i = 0; i < 200; ++i) {
            TweenVars v;
            v.alpha = (i % 2) ? 0.2 : 1.0;
            v.x = clips[i * 5]->x() + 10;
            v.ease = &Linear::easeNone;
            TweenMax::to(clips[i * 5].get(), 1000.0, v);
        }
    };
    restartTweens();
    int n = 0;
    for (auto _ : state) {
        rt.tick();
        // The pointer sweeps x from 100 to 399 at y = 200, so dispatch hits different clips from
        // tick to tick.
        rt.pointerMove(100 + n % 300, 200);
        ++n;
    }
    // Reports how many tweens are still active once the loop ends.
    state.counters["tweens"] = double(TweenMax::activeCount());
    state.SetLabel("one tick + one pointer move");
    setTraceEcho(true);
}
BENCHMARK(BM_FrameTick)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vimo
