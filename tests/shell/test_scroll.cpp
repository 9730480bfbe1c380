// The touch scroller around a page taller than its window: drag, hold area, owner
// calls, throw, clipping, wheel, removal and the option setters.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/Clock.h"
#include "platform/MovieClip.h"
#include "shell/scroll/TouchScroll.h"
#include "tween/ThrowPropsPlugin.h"
#include "tween/TweenMax.h"

namespace vimo {
namespace {

// Stands in for the scroller's owner: each mouse_up call appends the passed name to names, in call
// order, then runs onMouseUp if one is set, so a test can act from inside the owner call (set
// scroll_block, remove the scroller) or record what is running at that moment.
class OwnerStub : public MovieClip, public TouchScrollOwner {
public:
    void mouse_up(const std::string& name) override {
        names.push_back(name);
        // The hook runs after the name is recorded, so a hook that removes the scroller still
        // leaves its call counted.
        if (onMouseUp) onMouseUp();
    }
    std::vector<std::string> names;
    std::function<void()> onMouseUp;
};

// Builds a named sprite with a filled w by h rectangle whose top-left sits at (x, y) in its
// parent; the fill gives it bounds and a surface for hit tests.
std::shared_ptr<Sprite> box(const std::string& name, double x, double y, double w, double h) {
    auto s = std::make_shared<Sprite>();
    s->setName(name);
    s->graphics().beginFill(0x336699, 1);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->setX(x);
    s->setY(y);
    return s;
}

// Window 540 x 740 at (113, 288) on the stage, page 540 x 1000: range [-260, 0].
class ScrollTest : public test::RuntimeTest {
protected:
    // Stage position of the window's top-left: stage y = kTop + page y + holder y, so a tap at
    // kTop + 120 with the holder at 0 lands on kids_mc (page y 100 to 160).
    static constexpr double kLeft = 113, kTop = 288;

    // Puts the owner on the stage before the scroller goes under it, gives the page a plain named
    // child near its top and a "_btn" child near its bottom, and records the type of every scroll
    // event, in order, into events; t0 is read before the listeners are added, so at(0) is the end
    // of construction.
    void SetUp() override {
        owner = std::make_shared<OwnerStub>();
        stage().addChild(owner);
        app = std::make_shared<MovieClip>();
        page = box("page", 0, 0, 540, 1000);
        // kids_mc (page y 100 to 160) shows at the start; far_btn (page y 900 to 960) only after
        // scrolling, since the window is 740 high.
        page->addChild(box("kids_mc", 20, 100, 200, 60));
        page->addChild(box("far_btn", 20, 900, 200, 60));
        sc = std::make_shared<TouchScroll>(*owner, *app);
        configureLikeSettingsPage(*sc);
        sc->setMaskContent(page);
        owner->addChild(sc);
        t0 = clock().now();
        for (const char* type : {ScrollEvent::MOUSE_DOWN, ScrollEvent::MOUSE_MOVE, ScrollEvent::MOUSE_UP,
                                 ScrollEvent::TOUCH_TWEEN_UPDATE, ScrollEvent::TOUCH_TWEEN_COMPLETE})
            sc->addEventListener(type, listenerFn([this](Event& e) { events.push_back(e.type()); }));
    }

    // One option set shared by SetUp and the setter test, which applies it a second time and
    // expects no change: vertical only, sticky edges, touch on, mouse drag off, wheel speed 1,
    // hold area 0.15.
    static void configureLikeSettingsPage(TouchScroll& s) {
        s.setWidth(540);
        s.setHeight(740);
        s.setX(kLeft);
        s.setY(kTop);
        s.setEnableVirtualBg(true);
        s.setOrientation(Orientation::VERTICAL);
        s.setScrollSpace(0);
        s.setAniInterval(0);
        s.setBlurEffect(false);
        s.setLessBlurSpeed(0);
        s.setYPerc(0);
        s.setXPerc(0);
        s.setMouseWheelSpeed(1);
        s.setIsMouseScroll(false);
        s.setIsTouchScroll(true);
        s.setBitmapMode(ScrollConst::WEAK);
        s.setIsStickTouch(true);
        s.setHoldArea(0.15);
    }

