#pragma once
// Frames of the real game, headless on a device profile, each timed three ways in the same
// run: the screen renderer redrawing what changed, a whole redraw of the same frame, and a
// plain copy of a frame of the screen's size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FrameCopy.h"
#include "app/App.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/render/Renderer.h"
#include "shell/Main.h"

namespace vimo::bench {

inline const char* const kFrameProfiles[] = {"phone", "tablet-wide"};

class GameRun {
public:
    GameRun(const std::string& profile, uint64_t seed) {
        setTraceEcho(false);
        docs_ = (std::filesystem::temp_directory_path() / ("vimo-bench-frames-" + profile)).string();
        std::filesystem::remove_all(docs_);
        Options o;
        o.headless = true;
        o.profile = profile;
        o.documents = docs_;
        o.data = docs_ + "/data";  // the player's own scores stay out of it
        o.language = "de";
        o.seed = seed;
        app_ = std::make_unique<App>(o);
        ok_ = app_->start();
    }
    ~GameRun() {
        full_.reset();
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(docs_, ec);
        setTraceEcho(true);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool ok() const { return ok_; }
    App& app() { return *app_; }
    Main& main() { return *app_->main(); }
    Runtime& rt() { return app_->runtime(); }
    Stage& stage() { return rt().stage(); }
    Renderer& screen() { return app_->renderer(); }
    // The whole redraw of each frame, made with the screen renderer's choices.
    Renderer& full() {
        if (!full_) full_ = std::make_unique<Renderer>(stage(), Renderer::Role::Reference);
        return *full_;
    }

    // Frames as the window plays them: a tick, then what changed drawn.
    void play(double seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) {
            rt().tick();
            screen().renderIfChanged();
        }
    }
    void press(DisplayObject* o) {
        if (!o) return;
        Rectangle r = o->getBounds(&stage());
        rt().pointerDown(r.x + r.width / 2, r.y + r.height / 2);
        play(1.0 / 60);
        rt().pointerUp(r.x + r.width / 2, r.y + r.height / 2);
        play(1.0 / 60);
    }

private:
    std::string docs_;
    std::unique_ptr<App> app_;
    std::unique_ptr<Renderer> full_;
    bool ok_ = false;
};

// One frame after another: the game's tick, the redraw of what changed, the whole redraw of
// the same frame and a plain copy of the whole frame.
class ThreeWay {
public:
    explicit ThreeWay(GameRun& run)
        : run_(run), copy_(run.stage().screenWidth(), run.stage().screenHeight()) {}

    void frame() {
        auto t0 = std::chrono::steady_clock::now();
        run_.rt().tick();
        logic_.push_back(msSince(t0));
        t0 = std::chrono::steady_clock::now();
        bool drew = run_.screen().renderIfChanged();
        damage_.push_back(msSince(t0));
        ++frames_;
        if (drew) {
            ++drawn_;
            for (const auto& r : run_.screen().lastDamage()) pixels_ += r.area();
        }
        t0 = std::chrono::steady_clock::now();
        run_.full().render();
        full_.push_back(msSince(t0));
        t0 = std::chrono::steady_clock::now();
        copy_.memcpyFrame();
        copyMs_.push_back(msSince(t0));
    }

    void report(benchmark::State& state) const {
        bench::report(state, "damage", damage_);
        bench::report(state, "full", full_);
        bench::report(state, "copy", copyMs_);
        bench::report(state, "logic", logic_);
        double d = median(damage_), f = median(full_), c = median(copyMs_);
        state.counters["damage_x_full"] = f > 0 ? d / f : 0;
        state.counters["damage_x_copy"] = c > 0 ? d / c : 0;
        state.counters["frames"] = double(frames_);
        state.counters["drawn_frames"] = double(drawn_);
        // What the window uploads: the redrawn rectangles, in per cent of all frames' pixels.
        double all = double(frames_) * run_.stage().screenWidth() * run_.stage().screenHeight();
        state.counters["uploaded_pct"] = all > 0 ? 100.0 * double(pixels_) / all : 0;
    }

private:
    GameRun& run_;
    PlainCopy copy_;
    std::vector<double> logic_, damage_, full_, copyMs_;
    long frames_ = 0, drawn_ = 0;
    long long pixels_ = 0;
};

} // namespace vimo::bench
