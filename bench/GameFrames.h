#pragma once
// Frames of the real game, headless on a device profile, timed three ways in the same
// process: the screen renderer redrawing what changed, a whole redraw of the same frames, and
// a plain copy of a frame of the screen's size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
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
    GameRun(const std::string& profile, uint64_t seed, const std::string& tag) {
        setTraceEcho(false);
        docs_ = (std::filesystem::temp_directory_path() / ("vimo-bench-frames-" + profile + "-" + tag)).string();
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
    bool ok_ = false;
};

// The same frames played twice from the same seed, one run after the other (one runtime at a
// time), each warm on its own: once with the redraw of what changed, once with a whole redraw
// of every frame; and as many plain copies of a whole frame. `setup` brings a new run to the
// screen measured; `stimulus` keeps the game busy before each frame.
class ThreeWay {
public:
    using Setup = std::function<bool(GameRun&)>;
    using Stimulus = std::function<void(GameRun&, int frame)>;
    ThreeWay(std::string profile, uint64_t seed, Setup setup, Stimulus stimulus)
        : profile_(std::move(profile)), seed_(seed), setup_(std::move(setup)), stimulus_(std::move(stimulus)) {
        run_ = std::make_unique<GameRun>(profile_, seed_, "damage");
        ok_ = setup_(*run_);
    }
    bool ok() const { return ok_; }

    // One frame with the redraw of what changed (inside the benchmark's loop).
    void frame() {
        if (stimulus_) stimulus_(*run_, frames_);
        auto t0 = std::chrono::steady_clock::now();
        run_->rt().tick();
        logic_.push_back(msSince(t0));
        t0 = std::chrono::steady_clock::now();
        bool drew = run_->screen().renderIfChanged();
        damageMs_.push_back(msSince(t0));
        ++frames_;
        if (drew) {
            ++drawn_;
            for (const auto& r : run_->screen().lastDamage()) pixels_ += r.area();
        }
    }

    // The same frames again in a new run, redrawn whole, and as many plain copies; then the
    // counters.
    void finish(benchmark::State& state) {
        int width = run_->stage().screenWidth(), height = run_->stage().screenHeight();
        run_.reset();
        run_ = std::make_unique<GameRun>(profile_, seed_, "full");
        if (!setup_(*run_)) {
            state.SkipWithError("the second run went another way");
            return;
        }
        run_->screen().setPartialRedraw(false);
        for (int i = 0; i < frames_; ++i) {
            if (stimulus_) stimulus_(*run_, i);
            run_->rt().tick();
            auto t0 = std::chrono::steady_clock::now();
            run_->screen().renderIfChanged();
            fullMs_.push_back(msSince(t0));
        }
        run_.reset();
        PlainCopy copy(width, height);
        for (int i = 0; i < frames_; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            copy.memcpyFrame();
            copyMs_.push_back(msSince(t0));
        }
        bench::report(state, "damage", damageMs_);
        bench::report(state, "full", fullMs_);
        bench::report(state, "copy", copyMs_);
        bench::report(state, "logic", logic_);
        double d = median(damageMs_), f = median(fullMs_), c = median(copyMs_);
        state.counters["damage_x_full"] = f > 0 ? d / f : 0;
        state.counters["damage_x_copy"] = c > 0 ? d / c : 0;
        state.counters["frames"] = double(frames_);
        state.counters["drawn_frames"] = double(drawn_);
        // What the window uploads: the redrawn rectangles, in per cent of all frames' pixels.
        double all = double(frames_) * width * height;
        state.counters["uploaded_pct"] = all > 0 ? 100.0 * double(pixels_) / all : 0;
        state.SetLabel(profile_);
    }

private:
    std::string profile_;
    uint64_t seed_;
    Setup setup_;
    Stimulus stimulus_;
    std::unique_ptr<GameRun> run_;
    bool ok_ = false;
    std::vector<double> logic_, damageMs_, fullMs_, copyMs_;
    int frames_ = 0;
    long drawn_ = 0;
    long long pixels_ = 0;
};

} // namespace vimo::bench