    // Sets the runtime clock to ms milliseconds after t0, e.g. at(60) gives t0 + 0.06 s; the throw
    // velocities the tests expect are worked out from these times.
    void at(int ms) { clock().set(t0 + ms / 1000.0); }
    // Holder y is 0 with the page's top in the window and -260 (740 - 1000) with its bottom there;
    // every position check reads it.
    double holderY() const { return sc->maskContentHolder()->y(); }
    int count(const std::string& type) const {
        int n = 0;
        for (const auto& e : events) n += e == type;
        return n;
    }
    // Finds the ThrowPropsPlugin of any tween on the holder, or null; tests use it both as "a
    // throw is running" and to read the throw's props and duration.
    std::shared_ptr<ThrowPropsPlugin> runningThrow() const {
        for (auto& t : TweenMax::getTweensOf(sc->maskContentHolder()))
            if (auto p = std::dynamic_pointer_cast<ThrowPropsPlugin>(t->vars().plugin)) return p;
        return nullptr;
    }
    // Press at x 300, stage y `y0` at 0 ms, then moves (ms, dy) relative to the press.
    void drag(double y0, std::initializer_list<std::pair<int, double>> moves) {
        // The release is left to the caller so each test picks its time and place; x 300 lies
        // inside the window (stage x 113 to 653).
        at(0);
        rt.pointerDown(300, y0);
        for (auto [ms, dy] : moves) {
            at(ms);
            rt.pointerMove(300, y0 + dy);
        }
    }

