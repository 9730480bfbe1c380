// Soak: hundreds of headless games on the phone profile, played by random taps and swipes
// anywhere on the screen (buttons, pause joker, back, photo and restart included). Built
// with the sanitizers it checks that nothing is misused or leaks; it prints the live heap
// along the way and fails when the game's memory keeps growing.
//
// The first half of the games is drawn every fourth frame. The renderer keeps rasters of
// each drawing at the scales it was shown at, and cairo keeps glyphs of every text size it
// met; random play shows cards and the monster at ever new scales while they pop and squash,
// so these caches fill for a long time before they reach their bounds. The second half is
// not drawn (the game-over photo still is), and the heap is weighed without the rasters:
// what grows there is the game's own memory.
//
//   vimo_soak [GAMES] [SEED]
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/App.h"
#include "game/Spiel.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/Symbol.h"
#include "platform/render/Renderer.h"
#include "platform/render/RunCaches.h"
#include "shell/Main.h"
#include "tween/TweenMax.h"

// The sanitizer runtime's count of bytes allocated and not yet freed (quarantine excluded).
extern "C" size_t __sanitizer_get_current_allocated_bytes();

namespace vimo {
namespace {

double liveHeapMB() { return double(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0); }

double rssMB() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        in.ignore(4096, '\n');
    }
    return 0;
}

// Drops the rasters and parsed documents of every drawing in the library (they are made
// again when next drawn) and the text layouts of fields that are gone, which a drawn frame
// would have dropped (the photo lays out text between frames).
void dropArtCaches() {
    for (const auto& [name, def] : SymbolLibrary::global().all())
        for (const ChildDef& c : def->children)
            if (c.art) c.art->cache.reset();
    render::currentRunCaches().text.prune();
}

class Player {
public:
    Player(App& app, uint64_t seed) : app_(app), rt_(app.runtime()), dice_(seed) {}

    // Ticks `frames` frames, drawing every fourth while drawing is on.
    void pass(int frames) {
        for (int i = 0; i < frames; ++i) {
            rt_.tick();
            if (++frame_ % 4 == 0 && drawing) app_.renderer().render();
            noteGameOver();
        }
    }
    bool drawing = true;
    Point centreOf(DisplayObject* o) {
        Rectangle r = o->getBounds(&rt_.stage());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void tap(Point p) {
        rt_.pointerDown(p.x, p.y);
        pass(1 + int(dice_() % 3));
        rt_.pointerUp(p.x, p.y);
    }
    void swipe(Point from, double dx, double dy, int samples) {
        rt_.pointerDown(from.x, from.y);
        for (int i = 1; i <= samples; ++i) {
            pass(1);
            rt_.pointerMove(from.x + dx * i / samples, from.y + dy * i / samples);
        }
        rt_.pointerUp(from.x + dx, from.y + dy);
    }
    Point anywhere() {
        Stage& st = rt_.stage();
        std::uniform_real_distribution<double> x(0, st.screenWidth()), y(0, st.screenHeight());
        return st.screenToStage({x(dice_), y(dice_)});
    }

    // One move of the player, whatever the screen shows.
    void move() {
        Main* m = app_.main();
        if (m->blende) {  // a transition runs
            pass(6);
            return;
        }
        auto* quiz = dynamic_cast<Spiel*>(m->spiel_screen.get());
        if (!quiz) {
            if (m->titel_screen) tap(centreOf(m->titel_screen->getChildByName("play_btn")));
            pass(6);
            return;
        }
        if (DisplayObject* start = quiz->startmeldung_mc()) {
            tap(centreOf(start));
            return;
        }
        int roll = int(dice_() % 100);
        if (roll < 40) {
            tap(anywhere());
        } else if (roll < 70) {
            std::uniform_real_distribution<double> dx(-320, 320), dy(-30, 30);
            swipe(anywhere(), dx(dice_), dy(dice_), 1 + int(dice_() % 8));
        } else if (roll < 95) {
            MovieClip* b = roll % 2 ? quiz->wahr_btn() : quiz->falsch_btn();
            if (b) tap(centreOf(b));
        } else {
            // Presses that must be harmless wherever they land: twice in one frame.
            Point p = anywhere();
            rt_.pointerDown(p.x, p.y);
            rt_.pointerUp(p.x, p.y);
            rt_.pointerDown(p.x, p.y);
            rt_.pointerUp(p.x, p.y);
        }
        pass(int(dice_() % 40));
    }

    int games() const { return games_; }

private:
    void noteGameOver() {
        auto* quiz = dynamic_cast<Spiel*>(app_.main()->spiel_screen.get());
        bool over = quiz && quiz->neustart_btn() && quiz->neustart_btn()->visible();
        if (over && !wasOver_) ++games_;
        wasOver_ = over;
    }

    App& app_;
    Runtime& rt_;
    std::mt19937_64 dice_;
    uint64_t frame_ = 0;
    int games_ = 0;
    bool wasOver_ = false;
};

int soak(int games, uint64_t seed) {
    setTraceEcho(false);
    std::string docs = (std::filesystem::temp_directory_path() / ("vimo-soak-" + std::to_string(seed))).string();
    std::filesystem::remove_all(docs);
    int failures = 0;
    {
        Options o;
        o.headless = true;
        o.profile = "phone";
        o.documents = docs;
        o.data = docs + "/data";  // hundreds of scores, none in the player's leaderboard
        o.language = "de";
        o.seed = seed;
        App app(o);
        if (!app.start()) {
            std::fprintf(stderr, "soak: the app did not start\n");
            return 2;
        }
        Player player(app, seed);
        player.pass(75);
        std::vector<double> heap;  // without art rasters, once drawing has stopped
        int nextReport = 50;
        long moves = 0;
        while (player.games() < games) {
            player.move();
            if (++moves > long(games) * 400) {
                std::fprintf(stderr, "soak: %d games after %ld moves: the games stopped ending\n", player.games(), moves);
                return 1;
            }
            if (player.games() >= nextReport) {
                const double all = liveHeapMB();
                dropArtCaches();
                const double game = liveHeapMB();
                if (!player.drawing) heap.push_back(game);
                Main* m = app.main();
                std::printf("games %4d  %s  frames %7llu  live heap %7.2f MB, %7.2f MB without art rasters  "
                            "rss %7.1f MB  tweens %zu  main children %d\n",
                            player.games(), player.drawing ? "drawn" : "     ",
                            static_cast<unsigned long long>(app.runtime().frameCount()), all, game, rssMB(),
                            TweenMax::activeCount(), m->numChildren());
                std::fflush(stdout);
                nextReport += 50;
            }
            if (player.games() >= games / 2) player.drawing = false;
        }
        // Flat: from the first report after drawing stopped to the end.
        if (heap.size() >= 2) {
            double growth = heap.back() - heap.front();
            std::printf("heap without art rasters while not drawn, over the last %d games: %+.2f MB\n",
                        50 * int(heap.size() - 1), growth);
            if (growth > 0.25) {
                std::fprintf(stderr, "soak: the live heap keeps growing\n");
                ++failures;
            }
        }
    }
    std::filesystem::remove_all(docs);
    return failures ? 1 : 0;
}

} // namespace
} // namespace vimo

int main(int argc, char** argv) {
    int games = argc > 1 ? std::atoi(argv[1]) : 500;
    uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    if (games < 1) games = 1;
    return vimo::soak(games, seed);
}
