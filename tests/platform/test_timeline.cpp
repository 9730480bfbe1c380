// MovieClip timelines: play by default, frame scripts, synchronous gotoAndStop,
// instance persistence, code-added children above artwork, kept script transforms.
#include <memory>

#include "TestRuntime.h"
#include "platform/ClassRegistry.h"
#include "platform/MovieClip.h"

namespace vimo {
namespace {

using TimelineTest = test::RuntimeTest;

// Builds a small symbol library in SymbolLibrary::global(), a one-frame Leaf and an eight-frame
// labelled Host holding three Leaf instances, then drives MovieClip through runtime ticks and
// direct goto calls. The tests check when frame scripts run, how labels and out-of-range frames
// are handled, instance reuse across frames, linear keyframe tweens, child order against children
// added by code, and lookup through ClassRegistry. Each test constructs LibraryFixture before it
// creates any Host clip.
std::shared_ptr<SymbolDef> makeSymbol(const std::string& name, int frames) {
    auto d = std::make_shared<SymbolDef>();
    d->name = name;
    d->totalFrames = frames;
    return d;
}

// The child gets a single keyframe on its first frame, setting only x.
ChildDef clipChild(const std::string& instance, const std::string& symbol, int first, int last, double x = 0) {
    ChildDef c;
    c.kind = ChildDef::Kind::Symbol;
    c.instanceName = instance;
    c.symbolName = symbol;
    c.firstFrame = first;
    c.lastFrame = last;
    KeyFrame k;
    k.frame = first;
    k.props.x = x;
    c.keys.push_back(k);
    return c;
}

struct LibraryFixture {
    LibraryFixture() {
        auto leaf = makeSymbol("Leaf", 1);
        SymbolLibrary::global().add(leaf);
        auto host = makeSymbol("Host", 8);
        // Labels use 1-based frame numbers.
        host->labels = {{"start", 1}, {"ip5", 3}, {"ende", 8}};
        host->children.push_back(clipChild("back_btn", "Leaf", 1, 8, 10));  // spans every frame
        host->children.push_back(clipChild("only_two", "Leaf", 2, 2));
        // mover tweens x from 0 on frame 1 to 40 on frame 5.
        ChildDef moving = clipChild("mover", "Leaf", 1, 8, 0);
        moving.keys[0].tweenToNext = true;
        KeyFrame k;
        k.frame = 5;
        k.props.x = 40;
        moving.keys.push_back(k);
        host->children.push_back(moving);
        SymbolLibrary::global().add(host);
    }
};

// Frame script keys are 0-based: 0 is frame 1 and 4 is frame 5. runs counts how often the frame-1
// script ran.
class Stopper : public MovieClip {
public:
    int runs = 0;
    Stopper() : MovieClip("Host") {
        addFrameScript({{0, [this] { ++runs; stop(); }}, {4, [this] { stop(); }}});
    }
};

TEST_F(TimelineTest, NewClipPlaysAndFrameScriptsRunOnEntering) {
    LibraryFixture lib;
    auto plain = std::make_shared<MovieClip>("Host");
    auto stopper = std::make_shared<Stopper>();
    auto atFive = std::make_shared<MovieClip>("Host");
    atFive->addFrameScript({{4, [p = atFive.get()] { p->stop(); }}});
    stage().addChild(plain);
    stage().addChild(stopper);
    stage().addChild(atFive);

    // The first tick runs the frame-1 scripts and does not advance, so Stopper stops before it
    // ever leaves frame 1.
    rt.tick();  // first tick: frame-1 scripts run before any advance
    EXPECT_EQ(stopper->currentFrame(), 1);
    EXPECT_EQ(stopper->runs, 1);
    EXPECT_EQ(plain->currentFrame(), 1);
    rt.advanceFrames(3);
    EXPECT_EQ(plain->currentFrame(), 4);
    EXPECT_EQ(stopper->currentFrame(), 1);  // a stop on frame 1 never reaches frame 2
    rt.advanceFrames(10);
    EXPECT_EQ(atFive->currentFrame(), 5);
    EXPECT_FALSE(atFive->isPlaying());
    // One tick plus 3 and 10 advances is 13 steps from frame 1; wrapping at 8 frames gives frame
    // 6.
    EXPECT_EQ(plain->currentFrame(), (1 + 13 - 1) % 8 + 1);  // loops
}

TEST_F(TimelineTest, GotoIsSynchronousAndInstancesPersist) {
    LibraryFixture lib;
    auto mc = std::make_shared<MovieClip>("Host");
    MovieClip* back = mc->child<MovieClip>("back_btn");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(mc->child<MovieClip>("only_two"), nullptr);

    // The goto takes effect at once and needs no stage or tick.
    mc->gotoAndStop(2);  // off the stage too
    EXPECT_NE(mc->child<MovieClip>("only_two"), nullptr);
    EXPECT_EQ(mc->child<MovieClip>("back_btn"), back);  // one instance over its span
    mc->gotoAndStop("ende");
    EXPECT_EQ(mc->currentFrame(), 8);
    EXPECT_EQ(mc->child<MovieClip>("only_two"), nullptr);
    EXPECT_EQ(mc->child<MovieClip>("back_btn"), back);
    EXPECT_EQ(mc->currentLabel(), "ende");

    // Out of range and unknown labels are logged, naming the call, and ignored.
    mc->gotoAndStop(9);
    mc->gotoAndPlay(0);
    mc->gotoAndStop("nope");
    mc->gotoAndPlay("nix");
    EXPECT_EQ(mc->currentFrame(), 8);
    EXPECT_TRUE(log.contains("gotoAndStop: frame 9 out of range"));
    EXPECT_TRUE(log.contains("gotoAndPlay: frame 0 out of range"));
    EXPECT_TRUE(log.contains("gotoAndStop: unknown label 'nope'"));
    EXPECT_TRUE(log.contains("gotoAndPlay: unknown label 'nix'"));
}

TEST_F(TimelineTest, KeyframesInterpolateUntilCodeTakesOver) {
    LibraryFixture lib;
    auto mc = std::make_shared<MovieClip>("Host");
    mc->gotoAndStop(3);
    // Frame 3 is halfway from frame 1 (x 0) to frame 5 (x 40), giving 20.
    EXPECT_DOUBLE_EQ(mc->child<MovieClip>("mover")->x(), 20);  // halfway 1..5
    mc->gotoAndStop(5);
    EXPECT_DOUBLE_EQ(mc->child<MovieClip>("mover")->x(), 40);

    // A script-set property of a persistent instance survives a frame change.
    mc->child<MovieClip>("back_btn")->setX(10 - 113);
    mc->gotoAndStop(1);
    EXPECT_DOUBLE_EQ(mc->child<MovieClip>("back_btn")->x(), -103);
}

TEST_F(TimelineTest, CodeAddedChildrenStayAboveArtwork) {
    LibraryFixture lib;
    auto mc = std::make_shared<MovieClip>("Host");
    auto scroller = std::make_shared<MovieClip>();
    scroller->setName("scroller");
    mc->addChild(scroller);
    // only_two is created on frame 2, yet the scroller added by code stays on top.
    mc->gotoAndStop(2);  // a new artwork instance appears
    EXPECT_EQ(mc->getChildAt(mc->numChildren() - 1), scroller.get());
    EXPECT_LT(mc->getChildIndex(mc->getChildByName("only_two")), mc->getChildIndex(scroller.get()));
    // Artwork order among timeline instances follows the symbol.
    EXPECT_LT(mc->getChildIndex(mc->getChildByName("back_btn")), mc->getChildIndex(mc->getChildByName("only_two")));
}

TEST_F(TimelineTest, RegisteredClassesBuildNestedInstances) {
    LibraryFixture lib;
    struct LeafClass : MovieClip {
        LeafClass() : MovieClip("Leaf") { addFrameScript({{0, [this] { stop(); }}}); }
    };
    // While registered, every Leaf instance the timeline builds is a LeafClass. Once removed, the
    // lookup fails with a log line.
    ClassRegistry::global().add<LeafClass>("Leaf");
    auto mc = std::make_shared<MovieClip>("Host");
    EXPECT_NE(dynamic_cast<LeafClass*>(mc->getChildByName("back_btn")), nullptr);
    ClassRegistry::global().remove("Leaf");
    EXPECT_FALSE(getDefinitionByName("Leaf").has_value());
    EXPECT_TRUE(log.contains("Leaf is not defined"));
}

} // namespace
} // namespace vimo
