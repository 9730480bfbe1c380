// Edge cases of the runtime that screens run into: handlers that build or tear down
// their own subtree, listener owners reborn at the same address, frame scripts that
// decide about playing, artwork that fails to build.
#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/ClassRegistry.h"
#include "platform/MovieClip.h"
#include "platform/TimelineClip.h"

namespace vimo {
namespace {

using RuntimeEdgesTest = test::RuntimeTest;

// Builds a symbol with one named timeline child that lives from frame first to last, with a single
// key at first.
std::shared_ptr<SymbolDef> symbolWithChild(const std::string& name, int frames, const std::string& childSymbol,
                                           const std::string& instance, int first, int last) {
    auto d = std::make_shared<SymbolDef>();
    d->name = name;
    d->totalFrames = frames;
    ChildDef c;
    c.kind = ChildDef::Kind::Symbol;
    c.instanceName = instance;
    c.symbolName = childSymbol;
    c.firstFrame = first;
    c.lastFrame = last;
    c.keys.push_back(KeyFrame{first, {}, false});
    d->children.push_back(c);
    return d;
}

TEST_F(RuntimeEdgesTest, StageEventsReachEachObjectOnceAndOnlyWhileOnStage) {
    int scrollerAdded = 0;
    auto screen = std::make_shared<MovieClip>();
    auto scroller = std::make_shared<MovieClip>();
    scroller->addEventListener(Event::ADDED_TO_STAGE, listenerFn([&](Event&) { ++scrollerAdded; }));
    // scroller is added inside screen's own ADDED_TO_STAGE handler and must hear ADDED_TO_STAGE
    // once, not once from that addChild and again from the walk over screen's subtree.
    screen->addEventListener(Event::ADDED_TO_STAGE, listenerFn([&](Event&) { screen->addChild(scroller); }));
    stage().addChild(screen);
    EXPECT_EQ(scrollerAdded, 1);

    // A parent that leaves the stage in its own handler: its child hears no ADDED_TO_STAGE.
    std::vector<std::string> childEvents;
    auto parent = std::make_shared<MovieClip>();
    auto child = std::make_shared<MovieClip>();
    parent->addChild(child);
    child->addEventListener(Event::ADDED_TO_STAGE, listenerFn([&](Event&) { childEvents.push_back("added"); }));
    child->addEventListener(Event::REMOVED_FROM_STAGE, listenerFn([&](Event&) { childEvents.push_back("removed"); }));
    // parent leaves the stage in its own handler, so the walk on to child must find it off the
    // stage and skip it.
    parent->addEventListener(Event::ADDED_TO_STAGE, listenerFn([&](Event&) { stage().removeChild(parent.get()); }));
    stage().addChild(parent);
    EXPECT_EQ(std::count(childEvents.begin(), childEvents.end(), "added"), 0);
}

// A 50 by 50 drawn clip whose up handler counts calls in an int it does not own.
struct Pressable : MovieClip {
    int* hits;
    explicit Pressable(int* h) : hits(h) {
        setName("btn");
        graphics().beginFill(0);
        graphics().drawRect(0, 0, 50, 50);
    }
    void up(Event&) { ++*hits; }
};

// One guard for handlers, scripts, tasks and callbacks: the failure is logged with its
// culprit (named only when something failed) and stops there.
TEST_F(RuntimeEdgesTest, GuardedLogsWhatWasThrownAndGoesOn) {
    int namings = 0;
    auto name = [&] {
        ++namings;
        return std::string("frame script 3 of Clip 'x'");
    };
    // The culprit name is only built on failure: success leaves namings at 0, and guarded returns
    // true for success and false when the body threw.
    EXPECT_TRUE(guarded(name, [] {}));
    EXPECT_EQ(namings, 0);
    EXPECT_FALSE(guarded(name, [] { throw std::runtime_error("no such child"); }));
    // A plain string also works as culprit, and a throw that is no exception is logged as unknown
    // exception.
    EXPECT_FALSE(guarded("pause listener", [] { throw 42; }));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Error in frame script 3 of Clip 'x': no such child",
                                                     "Error in pause listener: unknown exception"}));
}

TEST_F(RuntimeEdgesTest, AListenerOwnerBornAtADeadOwnersAddressIsHeard) {
    auto source = std::make_shared<MovieClip>();
    // Placement new builds both owners in the same storage, so the second has the first's address;
    // its registration must count as new rather than as a duplicate of the dead entry, which must
    // not fire.
    alignas(Pressable) unsigned char storage[sizeof(Pressable)];
    int firstHits = 0, secondHits = 0;
    auto* first = new (storage) Pressable(&firstHits);
    source->addEventListener("ping", listener(first, &Pressable::up), false, 0, true);
    first->~Pressable();
    auto* second = new (storage) Pressable(&secondHits);  // same address, same method
    source->addEventListener("ping", listener(second, &Pressable::up), false, 0, true);
    Event e("ping");
    source->dispatchEvent(e);
    EXPECT_EQ(firstHits, 0);
    EXPECT_EQ(secondHits, 1);
    // Destroyed by hand because placement new gives no owner to do it.
    second->~Pressable();
}

