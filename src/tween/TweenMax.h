#pragma once
// The tweening kit. Time-based on the one clock, sampled at frame ticks.
// - duration 0 without delay applies (and completes) inside to();
// - start values are read when a tween starts, after its delay;
// - a starting tween takes overlapping properties from running tweens of the same
//   target; one left with nothing to do dies without completing;
// - kills never complete: no final render, no onComplete;
// - delayed calls are keyed by their (object, method) handle, so they can be killed by function.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Callback.h"
#include "platform/DisplayObject.h"
#include "tween/Ease.h"

namespace vimo {

class Tween;

// Extension point for plugins that drive their own properties (the throw of the scroller).
class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    // Properties it drives, for overwriting: "x", "y", ...
    virtual std::vector<std::string> properties() const = 0;
    virtual void start(DisplayObject& target) = 0;
    virtual void render(DisplayObject& target, double easedProgress) = 0;
};

struct BezierPoint {
    std::optional<double> x, y;
};

struct BlurVars {
    double blurX = 0, blurY = 0;
    bool remove = false;
};

struct TweenVars {
    std::optional<double> x, y, alpha, scaleX, scaleY, rotation;
    std::optional<bool> visible;          // applied at the end (at once for duration 0)
    std::optional<std::string> frameLabel;  // MovieClip playhead to a label
    std::optional<int> frame;               // MovieClip playhead to a frame
    // Set: tween to the colour; set to nullopt inside: back to no tint.
    std::optional<std::optional<uint32_t>> tint;
    std::vector<BezierPoint> bezier;        // moves to the last point
    std::optional<BlurVars> blurFilter;     // stored only
    double delay = 0;
    EaseFn ease = nullptr;                  // nullptr: the default quadratic ease-out
    Callback onComplete;
    Callback onUpdate;
    std::shared_ptr<TweenPlugin> plugin;
};

using TweenPtr = std::shared_ptr<Tween>;

class TweenMax {
public:
    static TweenPtr to(DisplayObject* target, double duration, TweenVars vars);
    static TweenPtr to(const DisplayObjectPtr& target, double duration, TweenVars vars) {
        return to(target.get(), duration, std::move(vars));
    }
    static TweenPtr delayedCall(double delay, Callback fn);
    // Tweens (running and waiting) of the target, stopped without completing.
    static void killTweensOf(const DisplayObject* target);
    // Delayed calls of that function (object + method), stopped without calling them.
    static void killTweensOf(const Callback& fn);
    static void killDelayedCallsTo(const Callback& fn) { killTweensOf(fn); }
    // Stops every tween (`tweens`) and delayed call (`delayedCalls`). With complete = false
    // (what the game uses) nothing completes, like the other kills. complete = true is the one
    // kill that finishes: each tween jumps to its end values (a waiting one starts first) and
    // runs its onComplete, each delayed call is called now, in the order they were made.
    // `timelines` is accepted and ignored (the game builds none).
    static void killAll(bool complete = false, bool tweens = true, bool delayedCalls = true, bool timelines = true);
    static std::vector<TweenPtr> getTweensOf(const DisplayObject* target);
    static bool isTweening(const DisplayObject* target);
    // Live tweens and delayed calls (tests, benchmarks).
    static size_t activeCount();
};

// The light kit is the same engine.
using TweenLite = TweenMax;

class Tween {
public:
    bool isDelayedCall() const { return delayedCall_; }
    bool started() const { return started_; }
    bool killed() const { return killed_; }
    double duration() const { return duration_; }
    double startTime() const { return startAt_; }
    DisplayObject* target() const { return target_; }
    const TweenVars& vars() const { return vars_; }
    void kill() { killed_ = true; }

private:
    friend class TweenEngine;
    friend class TweenMax;
    enum class Prop { X, Y, Alpha, ScaleX, ScaleY, Rotation, Frame, Tint, Visible, Plugin };
    struct Track {
        Prop prop;
        double from = 0, to = 0;
        ColorTransform ctFrom, ctTo;
        bool alive = true;
    };
    bool targetAlive() const { return !tracksTarget_ || !targetLife_.expired(); }
    void start();
    void render(double t);
    bool hasLiveTracks() const;

    uint64_t id_ = 0;
    DisplayObject* target_ = nullptr;
    std::weak_ptr<char> targetLife_;
    bool tracksTarget_ = false;
    double startAt_ = 0, duration_ = 0;
    TweenVars vars_;
    std::vector<Track> tracks_;
    bool delayedCall_ = false;
    bool started_ = false, killed_ = false, done_ = false;
};

} // namespace vimo
