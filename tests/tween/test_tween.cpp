// The tweening kit on the virtual clock: immediate zero-duration tweens, kills that never
// complete, start values read at start, overwrite, chained delays, kills by function.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/MovieClip.h"
#include "tween/TweenMax.h"

namespace vimo {
namespace {

using TweenTest = test::RuntimeTest;

// Stamps each call with the runtime clock in whole milliseconds, rounded, so a call at 0.3 s reads
// "@300" and the tests can check exact timing.
struct Owner : MovieClip {
    std::vector<std::string> calls;
    void done() { calls.push_back("done@" + std::to_string(int(std::lround(Runtime::current().now() * 1000)))); }
    void step(std::string s) { calls.push_back(s + "@" + std::to_string(int(std::lround(Runtime::current().now() * 1000)))); }
    // Leaves no time stamp, so tests that use it only check whether and how often it ran.
    void tick() { calls.push_back("tick"); }
};

TEST_F(TweenTest, ZeroDurationAppliesInsideTheCall) {
    auto o = std::make_shared<Owner>();
    TweenVars v;
    v.alpha = 0.25;
    v.visible = false;
    v.onComplete = bind(o.get(), &Owner::done);
    // A duration of zero applies every property and runs onComplete before to() returns, which is
    // why the checks need no advance.
    TweenMax::to(o.get(), 0, v);
    EXPECT_DOUBLE_EQ(o->alpha(), 0.25);
    EXPECT_FALSE(o->visible());
    EXPECT_EQ(o->calls, (std::vector<std::string>{"done@0"}));

    // With a delay it waits for the delay, then applies and completes.
    TweenVars later;
    later.x = 50;
    later.delay = 0.5;
    TweenMax::to(o.get(), 0, later);
    // The delay holds back even a zero-length tween, so x stays at its start until the clock
    // passes 0.5 s.
    EXPECT_DOUBLE_EQ(o->x(), 0);
    rt.advance(0.5);
    EXPECT_DOUBLE_EQ(o->x(), 50);
}

TEST_F(TweenTest, TimeBasedWithDefaultEaseAndVisibleAtTheEnd) {
    auto o = std::make_shared<Owner>();
    TweenVars v;
    v.x = 100;
    v.visible = false;
    TweenMax::to(o.get(), 1.0, v);
    rt.advance(0.5);
    EXPECT_NEAR(o->x(), 100 * (1 - 0.25), 1e-9);  // quadratic ease-out at half time
    EXPECT_TRUE(o->visible());                     // keeps the starting value meanwhile
    rt.advance(0.5);
    EXPECT_DOUBLE_EQ(o->x(), 100);
    EXPECT_FALSE(o->visible());

    TweenVars lin;
    lin.y = 10;
    lin.ease = &Linear::easeNone;
    TweenMax::to(o.get(), 1.0, lin);
    rt.advance(0.25);
    // Linear at a quarter of the time gives a quarter of the change: 10 * 0.25 = 2.5.
    EXPECT_NEAR(o->y(), 2.5, 1e-9);
}

TEST_F(TweenTest, KillAllCompletesNothingAndLaterTweensRun) {
    auto o = std::make_shared<Owner>();
    TweenVars v;
    v.alpha = 0;
    v.onComplete = bind(o.get(), &Owner::done);
    TweenMax::to(o.get(), 0.3, v);
    TweenMax::delayedCall(0.2, bind(o.get(), &Owner::step, std::string("late")));
    rt.advance(0.1);
    double alphaAtKill = o->alpha();
    // Killed at 0.1 s: the fade's onComplete and the delayed call due at 0.2 s must never run
    // afterwards.
    TweenMax::killAll(false, true, true, true);
    TweenVars again;
    again.x = 10;
    again.onComplete = bind(o.get(), &Owner::done);
    TweenMax::to(o.get(), 0.3, again);  // started in the same handler: runs normally
    rt.advance(1.0);
    EXPECT_DOUBLE_EQ(o->alpha(), alphaAtKill);  // no final render
    // Only the second tween completes: started at 0.1 s with 0.3 s duration, it ends at 0.4 s,
    // hence "done@400".
    EXPECT_EQ(o->calls, (std::vector<std::string>{"done@400"}));
}

// The one kill that finishes: end values, completions and delayed calls now, in the order
// they were made, and a waiting tween starts first.
TEST_F(TweenTest, KillAllWithCompleteFinishesEverythingNow) {
    auto o = std::make_shared<Owner>();
    auto other = std::make_shared<Owner>();
    TweenVars fade;
    fade.alpha = 0;
    fade.onComplete = bind(o.get(), &Owner::done);
    TweenMax::to(o.get(), 0.3, fade);
    TweenMax::delayedCall(5, bind(o.get(), &Owner::step, std::string("late")));
    TweenVars waiting;
    waiting.x = 40;
    waiting.delay = 2;
    TweenMax::to(other.get(), 1, waiting);
    rt.advance(0.1);
    // At 0.1 s the fade jumps to alpha 0 and completes, then the delayed call fires early; the
    // waiting tween, still in its 2 s delay, jumps to x 40.
    TweenMax::killAll(true);
    EXPECT_DOUBLE_EQ(o->alpha(), 0);
    EXPECT_DOUBLE_EQ(other->x(), 40);
    EXPECT_EQ(o->calls, (std::vector<std::string>{"done@100", "late@100"}));
    EXPECT_EQ(TweenMax::activeCount(), 0u);
    rt.advance(6);
    EXPECT_EQ(o->calls.size(), 2u);  // nothing runs a second time
}

TEST_F(TweenTest, DelayedTweenReadsStartValueWhenItStarts) {
    auto o = std::make_shared<Owner>();
    TweenVars up;
    up.scaleY = 1.2;
    TweenMax::to(o.get(), 0.4, up);
    TweenVars down;
    down.scaleY = 0.9;
    down.delay = 0.7;
    down.ease = &Linear::easeNone;
    TweenMax::to(o.get(), 0.6, down);
    // At 0.7 s the first tween has already ended at 0.4 s with scaleY 1.2, and the delayed one
    // only now reads its start.
    rt.advance(0.7);
    EXPECT_DOUBLE_EQ(o->scaleY(), 1.2);
    rt.advance(0.3);
    // At 1.0 s the delayed tween is 0.3 of 0.6 s in, so linear gives 1.2 + (-0.3) * 0.5 = 1.05.
    EXPECT_NEAR(o->scaleY(), 1.2 + (0.9 - 1.2) * 0.5, 1e-9);  // from 1.2, not from 1
}

TEST_F(TweenTest, StartingTweenOverwritesRunningOnesOnly) {
    auto o = std::make_shared<Owner>();
    TweenVars idle;
    idle.scaleY = 2;
    idle.x = 100;
    idle.ease = &Linear::easeNone;
    TweenMax::to(o.get(), 1.0, idle);
    TweenVars pending;  // still waiting in its delay when the squash starts
    pending.scaleY = 5;
    pending.delay = 0.5;
    pending.onComplete = bind(o.get(), &Owner::step, std::string("pending"));
    TweenMax::to(o.get(), 0.1, pending);
    rt.advance(0.2);
    TweenVars squash;
    squash.scaleY = 1.1;
    squash.onComplete = bind(o.get(), &Owner::step, std::string("squash"));
    // Started at 0.2 s while idle runs and pending is still in its delay until 0.5 s; only the
    // running tween gives up the shared scaleY.
    TweenMax::to(o.get(), 0.1, squash);
    rt.advance(0.2);
    EXPECT_DOUBLE_EQ(o->scaleY(), 1.1);            // the idle tween lost scaleY
    // Idle keeps tweening x linearly: at 0.4 s that is 100 * 0.4 = 40.
    EXPECT_NEAR(o->x(), 40, 1e-9);                  // but keeps x
    rt.advance(0.4);
    EXPECT_DOUBLE_EQ(o->scaleY(), 5);              // the pending tween was untouched
    // Squash ends at 0.2 + 0.1 = 0.3 s; pending starts at 0.5 s and ends 0.1 s later.
    EXPECT_EQ(o->calls, (std::vector<std::string>{"squash@300", "pending@600"}));

    // A tween stripped of all its properties dies without completing.
    TweenVars only;
    only.alpha = 0;
    only.onComplete = bind(o.get(), &Owner::step, std::string("stripped"));
    TweenMax::to(o.get(), 1.0, only);
    // One tick starts the first tween, so the takeover meets it running and strips its only
    // property.
    rt.tick();
    TweenVars takeover;
    takeover.alpha = 1;
    TweenMax::to(o.get(), 0.1, takeover);
    rt.advance(2);
    // Still the two earlier entries: the stripped tween never adds "stripped".
    EXPECT_EQ(o->calls.size(), 2u);
}

// The screen transition: 0.4 s delayed creation, 0.3 s report, 0.3 s fade out.
struct Chain : MovieClip {
    std::vector<std::string> at;
    void mark(const std::string& s) { at.push_back(s + "@" + std::to_string(int(std::lround(Runtime::current().now() * 1000)))); }
    void start() {
        TweenVars in;
        in.alpha = 1;
        in.onComplete = bind(this, &Chain::mark, std::string("opaque"));
        // The fade-in runs alongside the 0.4 s delay, so "opaque" lands at 300, before "create".
        TweenMax::to(this, 0.3, in);
        TweenMax::delayedCall(0.4, bind(this, &Chain::create, std::string("titel")));
    }
    void create(std::string id) {
        mark("create:" + id);
        TweenMax::delayedCall(0.3, bind(this, &Chain::report));
    }
    void report() {
        mark("report");
        TweenVars out;
        out.alpha = 0;
        out.onComplete = bind(this, &Chain::mark, std::string("removed"));
        TweenMax::to(this, 0.3, out);
    }
};

TEST_F(TweenTest, ChainedDelaysLandExactlyOnTheClock) {
    auto c = std::make_shared<Chain>();
    // Starting transparent gives the fade-in a real change from 0 to 1.
    c->setAlpha(0);
    c->start();
    rt.advance(2);
    // 0.4 s, then 0.3 s more gives 700, then a 0.3 s fade gives 1000.
    EXPECT_EQ(c->at, (std::vector<std::string>{"opaque@300", "create:titel@400", "report@700", "removed@1000"}));
}

TEST_F(TweenTest, DelayedCallsKilledByFunctionIdentity) {
    auto a = std::make_shared<Owner>();
    auto b = std::make_shared<Owner>();
    TweenMax::delayedCall(1, bind(a.get(), &Owner::tick));
    TweenMax::delayedCall(2, bind(a.get(), &Owner::tick));
    TweenMax::delayedCall(1, bind(b.get(), &Owner::tick));          // same method, other object
    TweenMax::delayedCall(1, bind(a.get(), &Owner::done));          // other method
    TweenVars v;
    v.x = 5;
    v.onComplete = bind(a.get(), &Owner::step, std::string("tweenDone"));
    TweenMax::to(a.get(), 0.5, v);
    // Matches both delayed calls binding a to tick, at 1 s and 2 s, but neither b's tick nor a's
    // done.
    TweenMax::killTweensOf(bind(a.get(), &Owner::tick));
    TweenMax::killTweensOf(bind(a.get(), &Owner::step, std::string("tweenDone")));  // only an onComplete: no effect
    rt.advance(3);
    // "done@1000" is the delayed call at 1 s, which the kill by tick left alone.
    EXPECT_EQ(a->calls, (std::vector<std::string>{"tweenDone@500", "done@1000"}));
    EXPECT_EQ(b->calls, (std::vector<std::string>{"tick"}));
}

TEST_F(TweenTest, KillTweensOfTargetAndDeadTargets) {
    auto o = std::make_shared<Owner>();
    TweenVars v;
    v.x = 100;
    v.onComplete = bind(o.get(), &Owner::done);
    TweenMax::to(o.get(), 1, v);
    TweenVars w = v;
    w.delay = 2;
    TweenMax::to(o.get(), 1, w);
    rt.advance(0.5);
    double x = o->x();
    // Removes both the running tween and the one still in its 2 s delay, with no jump to the end
    // and no onComplete.
    TweenMax::killTweensOf(o.get());
    rt.advance(4);
    EXPECT_DOUBLE_EQ(o->x(), x);
    EXPECT_TRUE(o->calls.empty());

    // A tween whose target is gone ends quietly; a delayed call to a dead owner is skipped.
    {
        auto gone = std::make_shared<Owner>();
        TweenVars g;
        g.alpha = 0;
        TweenMax::to(gone.get(), 1, g);
        TweenMax::delayedCall(0.1, bind(gone.get(), &Owner::tick));
    }
    rt.advance(2);
    // Both pending entries for the destroyed owner have ended without anything being recorded.
    EXPECT_EQ(TweenMax::activeCount(), 0u);
}

TEST_F(TweenTest, FrameLabelTintAndEases) {
    auto def = std::make_shared<SymbolDef>();
    def->name = "Bar";
    def->totalFrames = 700;
    def->labels = {{"anfang", 1}, {"ende", 700}};
    auto bar = std::make_shared<MovieClip>(std::shared_ptr<const SymbolDef>(def));
    TweenVars jump;
    jump.frameLabel = "ende";
    TweenMax::to(bar.get(), 0, jump);
    // A zero-duration frameLabel tween jumps straight to the label's frame, here 700.
    EXPECT_EQ(bar->currentFrame(), 700);
    TweenVars run;
    run.frameLabel = "anfang";
    run.ease = &Linear::easeNone;
    TweenMax::to(bar.get(), 3, run);
    rt.advance(1.5);
    // Linear from frame 700 to 1 over 3 s: at half time 700 + (1 - 700) * 0.5 = 350.5, within a
    // frame of 350.
    EXPECT_NEAR(bar->currentFrame(), 350, 1);

    TweenVars white;
    white.tint = std::optional<uint32_t>(0xFFFFFF);
    TweenMax::to(bar.get(), 0, white);
    EXPECT_DOUBLE_EQ(bar->colorTransform().redOffset, 255);
    // A full white tint shows as offset 255 with a zero multiplier for red.
    EXPECT_DOUBLE_EQ(bar->colorTransform().redMultiplier, 0);
    TweenVars none;
    // An empty optional tint clears the tint back to the identity transform.
    none.tint = std::optional<uint32_t>();
    TweenMax::to(bar.get(), 0, none);
    EXPECT_TRUE(bar->colorTransform().isIdentity());

    EXPECT_GT(Elastic::easeOut(0.2), 1.0);  // overshoots
    EXPECT_DOUBLE_EQ(Elastic::easeOut(1), 1);
    // Eases are found by "Class.method" name; an unknown class gives nullptr.
    EXPECT_EQ(EaseLookup::find("Expo.easeOut"), &Expo::easeOut);
    EXPECT_EQ(EaseLookup::find("Nope.easeOut"), nullptr);
}

} // namespace
} // namespace vimo
