// The local game service's store with 10,000 scores: a report (one transaction), new or a
// resubmission, and the leaderboard view's query (best ten and the player's own best with its
// rank) per scope.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "extensions/ScoreStore.h"

namespace {

constexpr int64_t kNow = 1'717'600'000;  // a fixed moment
constexpr int64_t kDay = 24 * 3600;

// One store for every benchmark of the run: 10,000 scores by 200 players over 60 days, a
// third of the games followed by a title that reports the score again.
vimo::ScoreStore& filledStore() {
    static std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vimo-bench-XXXXXX").string();
        std::string made = mkdtemp(pattern.data()) ? pattern : "vimo-bench";
        std::atexit([] { std::filesystem::remove_all(folder); });
        return made;
    }();
    static std::unique_ptr<vimo::ScoreStore> store = [] {
        auto s = std::make_unique<vimo::ScoreStore>(folder);
        std::mt19937 random(42);
        for (int stored = 0; stored < 10'000;) {
            int player = static_cast<int>(random() % 200);
            vimo::ScoreEntry e{"vimo_highscore", "P" + std::to_string(player), "Player " + std::to_string(player),
                               static_cast<int64_t>(random() % 60), 10,
                               kNow - static_cast<int64_t>(random() % (60 * kDay))};
            s->report(e);
            ++stored;
            if (random() % 3 == 0 && stored < 10'000) {
                e.time += 60;
                s->report(e);
                ++stored;
            }
        }
        return s;
    }();
    return *store;
}

void BM_ScoreReport(benchmark::State& state) {
    vimo::ScoreStore& store = filledStore();
    const bool resubmit = state.range(0) == 1;
    int64_t score = 0;
    for (auto _ : state) {
        score = resubmit ? 5 : (score + 1) % 60;
        benchmark::DoNotOptimize(store.report({"vimo_highscore", "P7", "Player 7", score, 10, kNow}));
    }
}
// 0 a new score each time, 1 the same score again (a title's resubmission)
BENCHMARK(BM_ScoreReport)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LeaderboardQuery(benchmark::State& state) {
    vimo::ScoreStore& store = filledStore();
    const int64_t since[] = {kNow - (kNow % kDay), kNow - 7 * kDay, INT64_MIN};
    for (auto _ : state)
        benchmark::DoNotOptimize(store.standing("vimo_highscore", "P7", since[state.range(0)], 10));
}
// 0 today, 1 the week, 2 all time
BENCHMARK(BM_LeaderboardQuery)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
