/*
 * Runs every tween and delayed call of the current runtime from one engine kept in that runtime
 * and stepped once per frame by a frame hook. TweenMax::to and delayedCall build a Tween, stamp
 * its start time from the clock and hand it to the engine. On each tick the engine steps a copy of
 * its list in start-time order. A tween starts by reading its start values into tracks and taking
 * overlapping properties from running tweens of the same target, then renders eased values and
 * completes once its time is used up. Killed and finished tweens stay flagged until prune removes
 * them, and each kill function prunes at once.
 */
#include "tween/TweenMax.h"

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MovieClip.h"
#include "platform/Runtime.h"

namespace vimo {

namespace {
// Tolerance for time comparisons, so that a tween due on this tick is not put off by
// floating-point rounding.
constexpr double kEps = 1e-9;

// Does nothing for an empty callback; otherwise runs it through guarded together with a lambda
// that builds a description from `what` and the callback's label.
void guardedCall(const Callback& cb, const char* what) {
    if (!cb) return;
    guarded([&] { return std::string("tween ") + what + (cb.label.empty() ? "" : " " + cb.label); }, cb);
}
} // namespace

// One engine per runtime; it hooks itself into that runtime's frame loop.
class TweenEngine {
public:
    // The engine lives in the current runtime's local storage, so each runtime has its own tween
    // list and its own nextId_.
    static TweenEngine& get() { return Runtime::current().local<TweenEngine>(); }
    // Made by the runtime on first use; the runtime drops its frame hooks before the engine.
    TweenEngine() { Runtime::current().addFrameHook([this] { update(); }); }

    // Ids count up from 1 in creation order, and tweens_ keeps that order, which killAll follows
    // when it completes tweens.
    void add(const TweenPtr& t) {
        t->id_ = ++nextId_;
        tweens_.push_back(t);
    }

    // Steps a copy of the shared pointers, so tweens that callbacks add or kill during this pass
    // cannot disturb the loop. stable_sort keeps creation order for start times that differ by
    // less than kEps. Example: a tween created first with startAt_ 0.5 and a delayed call created
    // later with startAt_ 0.2 step in the order delayed call, then tween.
    void update() {
        if (tweens_.empty()) return;
        double now = clock().now();
        // Tweens created during this update wait for the next tick.
        auto snapshot = tweens_;
        std::stable_sort(snapshot.begin(), snapshot.end(), [](const TweenPtr& a, const TweenPtr& b) {
            return a->startAt_ < b->startAt_ - kEps;
        });
        for (auto& t : snapshot) step(*t, now);
        prune();
    }

    // A tween whose target has died is killed silently, with no onComplete; delayed calls have no
    // target to check. Progress is (now - startAt_) / duration_, clamped to [0, 1], and snaps to 1
    // within kEps of the end. Example: startAt_ 1.0, duration_ 0.5, now 1.25 gives t01 = 0.5,
    // while now 1.4999999999 gives 1.0. Zero duration gives 1 on the first step.
    void step(Tween& t, double now) {
        if (t.killed_ || t.done_) return;
        if (!t.delayedCall_ && !t.targetAlive()) { t.killed_ = true; return; }
        if (now < t.startAt_ - kEps) return;
        double t01 = t.duration_ <= 0 ? 1.0 : std::clamp((now - t.startAt_) / t.duration_, 0.0, 1.0);
        if (t.duration_ > 0 && now - t.startAt_ >= t.duration_ - kEps) t01 = 1.0;
        // Builds the name for the guard without dereferencing a target that is already gone.
        auto what = [&] { return "tween of " + (t.target_ && t.targetAlive() ? t.target_->debugName() : "a gone object"); };
        // Start and overwrite run only on the first step inside the start window. An exception in
        // start, render or onUpdate (render calls onUpdate) makes guarded return false, and the
        // tween is then killed without completing.
        bool ran = guarded(what, [&] {
            if (!t.started_) {
                t.start();
                overwrite(t);
                if (t.killed_) return;
            }
            // Delayed calls have no tracks; their only effect is the onComplete call below.
            if (!t.delayedCall_) t.render(t01);
        });
        if (!ran) {
            t.killed_ = true;
            return;
        }
        if (t.killed_) return;  // onUpdate may kill it
        // Completion comes after the render at progress 1, so end values are already applied when
        // onComplete runs.
        if (t01 >= 1.0) {
            t.done_ = true;
            guardedCall(t.vars_.onComplete, t.delayedCall_ ? "delayed call" : "onComplete");
        }
    }