    std::shared_ptr<OwnerStub> owner;
    std::shared_ptr<MovieClip> app;
    std::shared_ptr<Sprite> page;
    std::shared_ptr<TouchScroll> sc;
    std::vector<std::string> events;
    double t0 = 0;
};

TEST_F(ScrollTest, DragEventsRunInOrderAndTheOwnerIsCalledBeforeTheThrow) {
    bool tweeningAtMouseUp = true;
    // Runs inside the owner call: false there, while a throw runs right after the release, shows
    // the owner is called before the throw starts.
    owner->onMouseUp = [&] { tweeningAtMouseUp = TweenMax::isTweening(sc->maskContentHolder()) || runningThrow(); };
    drag(600, {{20, -10}, {40, -100}});
    at(60);
    // Released at the last move's y, 60 ms after the press, so the throw gets an upward velocity.
    rt.pointerUp(300, 500);

    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ((std::vector<std::string>(events.begin(), events.begin() + 4)),
              (std::vector<std::string>{"onMouseDown", "onMouseMove", "onMouseMove", "onMouseUp"}));
    // start_y 0 and end_y -100 match the holder before the press and after the last move, which
    // followed the finger's full 100 px.
    EXPECT_EQ(owner->start_y, 0);
    EXPECT_EQ(owner->end_y, -100);
    EXPECT_EQ(owner->names.size(), 1u);
    EXPECT_FALSE(tweeningAtMouseUp);
    ASSERT_TRUE(runningThrow());

    // 11 s outlasts the throw, whose duration these tests bound by 10 s; the last event must be
    // the single completion.
    rt.advance(11);
    EXPECT_GE(count("touchTweenUpdate"), 1);
    EXPECT_EQ(count("touchTweenComplete"), 1);
    EXPECT_EQ(events.back(), "touchTweenComplete");
    EXPECT_GE(holderY(), -260);
    EXPECT_LE(holderY(), 0);
}

TEST_F(ScrollTest, TapOnANamedChildReportsItsNameAndHandsTheContentBackToTheMover) {
    at(0);
    // x 200 and page y 120 both fall inside kids_mc (x 20 to 220, y 100 to 160).
    rt.pointerDown(200, kTop + 120);  // on kids_mc
    at(80);
    rt.pointerUp(200, kTop + 120);
    EXPECT_EQ(owner->names, std::vector<std::string>{"kids_mc"});
    // No move, so nothing was dragged and the release starts no throw.
    EXPECT_EQ(owner->start_y, owner->end_y);
    EXPECT_FALSE(runningThrow());
    EXPECT_EQ(count("touchTweenComplete"), 0);

    // The mover runs again: a set percentage moves the page at the next frame.
    sc->setYPerc(50);
    rt.advanceFrames(1);
    EXPECT_DOUBLE_EQ(holderY(), -130);
}

TEST_F(ScrollTest, ThePressTakesTheMoverOffUntilTheRelease) {
    // While the finger is down the mover ignores a percentage set after the press; the first frame
    // after the release applies it: 100 percent is -260.
    rt.pointerDown(300, 600);
    sc->setYPerc(100);
    rt.advanceFrames(2);
    EXPECT_DOUBLE_EQ(holderY(), 0);
    rt.pointerUp(300, 600);
    rt.advanceFrames(1);
    EXPECT_DOUBLE_EQ(holderY(), -260);
}

TEST_F(ScrollTest, TheContentFollowsOnlyPastTheHoldAreaAndThenJumpsToTheFinger) {
    // With 0.15 a 0.2 px move passes the area and the content sits at -0.2, the full finger
    // offset, not the 0.05 beyond the area; with 20, moves of -10 then -25 leave it at 0, then at
    // -25.
    struct Case { double holdArea; std::vector<double> moves; double expectY; bool dragged; };
    const Case cases[] = {
        {0.15, {-0.1}, 0, false},
        {0.15, {-0.2}, -0.2, true},
        {20, {-10}, 0, false},
        {20, {-10, -25}, -25, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "holdArea " << c.holdArea << " last move " << c.moves.back());
        sc->setHoldArea(c.holdArea);
        at(0);
        rt.pointerDown(300, 600);
        int ms = 0;
        for (double dy : c.moves) {
            at(ms += 10);
            rt.pointerMove(300, 600 + dy);
        }
        EXPECT_NEAR(holderY(), c.expectY, 1e-9);
        EXPECT_EQ(sc->isMouseMoved(), c.dragged);
        rt.pointerUp(300, 600 + c.moves.back());
        // A release starts a throw, or has already finished one, only after a real drag.
        EXPECT_EQ(static_cast<bool>(runningThrow()) || TweenMax::isTweening(sc->maskContentHolder()) ||
                      count("touchTweenComplete") > 0,
                  c.dragged);
        // Clean-up between cases: the throw ends, stray tweens go and the holder returns to the
        // top.
        rt.advance(11);
        TweenMax::killAll();
        sc->maskContentHolder()->setY(0);
        events.clear();
    }
}

TEST_F(ScrollTest, TheThrowStartsWithTheVelocityOfTheOlderSample) {
    struct Case { const char* what; std::vector<std::pair<int, double>> moves; int releaseMs; double velocity; };
    // Expected velocities as the cases' numbers give them: (-120 - 0) / 0.060 = -2000; (-150 - 0)
    // / 0.060 = -2500; after the second shift the 55 ms move is the older sample, so (-200 + 150)
    // / (0.130 - 0.055).
    const Case cases[] = {
        {"no shift: 40 ms is inside the window", {{40, -120}}, 60, -2000},
        {"shift at 55 ms: the press becomes the older sample", {{40, -120}, {55, -150}}, 60, -2500},
        {"second shift at 120 ms", {{40, -120}, {55, -150}, {120, -200}}, 130, -50 / 0.075},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sc->maskContentHolder()->setY(0);
        at(0);
        rt.pointerDown(300, 600);
        for (auto [ms, dy] : c.moves) {
            at(ms);
            rt.pointerMove(300, 600 + dy);
        }
        at(c.releaseMs);
        rt.pointerUp(300, 600 + c.moves.back().second);
        auto plugin = runningThrow();
        ASSERT_TRUE(plugin);
        ASSERT_TRUE(plugin->props().y);
        EXPECT_NEAR(plugin->props().y->velocity, c.velocity, 1e-6);
        // The throw is bounded by the scroll range and, being vertical, carries no x velocity.
        EXPECT_DOUBLE_EQ(plugin->props().y->min, -260);
        EXPECT_DOUBLE_EQ(plugin->props().y->max, 0);
        EXPECT_DOUBLE_EQ(plugin->props().y->resistance, 300);
        EXPECT_DOUBLE_EQ(plugin->props().x->velocity, 0);
        TweenMax::killAll();
    }
}

TEST_F(ScrollTest, AStickyThrowEndsInsideTheRangeWithoutPassingABound) {
    // The drag takes the holder from -100 to -140 (up) or from -160 to -120 (down), and the throw
    // must carry it to the edge it points at; lo and hi gather the extremes seen at each update.
    for (double dir : {-1.0, 1.0}) {
        SCOPED_TRACE(dir);
        sc->maskContentHolder()->setY(dir < 0 ? -100 : -160);
        double lo = 0, hi = -1e9;
        sc->addEventListener(ScrollEvent::TOUCH_TWEEN_UPDATE, listenerFn([&](Event&) {
            lo = std::min(lo, holderY());
            hi = std::max(hi, holderY());
        }));
        drag(600, {{30, dir * 40}});
        at(45);
        rt.pointerUp(300, 600 + dir * 40);
        auto plugin = runningThrow();
        ASSERT_TRUE(plugin);
        EXPECT_GE(plugin->duration(), 0);
        // With sticky edges the throw's duration stays within [0, 10] s.
        EXPECT_LE(plugin->duration(), 10);
        rt.advance(11);
        EXPECT_GE(lo, -260);
        EXPECT_LE(hi, 0);
        EXPECT_DOUBLE_EQ(holderY(), dir < 0 ? -260 : 0);  // thrown hard towards an edge: rests on it
        TweenMax::killAll();
    }
}

TEST_F(ScrollTest, WithoutStickyEdgesTheDragStretchesAndTheThrowLastsAtLeastTheMinimum) {
    // Without sticky edges a drag past the top is damped: 100 px down from 0 moves the holder 50
    // px, and the throw must bring it back to 0.
    sc->setIsStickTouch(false);
    drag(600, {{20, 100}});  // 100 px down from the top edge
    EXPECT_DOUBLE_EQ(holderY(), 50);
    at(200);
    rt.pointerUp(300, 700);
    auto plugin = runningThrow();
    ASSERT_TRUE(plugin);
    // A slow release still gives a throw of at least 0.3 s.
    EXPECT_GE(plugin->duration(), 0.3);
    rt.advance(11);
    EXPECT_DOUBLE_EQ(holderY(), 0);
}

TEST_F(ScrollTest, APressDuringAThrowStopsItWhereItIs) {
    // Starts a throw upward from -120; eight frames later it stands between its start and the
    // bottom edge.
    drag(600, {{40, -120}});
    at(60);
    rt.pointerUp(300, 480);
    rt.advanceFrames(8);  // the clock snaps back to frame time: the throw starts at 60 ms
    double stoppedAt = holderY();
    ASSERT_GT(stoppedAt, -260);
    ASSERT_LT(stoppedAt, -120);
    // A new press stops the throw where it stands; 2 s later the holder has not moved and no
    // completion has come.
    rt.pointerDown(300, 600);
    rt.advance(2);
    EXPECT_DOUBLE_EQ(holderY(), stoppedAt);
    EXPECT_EQ(count("touchTweenComplete"), 0);
    // Its release (no move) throws with velocity 0: inside the range nothing moves, and it completes.
    rt.pointerUp(300, 600);
    rt.advance(1);
    EXPECT_DOUBLE_EQ(holderY(), stoppedAt);
    EXPECT_EQ(count("touchTweenComplete"), 1);
}

TEST_F(ScrollTest, ScrollBlockSetInMouseUpStopsTheThrowOfThatRelease) {
    // Blocking from inside the owner call keeps the throw of that release from ever starting; the
    // holder stays where the drag left it.
    owner->onMouseUp = [&] { sc->scroll_block = true; };
    drag(600, {{40, -120}});
    at(60);
    rt.pointerUp(300, 480);
    EXPECT_FALSE(runningThrow());
    rt.advance(2);
    EXPECT_DOUBLE_EQ(holderY(), -120);
    EXPECT_EQ(count("touchTweenUpdate"), 0);
}

TEST_F(ScrollTest, AReleaseAnywhereEndsTheDragButMovesCountOnlyOverTheWindow) {
    // Drags 50 px up over the window, then moves to (700, 100), right of and above the window (x
    // 113 to 653, y 288 to 1028).
    drag(600, {{20, -50}});
    at(40);
    rt.pointerMove(700, 100);  // outside the window: not seen
    EXPECT_DOUBLE_EQ(holderY(), -50);
    // Blocks the throw so the holder stays at -50 for the checks after the release.
    sc->scroll_block = true;
    rt.pointerUp(700, 100);
    EXPECT_EQ(owner->names.size(), 1u);
    EXPECT_EQ(owner->end_y, -50);
    rt.pointerMove(300, 400);  // after the release: no longer followed
    EXPECT_DOUBLE_EQ(holderY(), -50);
}

TEST_F(ScrollTest, TheContentIsClippedToTheWindowForDrawingAndHitTesting) {
    // The mask holder clips to the 540 by 740 window, and its bounds take the clip's height, not
    // the page's 1000.
    Sprite* maskHolder = sc->maskHolder();
    ASSERT_TRUE(maskHolder->hasClipRect());
    const Rectangle& clip = maskHolder->clipRect();
    EXPECT_EQ((std::vector<double>{clip.x, clip.y, clip.width, clip.height}), (std::vector<double>{0, 0, 540, 740}));
    EXPECT_DOUBLE_EQ(maskHolder->getBounds(maskHolder).height, 740);

    DisplayObject* farBtn = page->getChildByName("far_btn");
    // far_btn sits at stage y kTop + 900 to kTop + 960, below the clip, so the point misses it.
    EXPECT_NE(rt.hitTest(200, kTop + 920), farBtn);  // below the window
    sc->setYPerc(100);
    rt.advanceFrames(1);
    EXPECT_DOUBLE_EQ(holderY(), -260);
    // At -260 far_btn spans window y 640 to 700, so kTop + 660 hits it; (400, kTop + 10) lies
    // right of both children (x 20 to 220), so it hits the page.
    EXPECT_EQ(rt.hitTest(200, kTop + 660), farBtn);   // scrolled into view
    EXPECT_EQ(rt.hitTest(400, kTop + 10), page.get());
    // kids_mc now sits above the window (stage y 128 to 188): not pressable there.
    EXPECT_NE(rt.hitTest(200, 150), page->getChildByName("kids_mc"));
}

TEST_F(ScrollTest, TheWheelMovesTheLocationByDeltaPlusWheelSpeed) {
    // Each notch moves the location by the delta's size plus the wheel speed: -3 adds 4, and a
    // location unit is 260 / 740 page pixels, so the holder goes to -4 × 260 / 740 ≈ -1.41; the
    // first +3 at the top stays at 0.
    struct Step { int delta; double expectY; };
    const double perPixel = 260.0 / 740.0;
    const Step steps[] = {{3, 0}, {-3, -4 * perPixel}, {-3, -8 * perPixel}, {3, -4 * perPixel}};
    for (const auto& s : steps) {
        rt.wheel(300, 600, s.delta);
        rt.advanceFrames(1);
        EXPECT_NEAR(holderY(), s.expectY, 1e-9) << "delta " << s.delta;
    }
    // After the steps 0, 4, 8, 4 the location is 4.
    EXPECT_NEAR(sc->yLoc(), 4, 1e-9);
}

TEST_F(ScrollTest, AfterAThrowTheMoverAndTheWheelGoOnFromWhereTheContentStands) {
    const double perPixel = 260.0 / 740.0;
    drag(600, {{40, -120}});
    at(60);
    rt.pointerUp(300, 480);
    // After a full throw the location is derived back from where the holder stopped: yLoc =
    // -holder y × 740 / 260.
    rt.advance(11);
    ASSERT_EQ(count("touchTweenComplete"), 1);
    const double stood = holderY();
    ASSERT_LT(stood, -100);
    EXPECT_NEAR(sc->yLoc(), -stood / perPixel, 1e-9);
    rt.advanceFrames(2);
    EXPECT_DOUBLE_EQ(holderY(), stood);  // the mover keeps it there
    rt.wheel(300, 600, 3);
    rt.advanceFrames(1);
    EXPECT_NEAR(holderY(), stood + 4 * perPixel, 1e-9);

    // With a line height the wheel moves the content by lines.
    sc->setWheelLineHeight(20);
    rt.wheel(300, 600, 3);
    rt.advanceFrames(1);
    EXPECT_NEAR(holderY(), stood + 4 * perPixel + 61, 1e-9);
}

// Wherever a drag could move the page, a notch does too: 3 lines of 20 px and the wheel speed
// move it 61 px down the page (towards the top), held pages and stopped throws included.
TEST_F(ScrollTest, TheWheelMovesThePageInEveryStateADragCouldMoveItIn) {
    // Each case enters a state; then one 3-line notch must move the page 61 px towards the top,
    // nothing may take the step back, and a 10 px finger move must go on from the new place.
    struct Case {
        const char* state;
        std::function<void()> enter;
        bool held;  // the finger is still down after `enter`
    };
    // Released at 60 ms at the last move's y, 40 px above the press.
    auto release = [&] {
        at(60);
        rt.pointerUp(300, 560);
    };
    const Case cases[] = {
        {"idle", [] {}, false},
        {"pressed", [&] { at(0); rt.pointerDown(300, 600); }, true},
        {"dragging", [&] { drag(600, {{40, -40}}); }, true},
        {"throwing", [&] { drag(600, {{40, -40}}); release(); rt.advanceFrames(1); }, false},
        {"parked after a blocked throw",
         [&] { owner->onMouseUp = [&] { sc->scroll_block = true; }; drag(600, {{40, -40}}); release(); }, false},
        {"parked, then tapped",
         [&] {
             owner->onMouseUp = [&] { sc->scroll_block = true; };
             drag(600, {{40, -40}});
             release();
             at(200);
             rt.pointerDown(300, 600);
             at(260);
             rt.pointerUp(300, 600);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        newRun();
        sc->setWheelLineHeight(20);
        // Every case starts at -130, the middle, so after the enter step the 61 px step still fits
        // inside the range, which the check on before confirms.
        sc->setYPerc(50);
        rt.advanceFrames(1);
        ASSERT_DOUBLE_EQ(holderY(), -130);
        c.enter();
        const double before = holderY();
        ASSERT_LT(before, -61);
        // With the finger down the wheel goes where the pointer is; otherwise to a point inside
        // the window.
        const Point pointer = c.held ? rt.pointerStagePosition() : Point{300, 600};  // where the mouse is
        rt.wheel(pointer.x, pointer.y, 3);
        rt.advanceFrames(1);
        EXPECT_NEAR(holderY(), before + 61, 1e-9);
        rt.advance(2);  // nothing takes the step back: no throw resumes, no mover undoes it
        EXPECT_NEAR(holderY(), before + 61, 1e-9);
        EXPECT_FALSE(runningThrow());

        // The finger goes on from where the wheel left the page.
        const double finger = pointer.y;
        if (!c.held) {
            // Cases with no finger down press anew at 5000 ms, well after any earlier timing.
            at(5000);
            rt.pointerDown(300, finger);
        }
        rt.pointerMove(300, finger - 10);
        EXPECT_NEAR(holderY(), before + 61 - 10, 1e-9);
    }
}

TEST_F(ScrollTest, RemovalEndsTheThrowAndTheDragAndAddingAgainStartsAtTheTop) {
    drag(600, {{40, -120}});
    at(60);
    rt.pointerUp(300, 480);
    rt.advanceFrames(2);
    Sprite* oldHolder = sc->maskContentHolder();
    // Removing the scroller mid-throw drops its holder and kills the holder's tweens, so no
    // completion arrives later.
    owner->removeChild(sc.get());
    EXPECT_EQ(sc->maskContentHolder(), nullptr);
    EXPECT_EQ(TweenMax::getTweensOf(oldHolder).size(), 0u);
    rt.advance(11);
    EXPECT_EQ(count("touchTweenComplete"), 0);

    // Removed in the middle of a drag: the release does nothing.
    owner->addChild(sc);
    // Added again, the scroller has a holder standing at the top.
    EXPECT_DOUBLE_EQ(holderY(), 0);
    rt.pointerDown(300, 600);
    // Removed during the press: the later move and release reach neither the owner nor the
    // scroller, and no frame or stage mouse-up listener is left.
    owner->removeChild(sc.get());
    size_t calls = owner->names.size();
    rt.pointerMove(300, 500);
    rt.pointerUp(300, 500);
    EXPECT_EQ(owner->names.size(), calls);
    EXPECT_FALSE(sc->hasEventListener(Event::ENTER_FRAME));
    EXPECT_FALSE(stage().hasEventListener(MouseEvent::MOUSE_UP));
}

TEST_F(ScrollTest, AReleaseThatRemovesTheScrollerEndsQuietly) {
    // The owner call removes the scroller and drops the test's reference to it in the middle of
    // the release; afterwards no tween may still run.
    owner->onMouseUp = [&] { owner->removeChild(sc.get()); sc.reset(); };
    drag(600, {{40, -120}});
    at(60);
    rt.pointerUp(300, 480);
    rt.advance(1);
    EXPECT_EQ(TweenMax::activeCount(), 0u);
}

TEST_F(ScrollTest, SettersWithTheCurrentValueDoNothingAndTheBagKeepsOrder) {
    // The bag lists the nine stored options in the order their setters were first called.
    EXPECT_EQ(sc->exportProp().names(),
              (std::vector<std::string>{"maskWidth", "maskHeight", "orientation", "aniInterval", "lessBlurSpeed",
                                        "mouseWheelSpeed", "isMouseScroll", "isStickTouch", "holdArea"}));
    int heightEvents = 0;
    sc->addEventListener(ScrollEvent::MASK_HEIGHT, listenerFn([&](Event&) { ++heightEvents; }));
    // Setting the current height and re-applying the whole configuration raise no MASK_HEIGHT
    // event and add no entry.
    sc->setHeight(740);
    configureLikeSettingsPage(*sc);
    EXPECT_EQ(heightEvents, 0);
    EXPECT_EQ(sc->exportProp().size(), 9u);

    sc->setHeight(765);  // a rewrite keeps the name's place
    EXPECT_EQ(heightEvents, 1);
    EXPECT_EQ(sc->exportProp().names()[1], "maskHeight");
    EXPECT_DOUBLE_EQ(std::get<double>(*sc->exportProp().get("maskHeight")), 765);

    // A mask width of 10 comes out as 20 in the scroller's width, the bag and the mask.
    sc->setMaskWidth(10);
    EXPECT_DOUBLE_EQ(sc->width(), 20);
    EXPECT_DOUBLE_EQ(std::get<double>(*sc->exportProp().get("maskWidth")), 20);
    EXPECT_DOUBLE_EQ(sc->mask()->width(), 20);
}

TEST_F(ScrollTest, ImportPropAppliesThroughTheSettersAndStopsAtAnUnknownName) {
    auto other = std::make_shared<TouchScroll>(*owner, *app);
    // A fresh scroller takes sc's bag and ends with the same names and values.
    other->importProp(sc->exportProp());
    EXPECT_EQ(other->exportProp().names(), sc->exportProp().names());
    EXPECT_DOUBLE_EQ(other->holdArea(), 0.15);
    EXPECT_TRUE(other->isStickTouch());
    EXPECT_DOUBLE_EQ(other->height(), 740);

    // Entries apply one by one in bag order: holdArea 5 lands, the unknown name throws, and
    // isStickTouch after it is never set, so it keeps true.
    PropertyBag bad;
    bad.set("holdArea", 5.0);
    bad.set("noSuchOption", true);
    bad.set("isStickTouch", false);
    EXPECT_THROW(other->importProp(bad), std::invalid_argument);
    EXPECT_DOUBLE_EQ(other->holdArea(), 5);
    EXPECT_TRUE(other->isStickTouch());
}

// ---- the throw on its own ----

class ScrollThrowTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        target = std::make_shared<Sprite>();
        stage().addChild(target);
    }
    // Throws target's y from `from` at velocity v into [-260, 0] with resistance 300 and
    // Expo.easeOut, capped at 10 s and lasting at least minDur; done runs on completion.
    TweenPtr throwY(double from, double v, double minDur = 0, Callback done = {}) {
        target->setY(from);
        ThrowProps p;
        p.y = ThrowProp{v, 0, -260, 300};
        return ThrowPropsPlugin::to(target.get(), p, {}, std::move(done), EaseLookup::find("Expo.easeOut"), 10, minDur, 0);
    }
    std::shared_ptr<Sprite> target;
};

TEST_F(ScrollThrowTest, StartsWithTheVelocityAndSlowsDownIntoTheRange) {
    throwY(0, -2000);
    double dt = 1.0 / 60;
    rt.advanceFrames(1);
    double first = target->y();
    // The first frame's step over the frame time must be within 15 % of -2000 px/s; each later
    // step may not exceed the one before.
    EXPECT_NEAR(first / dt, -2000, 2000 * 0.15);
    double prevStep = first;
    double prev = first;
    for (int i = 0; i < 30; ++i) {
        rt.advanceFrames(1);
        double step = target->y() - prev;
        EXPECT_LE(std::fabs(step), std::fabs(prevStep) + 1e-9);  // never speeds up
        EXPECT_GE(target->y(), -260);
        prevStep = step;
        prev = target->y();
    }
    rt.advance(11);
    EXPECT_DOUBLE_EQ(target->y(), -260);
}

TEST_F(ScrollThrowTest, VelocityZeroOnlyBringsBackAValueOutsideTheRange) {
    struct Case { double from, v, end; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Velocity 0 leaves -100 inside the range; 50 above the top comes back to 0 and -400 below to
    // -260; NaN and infinite velocities leave -100 where it is; each throw calls done once.
    const Case cases[] = {{-100, 0, -100}, {50, 0, 0}, {-400, 0, -260}, {-100, nan, -100}, {-100, inf, -100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " v " << c.v);
        int done = 0;
        throwY(c.from, c.v, 0, lambda([&] { ++done; }));
        rt.advance(11);
        EXPECT_DOUBLE_EQ(target->y(), c.end);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(ScrollThrowTest, DurationStaysWithinTheLimitsAndAKillNeverCompletes) {
    int done = 0;
    // The 0.3 s minimum holds for a slow throw; a hard throw into a range of 1e6 px is capped at
    // the 10 s maximum, and a kill two frames in leaves y where it stood and never calls done.
    auto shortThrow = throwY(0, -50, 0.3, lambda([&] { ++done; }));
    EXPECT_GE(shortThrow->duration(), 0.3);
    TweenMax::killTweensOf(target.get());

    ThrowProps wide;
    wide.y = ThrowProp{-5000, 0, -1e6, 300};
    target->setY(0);
    auto longThrow = ThrowPropsPlugin::to(target.get(), wide, {}, lambda([&] { ++done; }), nullptr, 10, 0, 0);
    EXPECT_DOUBLE_EQ(longThrow->duration(), 10);
    rt.advanceFrames(2);
    TweenMax::killTweensOf(target.get());
    double y = target->y();
    EXPECT_LT(y, 0);
    rt.advance(11);
    EXPECT_EQ(done, 0);
    EXPECT_DOUBLE_EQ(target->y(), y);
}

} // namespace
} // namespace vimo
