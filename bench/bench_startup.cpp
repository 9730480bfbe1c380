// Start-up of the whole app, headless on the phone profile: process-level work from
// creating the runtime to the first rendered title frame (loading content, settings,
// catalogue, 0.4 s of transition until the title exists, one full render).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sys/resource.h>

#include "app/App.h"
#include "platform/Log.h"
#include "platform/render/Renderer.h"
#include "shell/Main.h"

namespace vimo {
namespace {

void BM_StartToFirstTitleFrame(benchmark::State& state) {
    setTraceEcho(false);
    std::string docs = (std::filesystem::temp_directory_path() / "vimo-bench-docs").string();
    for (auto _ : state) {
        std::filesystem::remove_all(docs);
        Options o;
        o.headless = true;
        o.documents = docs;
        o.language = "de";
        o.seed = 1;
        App app(o);
        if (!app.start()) {
            state.SkipWithError("start failed");
            break;
        }
        while (!app.main()->titel_screen && app.runtime().frameCount() < 120) app.runtime().tick();
        app.renderer().render();
        benchmark::DoNotOptimize(app.renderer().pixelAt(10, 10));
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_rss_MB"] = double(ru.ru_maxrss) / 1024.0;
    state.SetLabel("virtual clock: the 0.4 s until the title exists cost no wall time");
    setTraceEcho(true);
}
BENCHMARK(BM_StartToFirstTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace vimo
