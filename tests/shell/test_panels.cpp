// The panels over the screens: the game-service panel against a fake service, the
// rating-prompt driver, and the share menu's buttons.
#include <optional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "platform/Config.h"
#include "platform/TextField.h"
#include "services/GameCenterExample.h"
#include "services/GoViralExample.h"
#include "services/RateBoxExample.h"
#include "shell/Titel.h"

namespace vimo {
namespace {

// A game service that is there, records what the panel asks of it and answers sign-ins
// when the test says so.
class FakeGameCenter : public GameCenter {
public:
    // One recorded reportScoreForCategory call; the defaulted equality lets a test compare a whole
    // expected record with EXPECT_EQ.
    struct Report {
        int score;
        std::string category;
        int context;
        bool operator==(const Report&) const = default;
    };
    // One recorded showLeaderboardForCategory call, compared the same way as Report.
    struct Board {
        std::string category, timeScope;
        bool operator==(const Board&) const = default;
    };

    // The fake always reports the service as present, so every panel under test finds one.
    bool isGameCenterAvailable() override { return true; }
    // Counts sign-in requests but never signs in by itself; the flag changes only through signIn
    // or failSignIn, so tests control when authentication resolves.
    void authenticateLocalUser(bool) override { ++authRequests; }
    bool isUserAuthenticated() override { return signedIn; }
    void reportScoreForCategory(int score, const std::string& category, int context) override {
        reports.push_back({score, category, context});
    }
    void showLeaderboardForCategory(const std::string& category, const std::string& timeScope) override {
        boards.push_back({category, timeScope});
    }

    // The flag is set before the event goes out, so a listener that asks isUserAuthenticated while
    // handling AUTH_SUCCEEDED already gets true.
    void signIn() {
        signedIn = true;
        GameCenterEvent e(GameCenterEvent::AUTH_SUCCEEDED);
        dispatchEvent(e);
    }
    // Clears the flag first, then dispatches AUTH_FAILED with a message, mirroring signIn's order.
    void failSignIn() {
        signedIn = false;
        GameCenterErrorEvent e(GameCenterErrorEvent::AUTH_FAILED, "The user cancelled.");
        dispatchEvent(e);
    }

    bool signedIn = false;
    int authRequests = 0;
    std::vector<Report> reports;
    std::vector<Board> boards;
};

// Fixture that puts a fresh FakeGameCenter in place after the shell's own setup, before any test
// calls start().
class PanelTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        gc = std::make_shared<FakeGameCenter>();
        GameCenter::install(gc);
    }
    // Builds the stored settings record read at start-up, so it must run before start(). Only
    // language, kids mode, brain mode and best score vary; sound, font, swipe and the rest are
    // fixed.
    void writeRecord(int language, int kids, bool brain, int best) {
        Value rec = Value::object();
        rec.set("spiel_score", Value::integer(best));
        rec.set("hg_sound_an", Value::boolean(true));
        rec.set("sound_fx_an", Value::boolean(true));
        rec.set("kidsmode", Value::integer(kids));
        rec.set("schrift", Value::integer(2));
        rec.set("sprache_nr", Value::integer(language));
        rec.set("swipe", Value::boolean(false));
        rec.set("brain", Value::boolean(brain));
        writeSettings(rec);
    }
    // Starts the app and waits until the first title is live and its overlay gone.
    GameCenterExample& panelOverLiveTitle() {
        // Start the app, then let 1.0 s pass so the first title is live.
        start();
        rt.advance(1.0);
        return *main->game_center;
    }
    // Clicks at the centre of the object's bounds in stage coordinates, with down and up at the
    // same point.
    void press(DisplayObject* o) {
        Rectangle r = o->getBounds(&stage());
        rt.pointerDown(r.x + r.width / 2, r.y + r.height / 2);
        rt.pointerUp(r.x + r.width / 2, r.y + r.height / 2);
    }
    // Turns a null field into "<missing>", so an absent field fails the comparison with a readable
    // value instead of dereferencing null.
    static std::string text(TextField* t) { return t ? t->text() : "<missing>"; }

    std::shared_ptr<FakeGameCenter> gc;
};

