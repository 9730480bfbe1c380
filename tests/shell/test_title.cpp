// The title screen: its three buttons, the click before every action, the dead
// leaderboard button, and the best score and captions of the visit.
#include <functional>
#include <optional>

#include "ShellFixture.h"
#include "platform/TextField.h"
#include "services/GameCenterExample.h"
#include "services/GoViralExample.h"
#include "shell/Titel.h"
#include "shell/StubScreens.h"
#include "tween/TweenMax.h"

namespace vimo {
namespace {

using test::ScopedAppClass;
using test::stubOf;

// A recorder that lets the test look at the app at the moment a sound starts.
class WatchedSoundBackend : public RecordingSoundBackend {
public:
    // Runs the test's hook before handing the call on to the recorder, so the hook sees the app as
    // it was when the sound was asked for, before the play is recorded; with no hook set it only
    // records.
    VoiceId play(const std::string& name, double startTimeMs, int loops, const SoundTransform& t) override {
        if (onPlay) onPlay(name);
        return RecordingSoundBackend::play(name, startTimeMs, loops, t);
    }
    // Empty by default. Each press in the tests sets it, then clears it, because the lambda holds
    // references to locals of one loop pass that must not be reached by sounds in later runs.
    std::function<void(const std::string&)> onPlay;
};

class TitleTest : public test::ShellTest {
protected:
    // Swaps in the watching recorder after the base set-up. The fixture's `sound` is pointed at
    // the same object, so playCount and lastVolumeOf read what the hook also saw.
    void SetUp() override {
        ShellTest::SetUp();
        auto backend = std::make_unique<WatchedSoundBackend>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The
        // backend now owns the object, and `watched` only borrows it.
        watched = backend.get();
        setSoundBackend(std::move(backend));
        sound = watched;
    }
    // Starts the app and waits until the first title is live and its overlay gone.
    Titel* liveTitle() {
        // By 1.0 s the first overlay has faded out, so the title takes input. The cast yields null
        // if the title slot holds some other clip, and callers assert on that.
        start();
        rt.advance(1.0);
        return dynamic_cast<Titel*>(main->titel_screen.get());
    }
    Point centreOf(DisplayObject* o) {
        // Bounds are measured in stage coordinates, because the pointer calls take stage points.
        // For example, bounds x 100 and width 40 give a centre x of 120.
        Rectangle r = o->getBounds(&stage());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A full down-and-up at one point reaches whatever display object is hit there, which may be a
    // child of `o` rather than `o` itself.
    void press(DisplayObject* o) {
        Point c = centreOf(o);
        rt.pointerDown(c.x, c.y);
        rt.pointerUp(c.x, c.y);
    }

    WatchedSoundBackend* watched = nullptr;
};

TEST_F(TitleTest, EveryButtonClicksBeforeItActs) {
    struct Press {
        const char* button;
        bool effects;
    };
    // Each button is pressed once with effects on and once with them off, each in a fresh run, so
    // six runs in all.
    const Press cases[] = {{"play_btn", true},  {"info_btn", true},  {"share_btn", true},
                           {"play_btn", false}, {"info_btn", false}, {"share_btn", false}};
    for (Press p : cases) {
        SCOPED_TRACE(std::string(p.button) + (p.effects ? " effects on" : " effects off"));
        newRun();
        Titel* title = liveTitle();
        ASSERT_NE(title, nullptr);
        Main& m = *main;
        ASSERT_EQ(m.blende, nullptr);
        ASSERT_TRUE(m.xml_spielbereit);
        // Set after start, so it overrides whatever the loaded settings record said.
        m.sound_fx_an = p.effects;

        // What the app looked like when the click started.
        struct Seen {
            int clicks = 0;
            bool overlay = false, panel = false, menu = false;
        } seen;
        // Only the click sound takes a snapshot; the title music and other sounds pass through
        // untouched.
        watched->onPlay = [&](const std::string& name) {
            if (name != "sound_button") return;
            ++seen.clicks;
            seen.overlay = m.blende != nullptr;
            seen.panel = m.game_center->visible();
            seen.menu = m.viral->visible();
        };

        MovieClip* button = title->child<MovieClip>(p.button);
        ASSERT_NE(button, nullptr);
        // The share button is pressed through a child that has the same name as the title's info
        // button. The checks below prove that this child starts no info transition.
        if (std::string(p.button) == "share_btn") {
            // The finger lands on the share symbol's inner clip, which is also called info_btn.
            Point c = centreOf(button);
            DisplayObject* hit = rt.hitTest(c.x, c.y);
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->name(), "info_btn");
            EXPECT_EQ(hit->parent(), button);
        }
        // The capture starts just before the press, so only log lines written by this click are
        // counted.
        LogCapture presses;
        press(button);
        watched->onPlay = nullptr;

        EXPECT_EQ(seen.clicks, p.effects ? 1 : 0);
        EXPECT_EQ(sound->playCount("sound_button"), p.effects ? 1 : 0);
        // When effects are on, the click plays before the action: no overlay yet, the panel still
        // visible, and the menu still hidden.
        if (p.effects) {
            EXPECT_FALSE(seen.overlay);
            EXPECT_TRUE(seen.panel);
            EXPECT_FALSE(seen.menu);
        }

        const std::string name = p.button;
        if (name == "play_btn") {
            // The play path logs the first and third markers but never reaches the fourth, and it
            // starts the plain overlay.
            EXPECT_TRUE(presses.contains("1PLay"));
            EXPECT_TRUE(presses.contains("P3Lay"));
            EXPECT_FALSE(presses.contains("4PLay"));
            ASSERT_NE(m.blende, nullptr);
            EXPECT_EQ(m.blende->className(), "Blende");
        } else if (name == "info_btn") {
            ASSERT_NE(m.blende, nullptr);
            EXPECT_EQ(m.blende->className(), "Blende");
            EXPECT_FALSE(m.game_center->visible());  // hidden at once for the info screen
        } else {
            EXPECT_TRUE(m.viral->visible());
            // Opening the share menu lifts it to the top of Main's children.
            EXPECT_EQ(m.getChildIndex(m.viral.get()), m.numChildren() - 1);
            EXPECT_EQ(m.blende, nullptr);  // the inner info_btn started no transition
            EXPECT_TRUE(m.game_center->visible());
            // A full second later nothing has moved: no overlay, and the same title still on stage
            // at full alpha.
            rt.advance(1.0);
            EXPECT_EQ(m.blende, nullptr);
            EXPECT_EQ(m.titel_screen.get(), title);
            EXPECT_EQ(title->stage(), &stage());
            EXPECT_EQ(title->alpha(), 1);
        }
    }
}

TEST_F(TitleTest, InfoButtonWithAndWithoutAnInfoScreen) {
    for (bool infoExists : {false, true}) {
        SCOPED_TRACE(infoExists ? "stub info screen" : "no info screen");
        newRun();
        // A null factory leaves no Info class registered, so the transition has no screen to
        // build.
        ScopedAppClass info("Info", infoExists ? stubOf("info") : nullptr);
        Titel* title = liveTitle();
        ASSERT_NE(title, nullptr);
        Main& m = *main;
        // This shared pointer keeps the title alive, so `title` stays valid after Main releases
        // it.
        auto keep = m.titel_screen;  // the title may be dropped by Main below
        ASSERT_TRUE(m.game_center->visible());

        press(title->info_btn());
        EXPECT_FALSE(m.game_center->visible());
        ASSERT_NE(m.blende, nullptr);

        if (!infoExists) {
            // The transition ends without a new screen: the title stays, uncovered and usable.
            rt.advance(1.5);
            EXPECT_EQ(m.info_screen, nullptr);
            EXPECT_EQ(m.blende, nullptr);
            EXPECT_EQ(m.titel_screen.get(), title);
            EXPECT_EQ(title->stage(), &stage());
            EXPECT_EQ(title->alpha(), 1);
            EXPECT_TRUE(m.game_center->visible());
            // The share menu opening proves the title still reacts to presses after the aborted
            // transition.
            press(title->share_btn());
            EXPECT_TRUE(m.viral->visible());
        } else {
            // 0.4 s after the press the new screen exists, while the panel stays hidden.
            rt.advance(0.4);
            ASSERT_NE(m.info_screen, nullptr);
            EXPECT_EQ(m.info_screen->className(), "StubScreen");
            EXPECT_FALSE(m.game_center->visible());
            // At 1.5 s in all, the title has been dropped from Main and from the stage.
            rt.advance(1.1);
            EXPECT_EQ(m.titel_screen, nullptr);
            EXPECT_EQ(title->stage(), nullptr);
            EXPECT_FALSE(m.game_center->visible());
            EXPECT_EQ(m.info_screen->alpha(), 1);
        }
    }
}

TEST_F(TitleTest, LeaderboardButtonOfTheTitleDoesNothing) {
    Titel* title = liveTitle();
    ASSERT_NE(title, nullptr);
    Main& m = *main;
    ASSERT_NE(title->leader_btn(), nullptr);
    press(title->leader_btn());
    // No click sound, overlay or menu comes from this button, and after a second no screen has
    // changed.
    EXPECT_EQ(sound->playCount("sound_button"), 0);
    EXPECT_EQ(m.blende, nullptr);
    EXPECT_FALSE(m.viral->visible());
    rt.advance(1.0);
    EXPECT_EQ(m.blende, nullptr);
    EXPECT_EQ(m.titel_screen.get(), title);
    EXPECT_EQ(m.info_screen, nullptr);
    EXPECT_EQ(m.spiel_screen, nullptr);
}

TEST_F(TitleTest, BestScoreAndCaptionsOfTheVisit) {
    struct Case {
        const char* profile;
        int best;
        int language;
        int layout;
    };
    // The layout frame comes from the profile (phone 3, tablet 1), and the caption frame equals
    // the stored language number, e.g. 5 shows frame 5.
    for (Case c : {Case{"phone", 42, 5, 3}, Case{"tablet", 7, 6, 1}}) {
        SCOPED_TRACE(c.profile);
        newRun();
        useProfile(c.profile);
        Value rec = Value::object();
        rec.set("spiel_score", Value::integer(c.best));
        rec.set("hg_sound_an", Value::boolean(true));
        rec.set("sound_fx_an", Value::boolean(true));
        rec.set("sprache_nr", Value::integer(c.language));
        // The record must be written before start, which reads it while building the title.
        writeSettings(rec);
        Titel* title = liveTitle();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->currentFrame(), c.layout);
        ASSERT_NE(title->best_txt(), nullptr);
        EXPECT_EQ(title->best_txt()->text(), std::to_string(c.best));
        for (MovieClip* caption : {title->beat_mc(), title->play_mc(), title->subhead_mc()}) {
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->currentFrame(), c.language);
        }
        // The panel was handed the same best score.
        EXPECT_EQ(main->game_center->score, c.best);
    }
}

} // namespace
} // namespace vimo
