// Screen transitions: the timetable of overlay and screens, the overlays used, the rating
// event per title arrival, the game-service panel, the loading clip and the language change.
#include <optional>

#include "ShellFixture.h"
#include "platform/TextField.h"
#include "services/GameCenterExample.h"
#include "services/RateBoxExample.h"
#include "shell/Titel.h"
#include "shell/StubScreens.h"
#include "tween/TweenMax.h"

namespace vimo {
namespace {

using test::ScopedAppClass;
using test::StubScreen;
using test::asStub;
using test::stubOf;


using TransitionTest = test::ShellTest;

// Timetable of one transition: at 0 s the overlay is added transparent on top; by 0.3 s it is
// opaque; at 0.4 s the new screen is built at alpha 0; at 0.7 s it shows and the old one is
// removed; at 1.0 s the overlay is gone.
TEST_F(TransitionTest, TimetableOfOneTransition) {
    // This profile gives ypos 160 and scale 1.425, so placement errors show as wrong numbers
    // rather than zeros.
    useProfile("phone-tall");  // screens sit at y 160 there
    ScopedAppClass info("Info", stubOf("info"));
    Main& m = start();
    rt.advance(1.0);
    ASSERT_EQ(m.ypos, 160);
    std::shared_ptr<MovieClip> title = m.titel_screen;
    ASSERT_NE(title, nullptr);

    m.play_info();
    std::shared_ptr<MovieClip> overlay = m.blende;
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->className(), "Blende");
    EXPECT_EQ(overlay->alpha(), 0);
    EXPECT_EQ(m.getChildIndex(overlay.get()), m.numChildren() - 1);
    // The overlay takes the device scale and offset, just as the screens do.
    EXPECT_DOUBLE_EQ(overlay->scaleX(), 1.425);
    EXPECT_EQ(overlay->y(), 160);

    rt.advance(0.2);
    EXPECT_GT(overlay->alpha(), 0);
    EXPECT_LT(overlay->alpha(), 1);
    rt.advance(0.1);  // 0.3 s
    EXPECT_NEAR(overlay->alpha(), 1, 1e-9);
    EXPECT_EQ(m.info_screen, nullptr);
    EXPECT_EQ(title->stage(), &stage());

    rt.advance(0.1);  // 0.4 s: the new screen, transparent, behind the overlay
    ASSERT_NE(m.info_screen, nullptr);
    StubScreen* stub = asStub(m.info_screen);
    ASSERT_NE(stub, nullptr);
    // The stub's added handler ran exactly once when the screen went on stage.
    EXPECT_EQ(stub->added, 1);
    EXPECT_EQ(m.info_screen->alpha(), 0);
    EXPECT_DOUBLE_EQ(m.info_screen->scaleX(), 1.425);
    EXPECT_DOUBLE_EQ(m.info_screen->scaleY(), 1.425);
    EXPECT_EQ(m.info_screen->x(), 0);
    EXPECT_EQ(m.info_screen->y(), 160);
    EXPECT_EQ(title->stage(), &stage());
    // From the top: loading clip, overlay, game-service panel, new screen.
    int top = m.numChildren() - 1;
    // The loading clip stays topmost, so it can cover even a running transition.
    EXPECT_EQ(m.getChildIndex(m.ladeclip.get()), top);
    EXPECT_EQ(m.getChildIndex(overlay.get()), top - 1);
    EXPECT_EQ(m.getChildIndex(m.game_center.get()), top - 2);
    EXPECT_EQ(m.getChildIndex(m.info_screen.get()), top - 3);

    // At 0.6 s the new screen is still transparent and the title is still on stage.
    rt.advance(0.2);
    EXPECT_EQ(m.info_screen->alpha(), 0);
    EXPECT_EQ(title->stage(), &stage());
    rt.advance(0.1);  // 0.7 s: the report
    EXPECT_EQ(m.info_screen->alpha(), 1);
    EXPECT_EQ(m.titel_screen, nullptr);
    EXPECT_EQ(title->stage(), nullptr);
    EXPECT_EQ(title->parent(), nullptr);
    // The title's own removal handler ran: its buttons no longer listen.
    auto* t = dynamic_cast<Titel*>(title.get());
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->play_btn()->hasEventListener(MouseEvent::MOUSE_DOWN));
    EXPECT_FALSE(t->info_btn()->hasEventListener(MouseEvent::MOUSE_DOWN));
    EXPECT_FALSE(t->share_btn()->hasEventListener(MouseEvent::MOUSE_DOWN));
    // The overlay is still held while it fades out, and it stays above the new screen.
    EXPECT_EQ(m.blende, overlay);  // still fading out
    EXPECT_LT(m.getChildIndex(m.info_screen.get()), m.getChildIndex(overlay.get()));