TEST_F(PanelTest, FirstTitleConnectsAndReportsOnlyAfterSignIn) {
    struct Case {
        bool brain;
        int kids;
        FakeGameCenter::Report report;
    };
    // Best score 42 in every case: kids mode off reports this run's game score (none yet).
    const Case cases[] = {
        {false, 0, {0, "vimo_highscore", 10}},
        {true, 0, {0, "vimo_brain_highscore", 10}},
        {false, 2, {42, "vimo_kids_highscore", 10}},
        {true, 2, {42, "vimo_kids_brain_highscore", 10}},
    };
    // Each case gets its own run, so sign-in state, the record and the panel from the previous
    // case do not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report.category);
        newRun();
        writeRecord(2, c.kids, c.brain, 42);
        GameCenterExample& panel = panelOverLiveTitle();
        EXPECT_TRUE(panel.visible());
        EXPECT_EQ(panel.currentLabel(), "iphone_lade");
        EXPECT_EQ(text(panel.fin_txt()), "... verbinde ...");
        // Start-up asked for exactly one sign-in, and nothing is reported before it succeeds.
        EXPECT_EQ(gc->authRequests, 1);
        EXPECT_TRUE(gc->reports.empty());
        // The constructor's not-signed-in text was cancelled by the first transition.
        rt.advance(2.0);
        EXPECT_EQ(text(panel.fin_txt()), "... verbinde ...");
        EXPECT_TRUE(gc->reports.empty());

        // The report is checked right after signIn returns, so it must be sent while the success
        // event is being dispatched.
        gc->signIn();
        ASSERT_EQ(gc->reports.size(), 1u);
        EXPECT_EQ(gc->reports[0], c.report);
        EXPECT_EQ(panel.currentLabel(), "iphone");
        EXPECT_EQ(text(panel.fin_txt()), "");
        EXPECT_EQ(text(panel.fin_cyr_txt()), "");
        EXPECT_EQ(text(panel.test2_txt()), "Text ------ -gesetzt");
        ASSERT_NE(panel.sprach_mc(), nullptr);
        // Language 2 shows frame 2 of the language clip, the same frame Sprache::frame gives for
        // 2.
        EXPECT_EQ(panel.sprach_mc()->currentFrame(), 2);
    }
}