TEST_F(RuntimeEdgesTest, FrameScriptsDecideAboutPlaying) {
    auto def = std::make_shared<SymbolDef>();
    def->name = "Eight";
    def->totalFrames = 8;
    SymbolLibrary::global().add(def);
    // Frame 5 is in the list given to TimelineClip; landing there stops playback, so two frames
    // later the clip still sits on 5.
    auto mc = std::make_shared<TimelineClip>("Eight", std::vector<int>{5});
    stage().addChild(mc);
    mc->gotoAndPlay(5);  // lands on a stop
    rt.advanceFrames(2);
    EXPECT_EQ(mc->currentFrame(), 5);
    EXPECT_FALSE(mc->isPlaying());

    auto player = std::make_shared<MovieClip>("Eight");
    // Script keys count from 0, so key 2 is frame 3: landing on it calls play, and two frames
    // later the clip is on 5.
    player->addFrameScript({{2, [p = player.get()] { p->play(); }}});
    stage().addChild(player);
    player->gotoAndStop(3);  // the script of frame 3 plays on
    rt.advanceFrames(2);
    EXPECT_EQ(player->currentFrame(), 5);

    // A screen that picks its layout frame 1 keeps its frame-1 script.
    int setups = 0;
    auto screen = std::make_shared<MovieClip>("Eight");
    // Key 0 is frame 1; choosing frame 1 before the clip is on the stage must not skip its script,
    // which runs once on the first tick.
    screen->addFrameScript({{0, [&] { ++setups; }}});
    screen->gotoAndStop(1);
    stage().addChild(screen);
    rt.tick();
    EXPECT_EQ(setups, 1);
}

TEST_F(RuntimeEdgesTest, TimelineChildrenRemovedByCodeStayAwayWithinTheirSpan) {
    auto leaf = std::make_shared<SymbolDef>();
    leaf->name = "Leaf";
    SymbolLibrary::global().add(leaf);
    SymbolLibrary::global().add(symbolWithChild("Host", 10, "Leaf", "startmeldung_mc", 1, 8));
    auto mc = std::make_shared<MovieClip>("Host");
    stage().addChild(mc);
    // A child removed by code must not be put back by the timeline while the playhead stays within
    // its span of frames 1 to 8.
    mc->removeChild(mc->getChildByName("startmeldung_mc"));
    rt.advanceFrames(4);
    EXPECT_EQ(mc->getChildByName("startmeldung_mc"), nullptr);
    rt.advanceFrames(7);  // out of the span (9, 10) and back in at 1: a new instance
    EXPECT_EQ(mc->currentFrame(), 1);
    EXPECT_NE(mc->getChildByName("startmeldung_mc"), nullptr);
}

struct Panel : MovieClip {
    Panel() : MovieClip("PanelSym") {
        // inner spans frames 1 to 3 of PanelSym, so the same instance, with x 50, must still be
        // there after gotoAndStop(2).
        if (auto* inner = child<MovieClip>("inner")) inner->setX(50);
    }
};

TEST_F(RuntimeEdgesTest, ConstructorsOfPlacedClassesKeepTheirSettings) {
    auto leaf = std::make_shared<SymbolDef>();
    leaf->name = "Leaf";
    SymbolLibrary::global().add(leaf);
    SymbolLibrary::global().add(symbolWithChild("PanelSym", 3, "Leaf", "inner", 1, 3));
    SymbolLibrary::global().add(symbolWithChild("Outer", 3, "PanelSym", "panel", 1, 3));
    // Registered under the symbol name, so Outer builds its panel child as Panel and runs the
    // constructor above.
    ClassRegistry::global().add<Panel>("PanelSym");
    auto outer = std::make_shared<MovieClip>("Outer");
    auto* panel = outer->child<Panel>("panel");
    ASSERT_NE(panel, nullptr);
    panel->gotoAndStop(2);
    EXPECT_EQ(panel->child<MovieClip>("inner")->x(), 50);
}

TEST_F(RuntimeEdgesTest, ArtworkThatFailsToBuildIsLoggedAndTheLoopGoesOn) {
    auto leaf = std::make_shared<SymbolDef>();
    leaf->name = "Broken";
    SymbolLibrary::global().add(leaf);
    SymbolLibrary::global().add(symbolWithChild("Host", 4, "Broken", "bad", 2, 2));
    // The factory for Broken throws, so building the child at frame 2 fails; the frame loop must
    // log it and keep advancing.
    ClassRegistry::global().add("Broken", []() -> DisplayObjectPtr { throw std::runtime_error("bad art"); });
    auto mc = std::make_shared<MovieClip>("Host");
    stage().addChild(mc);
    EXPECT_NO_THROW(rt.advanceFrames(3));
    EXPECT_TRUE(log.contains("bad art"));
    EXPECT_GE(mc->currentFrame(), 3);
}

} // namespace
} // namespace vimo

namespace vimo {
namespace {

struct Ticker : MovieClip {
    int frames = 0;
    void onFrame(Event&) { ++frames; }
};

TEST_F(RuntimeEdgesTest, EnterFrameReachesObjectsOffTheListAndSurvivesErrors) {
    // Neither offList nor thrower is on the stage, yet ENTER_FRAME reaches both each frame, and
    // the throw does not stop the counting.
    auto offList = std::make_shared<Ticker>();
    offList->on(Event::ENTER_FRAME, offList.get(), &Ticker::onFrame);
    auto thrower = std::make_shared<MovieClip>();
    thrower->addEventListener(Event::ENTER_FRAME, listenerFn([](Event&) { throw std::runtime_error("frame boom"); }));
    rt.advanceFrames(3);
    EXPECT_EQ(offList->frames, 3);
    EXPECT_TRUE(log.contains("frame boom"));

    // One clock: getTimer follows the frames in whole milliseconds.
    rt.advance(0.5);
    // Three frames took 3/60 s, that is 0.05 s, plus 0.5 s gives 0.55 s, which is 33/60 s and 550
    // whole milliseconds for getTimer.
    EXPECT_EQ(getTimer(), 550);
    EXPECT_DOUBLE_EQ(rt.now(), 33.0 / 60.0);
}

} // namespace
} // namespace vimo