    rt.advance(0.3);  // 1.0 s
    EXPECT_EQ(m.blende, nullptr);
    EXPECT_EQ(overlay->parent(), nullptr);

    // Back to the title: the plain overlay again, and the stub's removal ran once.
    std::shared_ptr<MovieClip> infoScreen = m.info_screen;
    // This is the return trip: the same timetable with the plain overlay, after which the stub's
    // removed handler has run once.
    m.titel_screen_hin();
    ASSERT_NE(m.blende, nullptr);
    EXPECT_EQ(m.blende->className(), "Blende");
    rt.advance(1.0);
    EXPECT_NE(m.titel_screen, nullptr);
    EXPECT_EQ(m.info_screen, nullptr);
    EXPECT_EQ(asStub(infoScreen)->removed, 1);
    EXPECT_EQ(m.blende, nullptr);
}

// The first-start overlay on a tablet plays from frame 1, then stops and holds at frame 15.
TEST_F(TransitionTest, FirstStartOverlayOnATabletStopsAtFrame15) {
    useProfile("tablet");
    Main& m = start();
    ASSERT_NE(m.blende, nullptr);
    EXPECT_EQ(m.blende->className(), "Blende_info");
    EXPECT_EQ(m.blende->currentFrame(), 1);
    EXPECT_TRUE(m.blende->isPlaying());
    rt.advance(0.3);
    EXPECT_EQ(m.blende->currentFrame(), 15);
    EXPECT_FALSE(m.blende->isPlaying());
    rt.advance(0.2);
    EXPECT_EQ(m.blende->currentFrame(), 15);
    // This reaches 1.0 s, so the first-start transition is over before the next one begins.
    rt.advance(0.5);
    // Any later transition to the title uses the plain overlay.
    m.titel_screen_hin();
    ASSERT_NE(m.blende, nullptr);
    EXPECT_EQ(m.blende->className(), "Blende");
}

TEST_F(TransitionTest, EveryTitleArrivalCountsOneRatingEvent) {
    ScopedAppClass info("Info", stubOf("info"));
    Main& m = start();
    rt.advance(0.65);
    EXPECT_EQ(prompt->events, 0);
    // The rating event fires at the 0.7 s report of a title arrival, and the rating driver is
    // lifted to the top.
    rt.advance(0.05);  // 0.7 s: the first title reports
    EXPECT_EQ(prompt->events, 1);
    EXPECT_EQ(m.getChildIndex(m.ratebox.get()), m.numChildren() - 1);
    rt.advance(0.3);

    m.play_info();
    rt.advance(1.0);
    ASSERT_NE(m.info_screen, nullptr);
    // Arriving at the info screen adds no event; only the next title arrival, again at 0.7 s,
    // counts the second.
    EXPECT_EQ(prompt->events, 1);  // the info screen counts nothing
    m.titel_screen_hin();
    rt.advance(0.65);
    EXPECT_EQ(prompt->events, 1);
    rt.advance(0.05);
    EXPECT_EQ(prompt->events, 2);
    rt.advance(0.3);
    ASSERT_NE(m.titel_screen, nullptr);
    EXPECT_EQ(prompt->events, 2);
}

TEST_F(TransitionTest, GameServicePanelIsHiddenAtOnceOnlyForTheInfoScreen) {
    struct Case {
        const char* id;
        const char* cls;
        bool hiddenAtOnce;
    };
    for (Case c : {Case{"spiel", "Spiel", false}, Case{"info", "Info", true}}) {
        SCOPED_TRACE(c.id);
        newRun();
        ScopedAppClass screen(c.cls, stubOf(c.id));
        Main& m = start();
        rt.advance(1.0);
        ASSERT_TRUE(m.game_center->visible());
        if (std::string(c.id) == "spiel")
            m.play_game();
        else
            m.play_info();
        // A game transition keeps the panel visible until the new screen is built at 0.4 s, while
        // the info transition hides it at once.
        EXPECT_EQ(m.game_center->visible(), !c.hiddenAtOnce);
        rt.advance(0.3);
        EXPECT_EQ(m.game_center->visible(), !c.hiddenAtOnce);
        rt.advance(0.1);  // 0.4 s: the new screen is built
        EXPECT_FALSE(m.game_center->visible());
        rt.advance(1.0);
        EXPECT_FALSE(m.game_center->visible());
        EXPECT_EQ(m.titel_screen, nullptr);
    }
}