    // Overlapping properties of running tweens of the same target pass to the new tween.
    void overwrite(Tween& fresh) {
        // Delayed calls and tweens without a target take nothing over.
        if (fresh.delayedCall_ || !fresh.target_) return;
        for (auto& other : tweens_) {
            Tween& o = *other;
            // Only started, live tweens lose tracks. A waiting tween of the same target keeps its
            // tracks and overwrites in turn when it starts. Tracks match by Prop alone, so two
            // plugin tweens match on their single Plugin track.
            if (&o == &fresh || o.target_ != fresh.target_ || !o.started_ || o.killed_ || o.done_) continue;
            for (auto& tr : o.tracks_)
                for (const auto& ft : fresh.tracks_)
                    if (tr.alive && ft.prop == tr.prop) tr.alive = false;
            // Checked for every other running tween of the target, including one that lost nothing
            // here.
            if (!o.hasLiveTracks()) o.killed_ = true;
        }
    }

    // Called after every update and every kill, so flagged tweens leave the list. Callers that
    // hold a TweenPtr still see its flags.
    void prune() {
        std::erase_if(tweens_, [](const TweenPtr& t) { return t->killed_ || t->done_; });
    }

    std::vector<TweenPtr> tweens_;
    uint64_t nextId_ = 0;
};

// A tween with no tracks at all stays live only if it has an onUpdate or onComplete, for example
// one that sets only blurFilter.
bool Tween::hasLiveTracks() const {
    for (const auto& t : tracks_)
        if (t.alive) return true;
    return tracks_.empty() && (vars_.onUpdate || vars_.onComplete);
}

// Start values are read from the target now, after the delay, with one Track for each requested
// property.
void Tween::start() {
    started_ = true;
    if (delayedCall_ || !target_) return;
    DisplayObject& d = *target_;
    auto add = [this](Prop p, double from, double to) {
        Track t;
        t.prop = p;
        t.from = from;
        t.to = to;
        tracks_.push_back(t);
    };
    const TweenVars& v = vars_;
    std::optional<double> toX = v.x, toY = v.y;
    // Only the last point that sets x, and the last that sets y, count, and they override vars x
    // and y. Example: points (x=10), (y=5), (x=20) end at x=20, y=5, along a straight path.
    if (!v.bezier.empty()) {
        for (const auto& bp : v.bezier) {
            if (bp.x) toX = bp.x;
            if (bp.y) toY = bp.y;
        }
    }
    if (toX) add(Prop::X, d.x(), *toX);
    if (toY) add(Prop::Y, d.y(), *toY);
    if (v.alpha) add(Prop::Alpha, d.alpha(), *v.alpha);
    if (v.scaleX) add(Prop::ScaleX, d.scaleX(), *v.scaleX);
    if (v.scaleY) add(Prop::ScaleY, d.scaleY(), *v.scaleY);
    if (v.rotation) add(Prop::Rotation, d.rotation(), *v.rotation);
    // A label resolves through frameOfLabel. A target outside 1..totalFrames, or a target that is
    // not a MovieClip, is traced and adds no track.
    if (v.frameLabel || v.frame) {
        auto* mc = dynamic_cast<MovieClip*>(&d);
        int target = 0;
        if (mc) target = v.frameLabel ? mc->frameOfLabel(*v.frameLabel) : *v.frame;
        if (!mc || target < 1 || target > mc->totalFrames()) {
            trace("Tween: frame target " + (v.frameLabel ? "'" + *v.frameLabel + "'" : std::to_string(v.frame.value_or(0))) +
                  " not found on " + d.debugName());
        } else {
            add(Prop::Frame, mc->currentFrame(), target);
        }
    }
    if (v.tint) {
        Track t;
        t.prop = Prop::Tint;
        t.ctFrom = d.colorTransform();
        // An inner nullopt ends at the identity transform, and the alpha parts are copied from the
        // start, so a tint never changes alpha.
        t.ctTo = *v.tint ? ColorTransform::tint(**v.tint, 1.0) : ColorTransform{};
        t.ctTo.alphaMultiplier = t.ctFrom.alphaMultiplier;
        t.ctTo.alphaOffset = t.ctFrom.alphaOffset;
        tracks_.push_back(t);
    }
    if (v.visible) add(Prop::Visible, d.visible() ? 1 : 0, *v.visible ? 1 : 0);
    // The plugin reads its own start values here. One Plugin track from 0 to 1 stands for every
    // property it drives.
    if (v.plugin) {
        v.plugin->start(d);
        add(Prop::Plugin, 0, 1);
    }
}

void Tween::render(double t) {
    if (!target_ || !targetAlive()) return;
    DisplayObject& d = *target_;
    // At t >= 1 the ease is skipped, so end values land exactly whatever the ease returns there.
    double e = t >= 1.0 ? 1.0 : (vars_.ease ? vars_.ease : defaultEase())(t);
    auto lerp = [e](double a, double b) { return a + (b - a) * e; };
    // targetAlive is checked before each track because a setter, such as gotoAndStop running a
    // frame script, may end the target partway through the loop.
    auto keep = d.weak_from_this().lock();  // a frame script may drop the last reference
    for (const auto& tr : tracks_) {
        if (!tr.alive) continue;
        if (!targetAlive()) return;
        switch (tr.prop) {
        case Prop::X: d.setX(lerp(tr.from, tr.to)); break;
        case Prop::Y: d.setY(lerp(tr.from, tr.to)); break;
        case Prop::Alpha: d.setAlpha(lerp(tr.from, tr.to)); break;
        case Prop::ScaleX: d.setScaleX(lerp(tr.from, tr.to)); break;
        case Prop::ScaleY: d.setScaleY(lerp(tr.from, tr.to)); break;
        case Prop::Rotation: d.setRotation(lerp(tr.from, tr.to)); break;
        case Prop::Frame:
            if (auto* mc = dynamic_cast<MovieClip*>(&d)) {
                // Rounds to the nearest frame. Example: from 1 to 10 at e = 0.5 gives 5.5, then
                // frame 6. An unchanged frame calls stop so that the clip does not play on.
                int f = static_cast<int>(std::lround(lerp(tr.from, tr.to)));
                if (f != mc->currentFrame()) mc->gotoAndStop(f);
                else mc->stop();
            }
            break;
        case Prop::Tint: {
            ColorTransform c;
            const auto& a = tr.ctFrom;
            const auto& b = tr.ctTo;
            c.redMultiplier = lerp(a.redMultiplier, b.redMultiplier);
            c.greenMultiplier = lerp(a.greenMultiplier, b.greenMultiplier);
            c.blueMultiplier = lerp(a.blueMultiplier, b.blueMultiplier);
            c.alphaMultiplier = lerp(a.alphaMultiplier, b.alphaMultiplier);
            c.redOffset = lerp(a.redOffset, b.redOffset);
            c.greenOffset = lerp(a.greenOffset, b.greenOffset);
            c.blueOffset = lerp(a.blueOffset, b.blueOffset);
            c.alphaOffset = lerp(a.alphaOffset, b.alphaOffset);
            d.setColorTransform(c);
            break;
        }
        case Prop::Visible:
            // The starting value holds until the end.
            if (t >= 1.0) d.setVisible(tr.to != 0);
            break;
        case Prop::Plugin:
            // The plugin gets the eased progress and sets its own properties.
            if (vars_.plugin) vars_.plugin->render(d, e);
            break;
        }
    }
    // Reached only while the target lives; the early returns above skip onUpdate.
    guardedCall(vars_.onUpdate, "onUpdate");
}

// Negative duration and delay are clamped to 0. A null target has tracksTarget_ unset, so it never
// counts as dead, and start adds no tracks for it.
TweenPtr TweenMax::to(DisplayObject* target, double duration, TweenVars vars) {
    TweenEngine& engine = TweenEngine::get();
    auto t = std::make_shared<Tween>();
    t->target_ = target;
    if (target) {
        t->targetLife_ = target->lifeWatch();
        t->tracksTarget_ = true;
    }
    t->duration_ = std::max(0.0, duration);
    t->vars_ = std::move(vars);
    t->startAt_ = clock().now() + std::max(0.0, t->vars_.delay);
    engine.add(t);
    // With zero duration and a delay of 0 or less, the tween is stepped at its own start time, so
    // it applies, completes and is pruned before to() returns a finished tween.
    if (t->duration_ <= 0 && t->vars_.delay <= 0) {
        engine.step(*t, t->startAt_);
        engine.prune();
    }
    return t;
}

// Has no target, so only its time or a kill ends it. Even a delay of 0 waits for the next tick.
TweenPtr TweenMax::delayedCall(double delay, Callback fn) {
    TweenEngine& engine = TweenEngine::get();
    auto t = std::make_shared<Tween>();
    t->delayedCall_ = true;
    t->vars_.onComplete = std::move(fn);
    t->vars_.delay = delay;
    t->startAt_ = clock().now() + std::max(0.0, delay);
    engine.add(t);
    return t;
}

// Matches by pointer and leaves delayed calls alone.
void TweenMax::killTweensOf(const DisplayObject* target) {
    if (!target) return;
    for (auto& t : TweenEngine::get().tweens_)
        if (!t->delayedCall_ && t->target_ == target) t->killed_ = true;
    TweenEngine::get().prune();
}

// Matches by the callback's key, so any delayed call made with an equal handle is killed.
void TweenMax::killTweensOf(const Callback& fn) {
    for (auto& t : TweenEngine::get().tweens_)
        if (t->delayedCall_ && t->vars_.onComplete.key == fn.key) t->killed_ = true;
    TweenEngine::get().prune();
}

// Works on a copy because onComplete may create or kill tweens. With complete set, a waiting tween
// starts and renders its end values regardless of its delay, without overwriting others.
void TweenMax::killAll(bool complete, bool tweens, bool delayedCalls, bool timelines) {
    (void)timelines;  // no timelines are built in this game
    TweenEngine& engine = TweenEngine::get();
    auto all = engine.tweens_;
    for (auto& t : all) {
        bool hit = t->delayedCall_ ? delayedCalls : tweens;
        if (!hit || t->killed_ || t->done_) continue;
        if (complete) {
            if (!t->started_) t->start();
            if (!t->delayedCall_) t->render(1.0);
            t->done_ = true;
            guardedCall(t->vars_.onComplete, "onComplete");
        } else {
            t->killed_ = true;
        }
    }
    engine.prune();
}

// Includes tweens still waiting for their delay; isTweening counts only started ones.
std::vector<TweenPtr> TweenMax::getTweensOf(const DisplayObject* target) {
    std::vector<TweenPtr> out;
    for (auto& t : TweenEngine::get().tweens_)
        if (!t->delayedCall_ && t->target_ == target && !t->killed_ && !t->done_) out.push_back(t);
    return out;
}

bool TweenMax::isTweening(const DisplayObject* target) {
    for (auto& t : TweenEngine::get().tweens_)
        if (!t->delayedCall_ && t->target_ == target && t->started_ && !t->killed_ && !t->done_) return true;
    return false;
}

// Counts delayed calls as well as tweens, waiting or running.
size_t TweenMax::activeCount() {
    size_t n = 0;
    for (auto& t : TweenEngine::get().tweens_)
        if (!t->killed_ && !t->done_) ++n;
    return n;
}

} // namespace vimo