TEST_F(PanelTest, FailedSignInAndTheTitleReachedAgain) {
    struct Case {
        int language;
        bool cyrillicField;
        const char* connecting;
        const char* notSignedIn;
    };
    const Case cases[] = {
        {4, true, "... bağlanıyor ...", "Game Center\u2019a bağlı değilsin!"},
        {5, false, "... connecting ...", "You're not logged in to Game Center!"},
        {3, true, "... соединяю ...", "Вы не залогинены в Game Center!"},
        {2, false, "... verbinde ...", "Du bist nicht im Game Center eingeloggt!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        newRun();
        writeRecord(c.language, 0, false, 5);
        GameCenterExample& panel = panelOverLiveTitle();
        // Russian and Turkish put the status in the Cyrillic field; the other two languages use
        // the plain field. The other field must then stay empty.
        auto status = [&] { return text(c.cyrillicField ? panel.fin_cyr_txt() : panel.fin_txt()); };
        auto other = [&] { return text(c.cyrillicField ? panel.fin_txt() : panel.fin_cyr_txt()); };
        EXPECT_EQ(status(), c.connecting);

        gc->failSignIn();
        EXPECT_EQ(status(), c.notSignedIn);
        EXPECT_EQ(other(), "");
        EXPECT_EQ(panel.currentLabel(), "iphone_lade");
        EXPECT_TRUE(gc->reports.empty());

        // A new title: the connecting frame and the diagnostic line, the status kept, no report.
        main->titel_screen_hin();
        // Let the new title come up before checking the panel again.
        rt.advance(1.0);
        ASSERT_NE(main->titel_screen, nullptr);
        EXPECT_TRUE(panel.visible());
        EXPECT_EQ(panel.currentLabel(), "iphone_lade");
        EXPECT_EQ(text(panel.test_txt()), " web udn anmeldnen geht niocht");
        EXPECT_EQ(status(), c.notSignedIn);
        EXPECT_TRUE(gc->reports.empty());
        EXPECT_EQ(gc->authRequests, 1);  // the panel asks for no second sign-in
    }
}

// A single run in German, the record left as the fixture's start() provides it.
TEST_F(PanelTest, LeaderboardButton) {
    GameCenterExample& panel = panelOverLiveTitle();
    ASSERT_NE(panel.highscore_btn(), nullptr);

    // Signed in: the leaderboard of the mode at the moment of the press, on today.
    gc->signIn();
    // Brain mode is switched on only after sign-in, so the chosen category shows the mode is read
    // when the button is pressed.
    main->brain = true;
    press(panel.highscore_btn());
    ASSERT_EQ(gc->boards.size(), 1u);
    EXPECT_EQ(gc->boards[0], (FakeGameCenter::Board{"vimo_brain_highscore", GCTimeScope::TODAY}));
    // Opening the leaderboard starts no screen transition.
    EXPECT_EQ(main->blende, nullptr);

    // Not signed in: the connecting text at once, the not-signed-in text 1.0 s later.
    gc->failSignIn();
    // Precondition: the failed sign-in has already shown the not-signed-in text.
    ASSERT_EQ(text(panel.fin_txt()), "Du bist nicht im Game Center eingeloggt!");
    press(panel.highscore_btn());
    EXPECT_EQ(gc->boards.size(), 1u);
    EXPECT_EQ(panel.currentLabel(), "iphone_lade");
    EXPECT_EQ(text(panel.fin_txt()), "... verbinde ...");
    // At 0.9 s the connecting text still shows; the extra 0.1 s reaches the 1.0 s mark where it
    // switches.
    rt.advance(0.9);
    EXPECT_EQ(text(panel.fin_txt()), "... verbinde ...");
    rt.advance(0.1);
    EXPECT_EQ(text(panel.fin_txt()), "Du bist nicht im Game Center eingeloggt!");

    // A screen change within that second cancels the text.
    press(panel.highscore_btn());
    EXPECT_EQ(text(panel.fin_txt()), "... verbinde ...");
    // The screen change comes 0.5 s after the press, inside the one-second wait.
    rt.advance(0.5);
    main->titel_screen_hin();
    // Two seconds is well past the original 1.0 s mark, so an uncancelled timer would have fired
    // by now.
    rt.advance(2.0);
    EXPECT_EQ(text(panel.fin_txt()), "... verbinde ...");
    EXPECT_EQ(gc->boards.size(), 1u);
}

TEST_F(PanelTest, RatingPromptTextsAndConditions) {
    struct Case {
        int language;
        const char* title;
        const char* rateNow;
        const char* never;
    };
    const Case cases[] = {
        {5, "Please rate vimo!", "Rate now!!", "Nope!"},
        {6, "Please rate vimo!", "Rate now!!", "Nope!"},
        {2, "Ist vimo! toll?", "Ja, ich liebe vimo!!", "Nein, es gibt es Grund zur Verdrossenheit!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        newRun();
        Config::global().set("store_id", "123456789");  // the configuration belongs to the run
        writeRecord(c.language, 0, false, 0);
        // start() returns the app's Main, used below to switch language after start-up.
        Main& m = start();
        const RateBox::Settings& s = prompt->settings;
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.rateNowLabel, c.rateNow);
        EXPECT_EQ(s.neverAgainLabel, c.never);
        EXPECT_EQ(s.iosAppId, "123456789");
        // The prompt may appear after 3 events, with no minimum number of launches or days and a
        // one-day cool-down.
        EXPECT_EQ(s.minLaunchesTilPrompt, 0);
        EXPECT_EQ(s.minEventsTilPrompt, 3);
        EXPECT_EQ(s.minDaysTilPrompt, 0);
        EXPECT_EQ(s.coolDownDays, 1);
        // The texts stay in the language of the start-up.
        m.sprache_nr = c.language == 2 ? 1 : 2;
        m.sprach_einstellungen();
        rt.advance(1.0);
        EXPECT_EQ(prompt->settings.title, c.title);
    }
}

TEST_F(PanelTest, RatingPromptOnAPlatformWithoutIt) {
    // No rating prompt is installed, so the platform counts as lacking one.
    RateBox::install(nullptr);
    Main& m = start();
    rt.advance(1.0);
    ASSERT_NE(m.titel_screen, nullptr);
    // A deactivate and activate cycle would normally count a launch; here it must reach no prompt
    // and leave the app running.
    rt.deactivate();
    rt.activate();
    m.titel_screen_hin();
    rt.advance(1.0);
    EXPECT_EQ(RateBox::rateBox(), nullptr);
    // The fixture's prompt object stays untouched: no events, no launches, no texts.
    EXPECT_EQ(prompt->events, 0);
    EXPECT_EQ(prompt->launches, 0);
    EXPECT_TRUE(prompt->settings.title.empty());
    EXPECT_TRUE(log.contains("[RBExample] RateBox is not supported on this platform (not android or ios!)"));
    EXPECT_FALSE(log.contains("incremented event count."));
    EXPECT_FALSE(rt.paused());
}

TEST_F(PanelTest, ActivationCountsALaunchBeforeMainResumes) {
    // A prompt that notes what state the app was in when it heard of the launch.
    struct WatchingPrompt : RateBox {
        void onLaunch() override {
            // Notes the pause state first, then hands on to the base so the launch is still
            // counted.
            pausedAtLaunch = Runtime::current().paused();
            RateBox::onLaunch();
        }
        bool pausedAtLaunch = false;
    };
    auto watching = std::make_shared<WatchingPrompt>();
    RateBox::install(watching);
    start();
    rt.advance(1.0);
    rt.deactivate();
    // The app is paused before activation, so pausedAtLaunch shows which happened first.
    ASSERT_TRUE(rt.paused());
    rt.activate();
    EXPECT_EQ(watching->launches, 1);
    EXPECT_TRUE(watching->pausedAtLaunch);
    EXPECT_FALSE(rt.paused());
    // A second activate with no deactivate before it still counts a launch, giving 2.
    rt.activate();
    EXPECT_EQ(watching->launches, 2);
}

TEST_F(PanelTest, ShareMenuWithItsKitsStopped) {
    // No sharing kit in this run: the menu still wires its buttons.
    Main& m = start();
    rt.advance(1.0);
    EXPECT_TRUE(log.contains("Extension is not supported on this platform."));
    auto* title = dynamic_cast<Titel*>(m.titel_screen.get());
    ASSERT_NE(title, nullptr);
    // The title's share button opens the share menu.
    press(title->share_btn());
    ASSERT_TRUE(m.viral->visible());
    // Drops the sounds played so far, so the click counts below start from the open menu.
    sound->clearEvents();

    struct Case {
        const char* button;
        bool closes;
    };
    // A share action without its kit logs one line and does nothing else; back clicks and closes.
    const Case cases[] = {{"whatsapp", false}, {"telegram", false}, {"sms", false},  {"like", false},
                          {"instagram", false}, {"twitter", false}, {"email", false}, {"back_btn", true}};
    // Base memory figure. Each case adds 4096 before pressing, so the first press sees 10,004,096
    // and the second 10,008,192.
    uint64_t memory = 10'000'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = m.viral->child<MovieClip>(c.button);
        ASSERT_NE(button, nullptr);
        m.viral->posted_txt()->setText("kept");
        System::setTotalMemoryOverride(memory += 4096);  // a new figure: the clean-up collects
        // Snapshots taken just before the press; the checks below compare against them.
        int gcBefore = System::gcCount();
        int clicksBefore = sound->playCount("sound_button");
        // Captures only the lines logged during this press.
        LogCapture lines;
        press(button);
        // Every button press triggers two collections and stores the current memory figure in
        // lastN.
        EXPECT_EQ(System::gcCount(), gcBefore + 2);
        EXPECT_EQ(m.lastN, static_cast<int64_t>(memory));
        // Only the back button plays the click sound.
        EXPECT_EQ(sound->playCount("sound_button"), clicksBefore + (c.closes ? 1 : 0));
        EXPECT_EQ(m.viral->visible(), !c.closes);
        if (!c.closes) {
            EXPECT_EQ(lines.lines(), std::vector<std::string>{"Extension is not supported on this platform."});
            // A share action without its kit leaves the posted text as set above.
            EXPECT_EQ(m.viral->posted_txt()->text(), "kept");
        }
        // No button starts a screen transition.
        EXPECT_EQ(m.blende, nullptr);
    }
    // The same title object is still current after the menu closes, so no new title was built.
    EXPECT_EQ(m.titel_screen.get(), title);
}

} // namespace
} // namespace vimo