TEST_F(TransitionTest, LoadingClipKeepsStagePixelsOnEveryDevice) {
    struct Case {
        const char* profile;
        int ypos;
    };
    // The tablet-wide profile offsets the screens by 38, yet the loading clip stays at scale 1 at
    // the origin.
    for (Case c : {Case{"phone", 0}, Case{"tablet-wide", 38}}) {
        SCOPED_TRACE(c.profile);
        newRun();
        useProfile(c.profile);
        Main& m = start();
        rt.advance(1.0);
        ASSERT_NE(m.ladeclip, nullptr);
        EXPECT_EQ(m.ladeclip->currentFrame(), 3);
        EXPECT_EQ(m.ladeclip->scaleX(), 1);
        EXPECT_EQ(m.ladeclip->scaleY(), 1);
        EXPECT_EQ(m.ladeclip->x(), 0);
        EXPECT_EQ(m.ladeclip->y(), 0);
        // ...while the screens follow the device layout.
        ASSERT_NE(m.titel_screen, nullptr);
        EXPECT_EQ(m.titel_screen->y(), c.ypos);
        EXPECT_DOUBLE_EQ(m.titel_screen->scaleX(), m.ip_scale);
    }
}

TEST_F(TransitionTest, LanguageChangeRebuildsTheInfoScreen) {
    ScopedAppClass info("Info", stubOf("info"));
    Main& m = start();
    rt.advance(1.0);
    m.play_info();
    rt.advance(1.0);
    std::shared_ptr<MovieClip> old = m.info_screen;
    ASSERT_NE(asStub(old), nullptr);
    auto* lade_txt = m.ladeclip->child<MovieClip>("lade_mc")->child<TextField>("lade_txt");
    ASSERT_NE(lade_txt, nullptr);
    ASSERT_FALSE(m.ladeclip->visible());
    ASSERT_FALSE(lade_txt->text().empty());

    // What the info screen's language button does.
    m.sprache_nr = 1;
    // This step shows the loading clip and blanks its text before the catalogue is reloaded.
    m.sprach_einstellungen();
    EXPECT_TRUE(m.ladeclip->visible());
    EXPECT_EQ(lade_txt->text(), "");
    // The old info screen is removed at once, before the overlay covers it, and a fresh one is
    // built at 0.4 s.
    m.sprache_neu_info();
    EXPECT_EQ(m.info_screen, nullptr);
    EXPECT_EQ(old->stage(), nullptr);
    EXPECT_EQ(asStub(old)->removed, 1);
    ASSERT_NE(m.blende, nullptr);

    rt.advance(0.3);
    EXPECT_EQ(m.info_screen, nullptr);
    rt.advance(0.1);
    ASSERT_NE(m.info_screen, nullptr);
    EXPECT_NE(m.info_screen, old);
    // The loading clip is kept above the overlay during the rebuild.
    EXPECT_GT(m.getChildIndex(m.ladeclip.get()), m.getChildIndex(m.blende.get()));
    rt.advance(0.6);
    EXPECT_EQ(m.info_screen->alpha(), 1);
    EXPECT_EQ(m.blende, nullptr);
    // Language number 1 loads the catalogue the test expects, fragen_en.xml.
    EXPECT_EQ(m.temp_pfad, "fragen_en.xml");
    EXPECT_TRUE(m.xml_spielbereit);
}

TEST_F(TransitionTest, LeavingAScreenStopsItsDelayedCalls) {
    // The stub makes one delayed call 2.0 s after it arrives.
    ScopedAppClass info("Info", stubOf("info", 2.0));
    Main& m = start();
    rt.advance(1.0);

    // Staying: the screen's call comes 2 s after its arrival.
    m.play_info();
    rt.advance(0.4);
    std::shared_ptr<MovieClip> stayed = m.info_screen;
    ASSERT_NE(asStub(stayed), nullptr);
    // 2.1 s after arrival passes the 2.0 s delay, so the screen that stays gets its call.
    rt.advance(2.1);
    EXPECT_EQ(asStub(stayed)->lateCalls, 1);

    // Leaving before it: the transition stops it, though the screen object still lives here.
    m.titel_screen_hin();
    rt.advance(1.0);
    m.play_info();
    rt.advance(0.4);
    std::shared_ptr<MovieClip> left = m.info_screen;
    ASSERT_NE(asStub(left), nullptr);
    ASSERT_NE(left, stayed);
    // This screen leaves 1.4 s after arrival, before its delay runs out; 3 s later it has been
    // removed once and its call never came.
    rt.advance(1.0);
    m.titel_screen_hin();
    rt.advance(3.0);
    EXPECT_EQ(asStub(left)->removed, 1);
    EXPECT_EQ(asStub(left)->lateCalls, 0);
}

} // namespace
} // namespace vimo
