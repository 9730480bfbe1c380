// The desktop's game service and rating prompt on their own: answers on later frames, the
// leaderboard's scopes and own row, a view that keeps presses to itself, the prompt's
// conditions and counts that last from run to run, a store that can only be read or is
// locked at the end of the run.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FilePermissions.h"
#include "ForeignLock.h"
#include "extensions/Extensions.h"
#include "extensions/LeaderboardView.h"
#include "extensions/LocalGameCenter.h"
#include "extensions/LocalPlayer.h"
#include "extensions/LocalRateBox.h"
#include "extensions/ScoreStore.h"
#include "extensions/ScoreDatabase.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/render/ArtCache.h"
#include "platform/render/Renderer.h"
#include "platform/render/RunCaches.h"
#include "shell/ShellFixture.h"

namespace vimo {
namespace {

namespace fs = std::filesystem;

int64_t localTime(int year, int month, int day, int hour, int minute = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

// The real content and stage of the shell tests, without starting the game.
class LocalKitsTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        data = docs + "/data";
        Extensions& ext = Extensions::current();
        ext.dataFolder = data;
        ext.wallClock = [this] { return now; };
        ext.language = [this] { return language; };
    }
    std::shared_ptr<LocalGameCenter> signedInService() {
        auto gc = std::make_shared<LocalGameCenter>();
        GameCenter::install(gc);
        GameCenter::create(&stage());
        gc->authenticateLocalUser(false);
        Extensions::current().database().waitIdle();
        rt.tick();
        EXPECT_TRUE(gc->isUserAuthenticated());
        return gc;
    }
    void listen(EventDispatcher& d, std::initializer_list<const char*> types) {
        for (const char* t : types)
            d.addEventListener(t, listenerFn([this](Event& e) {
                auto* err = dynamic_cast<GameCenterErrorEvent*>(&e);
                heard.push_back(e.type() + (err ? ":" + err->message : ""));
            }));
    }
    static std::string text(DisplayObjectContainer* c, const std::string& name) {
        auto* t = c ? c->child<TextField>(name) : nullptr;
        return t ? t->text() : "<missing>";
    }
    void press(DisplayObject* o) {
        Rectangle r = o->getBounds(&stage());
        rt.pointerDown(r.x + r.width / 2, r.y + r.height / 2);
        rt.pointerUp(r.x + r.width / 2, r.y + r.height / 2);
    }

    std::string data;
    int64_t now = localTime(2024, 6, 5, 15);
    std::string language = "de";
    std::vector<std::string> heard;
};

TEST_F(LocalKitsTest, EveryAnswerComesOnALaterFrame) {
    auto gc = std::make_shared<LocalGameCenter>();
    GameCenter::install(gc);
    GameCenter::create(&stage());
    listen(*gc, {GameCenterEvent::AUTH_SUCCEEDED, GameCenterEvent::SCORE_REPORT_SUCCEEDED,
                 GameCenterErrorEvent::SCORE_REPORT_FAILED});

    gc->reportScoreForCategory(3, "vimo_highscore", 10);
    gc->authenticateLocalUser(false);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(gc->isUserAuthenticated());
    rt.tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"scoreReportFailed:the player is not signed in", "authSucceeded"}));
    EXPECT_TRUE(gc->isUserAuthenticated());
    EXPECT_FALSE(gc->isPlayerUnderage());
    EXPECT_EQ(gc->getPlayerID(), desktopPlayer().id);

    heard.clear();
    gc->reportScoreForCategory(8, "vimo_kids_highscore", 10);
    gc->reportScoreForCategory(8, "somebody_elses_board", 10);
    EXPECT_TRUE(heard.empty());
    rt.tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"scoreReportFailed:no leaderboard 'somebody_elses_board'",
                                               "scoreReportSucceeded"}));
    EXPECT_EQ(ScoreStore(data).count("vimo_kids_highscore"), 1);
}

// Quitting right after a game over must not lose its score: work still queued is written,
// also when the store was told to wind down first, and the file is closed with its journal.
TEST_F(LocalKitsTest, ReportsQueuedAtQuitAreStillWritten) {
    for (bool windDownFirst : {false, true}) {
        std::string folder = docs + (windDownFirst ? "/wound-down" : "/quit");
        {
            ScoreDatabase db(rt, folder, 2000, false);
            for (int i = 0; i < 20; ++i)
                db.post([i](ScoreStore& s) {
                    s.report({"vimo_highscore", "p", "Player", i, 0, 1000 + i});
                    return ScoreDatabase::Reply();
                });
            if (windDownFirst) db.windDown();
        }
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + ScoreStore::kFileName + "-wal")) << windDownFirst;
        EXPECT_EQ(ScoreStore(folder).count("vimo_highscore"), 20) << windDownFirst;
    }
}

TEST_F(LocalKitsTest, PlayerIdsAreStableAndSayNothingOfTheMachine) {
    EXPECT_EQ(playerIdFor("0123456789abcdef", "anna"), playerIdFor("0123456789abcdef", "anna"));
    EXPECT_NE(playerIdFor("0123456789abcdef", "anna"), playerIdFor("0123456789abcdef", "ben"));
    EXPECT_NE(playerIdFor("0123456789abcdef", "anna"), playerIdFor("fedcba9876543210", "anna"));
    std::string id = playerIdFor("0123456789abcdef", "anna");
    EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(id.find("anna"), std::string::npos);
}

TEST_F(LocalKitsTest, ScopesTabsAndTheOwnRowBelowTheList) {
    const std::string me = desktopPlayer().id;
    const int64_t midnight = localTime(2024, 6, 5, 0);
    {
        ScoreStore store(data);
        for (int i = 0; i < 12; ++i)  // today, all better than mine
            store.report({"vimo_highscore", "other" + std::to_string(i), "Player " + std::to_string(i), 50 - i, 10,
                          midnight + 3600 + i});
        store.report({"vimo_highscore", me, "Me", 5, 10, localTime(2024, 6, 5, 9, 30)});
        store.report({"vimo_highscore", me, "Me", 99, 10, midnight - 1});           // yesterday
        store.report({"vimo_highscore", "old", "Long Ago", 120, 10, localTime(2024, 1, 2, 10)});
        store.report({"vimo_highscore", "long", "Maximilian Mustermann-Oberhuber", 1, 10, midnight + 10});
    }
    EXPECT_EQ(LocalGameCenter::scopeStart(GCTimeScope::TODAY, now), midnight);
    EXPECT_EQ(LocalGameCenter::scopeStart(GCTimeScope::WEEK, now), now - 7 * 24 * 3600);

    auto gc = signedInService();
    listen(*gc, {GameCenterEvent::LEADERBOARD_VIEW_OPENED, GameCenterEvent::LEADERBOARD_VIEW_CLOSED});
    gc->showLeaderboardForCategory("vimo_highscore", GCTimeScope::TODAY);
    EXPECT_TRUE(heard.empty());  // opened on the frame that brings the entries
    rt.tick();
    LeaderboardView* view = gc->view();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->shown());
    EXPECT_EQ(heard, std::vector<std::string>{"leaderboardViewOpened"});
    EXPECT_EQ(view->currentLabel(), "phone");
    EXPECT_EQ(text(view, "title_txt"), "Bestenliste");
    EXPECT_EQ(text(view->child<MovieClip>("tab_week"), "label_txt"), "Woche");

    // Today: ten of the twelve, then my best below with its rank.
    auto* first = view->child<MovieClip>("row_1");
    EXPECT_EQ(text(first, "score_txt"), "50");
    EXPECT_EQ(text(first, "date_txt"), "01:00");
    EXPECT_TRUE(first->getChildByName("gold")->visible());
    EXPECT_FALSE(view->child<MovieClip>("row_4")->getChildByName("gold")->visible());
    auto* own = view->child<MovieClip>("own_row");
    ASSERT_TRUE(own->visible());
    EXPECT_EQ(text(own, "rank_txt"), "13");
    EXPECT_EQ(text(own, "player_txt"), "Me");
    EXPECT_TRUE(own->getChildByName("own")->visible());
    EXPECT_TRUE(view->getChildByName("more_dots")->visible());

    // The week holds yesterday's 99: my best leads the list and stands highlighted in it.
    press(view->child<MovieClip>("tab_week"));
    EXPECT_EQ(view->scope(), GCTimeScope::WEEK);
    rt.tick();
    EXPECT_EQ(text(first, "score_txt"), "99");
    EXPECT_EQ(text(first, "date_txt"), "04.06.2024");
    // The longer lists name the day, today's entries too.
    EXPECT_EQ(text(view->child<MovieClip>("row_2"), "score_txt"), "50");
    EXPECT_EQ(text(view->child<MovieClip>("row_2"), "date_txt"), "05.06.2024");
    EXPECT_TRUE(first->getChildByName("own")->visible());
    EXPECT_FALSE(own->visible());
    EXPECT_FALSE(view->getChildByName("more_dots")->visible());

    // All time: the oldest entry leads; names too long for the row are cut.
    press(view->child<MovieClip>("tab_all"));
    rt.tick();
    EXPECT_EQ(text(first, "player_txt"), "Long Ago");
    EXPECT_EQ(text(first, "date_txt"), "02.01.2024");
    EXPECT_EQ(text(view->child<MovieClip>("row_3"), "date_txt"), "05.06.2024");
    EXPECT_EQ(heard.size(), 1u);  // tabs open nothing new

    // A board nobody played: the empty text.
    press(view->child<MovieClip>("close_btn"));
    EXPECT_EQ(gc->view(), nullptr);
    gc->showLeaderboardForCategory("vimo_kids_brain_highscore", GCTimeScope::TODAY);
    rt.tick();
    ASSERT_NE(gc->view(), nullptr);
    EXPECT_EQ(text(gc->view(), "title_txt"), "Bestenliste · Kinder + Gehirn");
    EXPECT_TRUE(gc->view()->getChildByName("empty_txt")->visible());
    EXPECT_FALSE(gc->view()->child<MovieClip>("row_1")->visible());
    EXPECT_EQ(heard, (std::vector<std::string>{"leaderboardViewOpened", "leaderboardViewClosed",
                                               "leaderboardViewOpened"}));
}

// The titles report 0 before the first game: stored, but never an entry of the list; a list
// with nothing else says so in the player's language.
TEST_F(LocalKitsTest, ZeroPointReportsAreNoEntries) {
    const std::string me = desktopPlayer().id;
    const int64_t at = localTime(2024, 6, 5, 9);
    struct Case {
        const char* name;
        const char* board;
        const char* language;
        std::vector<std::pair<std::string, int64_t>> reports;  // player, score
        std::vector<std::string> listed;                      // scores shown, top down
        const char* empty;                                    // the empty text, or nullptr
    };
    const Case cases[] = {
        {"a fresh install", "vimo_highscore", "tr", {{me, 0}, {me, 0}}, {}, "Henüz skor yok.\nBir tur oyna!"},
        {"three games, one of them 0", "vimo_brain_highscore", "de", {{me, 0}, {me, 7}, {me, 0}, {me, 12}, {me, 12}},
         {"12", "7"}, nullptr},
        {"another player's points, mine 0", "vimo_kids_highscore", "sv", {{"other", 5}, {me, 0}}, {"5"}, nullptr},
    };
    {
        ScoreStore store(data);
        for (const Case& c : cases)
            for (size_t i = 0; i < c.reports.size(); ++i)
                ASSERT_TRUE(store.report({c.board, c.reports[i].first, c.reports[i].first == me ? "Me" : "Other",
                                          c.reports[i].second, 10, at + int64_t(i)}));
    }
    auto gc = signedInService();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        language = c.language;
        gc->showLeaderboardForCategory(c.board, GCTimeScope::TODAY);
        rt.tick();
        LeaderboardView* view = gc->view();
        ASSERT_NE(view, nullptr);
        std::vector<std::string> shown;
        for (int i = 1; i <= LeaderboardView::kRows; ++i) {
            auto* row = view->child<MovieClip>("row_" + std::to_string(i));
            if (row->visible()) shown.push_back(text(row, "score_txt"));
        }
        EXPECT_EQ(shown, c.listed);
        EXPECT_FALSE(view->child<MovieClip>("own_row")->visible());
        EXPECT_FALSE(view->getChildByName("more_dots")->visible());
        EXPECT_EQ(view->getChildByName("empty_txt")->visible(), c.empty != nullptr);
        if (c.empty) {
            EXPECT_EQ(text(view, "empty_txt"), c.empty);
        }
        view->close();
    }
}

TEST_F(LocalKitsTest, TheViewKeepsPressesAndKeysToItself) {
    // Something pressable under the view, and the stage's own listeners.
    auto below = std::make_shared<Sprite>();
    below->graphics().beginFill(0xFF0000);
    below->graphics().drawRect(0, 0, 768, 1400);
    stage().addChild(below);
    int belowPresses = 0, stageEvents = 0;
    below->addEventListener(MouseEvent::MOUSE_DOWN, listenerFn([&](Event&) { ++belowPresses; }));
    for (const char* t : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, TouchEvent::TOUCH_BEGIN})
        stage().addEventListener(t, listenerFn([&](Event&) { ++stageEvents; }));

    auto gc = signedInService();
    gc->showLeaderboardForCategory("vimo_highscore", GCTimeScope::TODAY);
    rt.tick();
    ASSERT_NE(gc->view(), nullptr);
    for (Point p : {Point{5, 5}, Point{384, 700}, Point{760, 1300}}) {
        rt.pointerDown(p.x, p.y);
        rt.pointerUp(p.x, p.y);
    }
    EXPECT_EQ(belowPresses, 0);
    EXPECT_EQ(stageEvents, 0);

    // Keys other than Escape do nothing; Escape closes only the topmost view.
    auto cover = std::make_shared<Sprite>();
    stage().addChild(cover);
    rt.keyDown(Keyboard::ESCAPE);
    EXPECT_NE(gc->view(), nullptr);
    stage().removeChild(cover.get());
    rt.keyDown('A');
    EXPECT_NE(gc->view(), nullptr);
    rt.keyDown(Keyboard::ESCAPE);
    EXPECT_EQ(gc->view(), nullptr);
    rt.pointerDown(384, 700);
    EXPECT_EQ(belowPresses, 1);
}

TEST_F(LocalKitsTest, WhenThePromptIsDue) {
    RateBox::Settings s;
    s.minLaunchesTilPrompt = 0;
    s.minEventsTilPrompt = 3;
    s.minDaysTilPrompt = 0;
    s.coolDownDays = 1;
    const int64_t day = 24 * 3600, t = 1'000'000;
    struct Case {
        const char* what;
        LocalRateBox::State state;
        int64_t now;
        bool due;
    };
    const Case cases[] = {
        {"two events", {0, 2, t, 0, false, false}, t, false},
        {"three events", {0, 3, t, 0, false, false}, t, true},
        {"rated", {5, 9, t, 0, true, false}, t, false},
        {"never", {5, 9, t, 0, false, true}, t, false},
        {"later, within the day", {0, 4, t, t, false, false}, t + day - 1, false},
        {"later, a day on", {0, 4, t, t, false, false}, t + day, true},
        {"first use after now (a clock set back)", {0, 3, t + day, 0, false, false}, t, true},
        {"first use at the start of time", {0, 3, INT64_MIN, 0, false, false}, t, true},
        {"later at the start of time", {0, 4, t, INT64_MIN, false, false}, t, true},
        {"later at the end of time", {0, 4, t, INT64_MAX, false, false}, t, false},
        {"now at the start of time", {0, 4, INT64_MAX, INT64_MAX, false, false}, INT64_MIN, false},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalRateBox::due(s, c.state, c.now), c.due) << c.what;
    s.minDaysTilPrompt = 2;
    s.minLaunchesTilPrompt = 1;
    EXPECT_FALSE(LocalRateBox::due(s, {1, 3, t, 0, false, false}, t + 2 * day - 1));
    EXPECT_FALSE(LocalRateBox::due(s, {0, 3, t, 0, false, false}, t + 2 * day));
    EXPECT_TRUE(LocalRateBox::due(s, {1, 3, t, 0, false, false}, t + 2 * day));
}

RateBox::Settings promptSettings() {
    RateBox::Settings s;
    s.title = "Please rate vimo!";
    s.message = "The purple monster needs your support!!";
    s.rateNowLabel = "Rate now!!";
    s.declineLabel = "Maybe later...";
    s.neverAgainLabel = "Nope!";
    s.minEventsTilPrompt = 3;
    s.coolDownDays = 1;
    return s;
}

// The rating box of `run` on the store in `folder`: launched, one event counted, the store's
// answers taken in.
std::shared_ptr<LocalRateBox> launchedAndCounted(Runtime& run, const std::string& folder,
                                                 std::function<int64_t()> wallClock) {
    Extensions::current().dataFolder = folder;
    Extensions::current().wallClock = std::move(wallClock);
    auto box = std::make_shared<LocalRateBox>();
    RateBox::install(box);
    RateBox::create(promptSettings());
    box->onLaunch();
    box->incrementEventCount();
    Extensions::current().database().waitIdle();
    run.tick();
    return box;
}

TEST_F(LocalKitsTest, PromptCountsLastFromRunToRun) {
    {
        Runtime run;  // an earlier run of the game
        Extensions::current().dataFolder = data;
        Extensions::current().wallClock = [this] { return now - 3600; };
        RateBox::install(std::make_shared<LocalRateBox>());
        RateBox::create(promptSettings());
        RateBox::rateBox()->incrementEventCount();
        RateBox::rateBox()->incrementEventCount();
        run.tick();
    }
    auto box = std::make_shared<LocalRateBox>();
    RateBox::install(box);
    RateBox::create(promptSettings());
    box->onLaunch();
    rt.tick();
    EXPECT_EQ(box->state().events, 2);
    EXPECT_EQ(box->state().launches, 1);
    EXPECT_EQ(box->prompt(), nullptr);
    box->incrementEventCount();
    rt.tick();
    ASSERT_NE(box->prompt(), nullptr);
    EXPECT_EQ(text(box->prompt(), "title_txt"), "Please rate vimo!");
    EXPECT_EQ(stage().getChildAt(stage().numChildren() - 1), box->prompt());
}

// With a screen renderer the prompt waits unshown for the few frames its art takes on the
// helper threads, so the frame that shows it makes no raster; should the player leave the
// screen that asked meanwhile, it does not show, and the next asking works as before.
TEST_F(LocalKitsTest, ThePromptShowsOnceItsArtIsMadeAhead) {
    stage().setScreenSize(640, 1136);
    Renderer renderer(stage());
    render::ArtCache& cache = render::runCaches(rt).art;
    auto frame = [&] {
        rt.tick();
        renderer.renderIfChanged();
    };
    auto box = std::make_shared<LocalRateBox>();
    RateBox::install(box);
    RateBox::create(promptSettings());
    auto ask = [&](const std::shared_ptr<Sprite>& screen, int events) {
        box->askFrom(screen.get());
        for (int i = 0; i < events; ++i) box->incrementEventCount();
        frame();  // the store answers
    };

    auto screen = std::make_shared<Sprite>();
    stage().addChild(screen);
    ask(screen, 3);
    ASSERT_EQ(box->state().events, 3);
    EXPECT_EQ(box->prompt(), nullptr);
    stage().removeChild(screen.get());  // a game starts
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(box->prompt(), nullptr) << "shown over a screen the player has left";

    auto next = std::make_shared<Sprite>();
    stage().addChild(next);
    ask(next, 1);
    EXPECT_EQ(box->prompt(), nullptr);
    const size_t asked = cache.bytes();
    size_t held = asked;
    int waited = 0;
    for (; waited < 30 && !box->prompt(); ++waited) {
        held = cache.bytes();
        frame();
    }
    ASSERT_NE(box->prompt(), nullptr);
    EXPECT_GE(waited, 2);
    EXPECT_LE(waited, 12);
    // Its panel, buttons and monster were made ahead; only the monster's next pose (it breathes
    // once it is on the stage) is left to the frame that shows it.
    EXPECT_GT(held, asked + 584 * 774 * 4);
    EXPECT_LT(cache.bytes() - held, (held - asked) / 4) << "the frame that showed the prompt made its rasters";
    EXPECT_EQ(stage().getChildAt(stage().numChildren() - 1), box->prompt());
}

// The answer comes after the player has left the screen that asked (another game held the
// file): nothing opens over what is there now, and the next asking works as before.
TEST_F(LocalKitsTest, ViewsOpenOnlyWhileTheirScreenIsThere) {
    Extensions::current().waitForWork = false;  // as in the window: frames go on while the store waits
    auto screen = std::make_shared<Sprite>();
    stage().addChild(screen);
    auto box = std::make_shared<LocalRateBox>();
    RateBox::install(box);
    RateBox::create(promptSettings());
    box->askFrom(screen.get());
    for (int i = 0; i < 2; ++i) box->incrementEventCount();
    Extensions::current().database().waitIdle();
    rt.tick();
    ASSERT_EQ(box->state().events, 2);
    {
        test::ForeignLock lock(Extensions::current().database().path());
        ASSERT_TRUE(lock.held());
        box->incrementEventCount();  // the third: due, once the store answers
        rt.advance(0.5);
        EXPECT_EQ(box->prompt(), nullptr);
        stage().removeChild(screen.get());  // a game starts
    }
    Extensions::current().database().waitIdle();
    rt.tick();
    EXPECT_EQ(box->state().events, 3);
    EXPECT_EQ(box->prompt(), nullptr);

    auto next = std::make_shared<Sprite>();  // the next title
    stage().addChild(next);
    box->askFrom(next.get());
    box->incrementEventCount();
    Extensions::current().database().waitIdle();
    rt.tick();
    EXPECT_NE(box->prompt(), nullptr);
    box->prompt()->hide();

    // The leaderboard: its panel hidden (a new game) before the scores come.
    auto gc = signedInService();
    listen(*gc, {GameCenterEvent::LEADERBOARD_VIEW_OPENED});
    auto panel = std::make_shared<Sprite>();
    next->addChild(panel);
    gc->askFrom(panel.get());
    gc->showLeaderboardForCategory("vimo_highscore", GCTimeScope::TODAY);
    panel->setVisible(false);
    Extensions::current().database().waitIdle();
    rt.tick();
    EXPECT_EQ(gc->view(), nullptr);
    EXPECT_TRUE(heard.empty());
    panel->setVisible(true);
    gc->showLeaderboardForCategory("vimo_highscore", GCTimeScope::TODAY);
    Extensions::current().database().waitIdle();
    rt.tick();
    ASSERT_NE(gc->view(), nullptr);
    EXPECT_TRUE(gc->view()->shown());
    EXPECT_EQ(heard, (std::vector<std::string>{"leaderboardViewOpened"}));
}

TEST_F(LocalKitsTest, WithoutAStoreThePromptCountsForTheRun) {
    std::ofstream(docs + "/blocker") << "a file";
    Extensions::current().dataFolder = docs + "/blocker/vimo";
    auto box = std::make_shared<LocalRateBox>();
    RateBox::install(box);
    RateBox::create(promptSettings());
    for (int i = 0; i < 3; ++i) {
        box->incrementEventCount();
        rt.tick();
    }
    EXPECT_NE(box->prompt(), nullptr);
    int lines = 0;
    for (const auto& l : log.lines()) lines += l.rfind("Score store: cannot create the data folder", 0) == 0;
    EXPECT_EQ(lines, 1);
}

// A store that can only be read: the sign-in works, the leaderboard shows what the file
// holds, and a report is refused with one clear line. Permissions bind also for root: the
// store's thread starts with them.
TEST_F(LocalKitsTest, AStoreThatCanOnlyBeReadStillSignsInAndShowsItsScores) {
    { ASSERT_TRUE(ScoreStore(data).report({"vimo_highscore", "other", "Other", 9, 10, now - 60})); }
    ASSERT_EQ(::chmod((data + "/" + ScoreStore::kFileName).c_str(), 0444), 0);
    test::FilePermissionsBind bind;
    ASSERT_TRUE(bind.binding());
    auto gc = signedInService();
    listen(*gc, {GameCenterEvent::SCORE_REPORT_SUCCEEDED, GameCenterErrorEvent::SCORE_REPORT_FAILED});
    gc->showLeaderboardForCategory("vimo_highscore", GCTimeScope::TODAY);
    rt.tick();
    ASSERT_NE(gc->view(), nullptr);
    EXPECT_EQ(text(gc->view()->child<MovieClip>("row_1"), "score_txt"), "9");

    for (int i = 0; i < 2; ++i) gc->reportScoreForCategory(4, "vimo_highscore", 10);
    Extensions::current().database().waitIdle();
    rt.tick();
    const std::string refused = "the score store " + data + "/vimo.db can only be read: the score is not stored";
    EXPECT_EQ(heard, std::vector<std::string>(2, "scoreReportFailed:" + refused));
    int readOnlyLines = 0, refusedLines = 0;
    for (const auto& l : log.lines()) {
        readOnlyLines += l.find("can only be read (the file cannot be written") != std::string::npos;
        refusedLines += l == "Score store: " + refused;
    }
    EXPECT_EQ(readOnlyLines, 1);
    EXPECT_EQ(refusedLines, 1);
    EXPECT_EQ(ScoreStore(data).count("vimo_highscore"), 1);
}

// A store that can only be read still holds the answers and counts of earlier runs: a
// "never" given before is kept, and the run counts on from what is stored.
TEST_F(LocalKitsTest, APromptStoreThatCanOnlyBeReadKeepsEarlierAnswers) {
    for (bool never : {true, false}) {
        SCOPED_TRACE(never ? "never asked again" : "asked at the next event");
        const std::string folder = data + (never ? "/never" : "/counting");
        const int64_t day = 24 * 3600;
        {
            std::map<std::string, int64_t> stored = {{"rate.events", 5}, {"rate.launches", 4}, {"rate.first_use", now - 9 * day}};
            if (never) stored["rate.never"] = 1;
            ASSERT_TRUE(ScoreStore(folder).updateCounts({}, stored));
        }
        ASSERT_EQ(::chmod((folder + "/" + ScoreStore::kFileName).c_str(), 0444), 0);
        test::FilePermissionsBind bind;
        ASSERT_TRUE(bind.binding());
        Runtime run;
        auto box = launchedAndCounted(run, folder, [this] { return now; });
        EXPECT_EQ(box->state().never, never);
        EXPECT_EQ(box->state().events, 6);
        EXPECT_EQ(box->state().launches, 5);
        EXPECT_EQ(box->state().firstUse, now - 9 * day);
        EXPECT_EQ(box->prompt() != nullptr, !never);
    }
}

// Reports kept while another program held the file are written when the run ends, or named
// in the log when the lock outlasts the run.
TEST_F(LocalKitsTest, ReportsKeptForALockAreStoredAtTheEndOrNamed) {
    for (bool releasedBeforeTheEnd : {true, false}) {
        SCOPED_TRACE(releasedBeforeTheEnd ? "released before the end" : "held past the end");
        std::string folder = docs + (releasedBeforeTheEnd ? "/released" : "/held");
        { ASSERT_TRUE(ScoreStore(folder).open()); }
        log.clear();
        {
            test::ForeignLock lock(folder + "/" + ScoreStore::kFileName);
            ASSERT_TRUE(lock.held());
            {
                ScoreDatabase db(rt, folder, 30, false);
                for (int i = 1; i <= 2; ++i)
                    db.post([i](ScoreStore& s) {
                        s.report({"vimo_highscore", "p", "Player", i, 0, 1000 + i});
                        return ScoreDatabase::Reply();
                    });
                db.waitIdle();
                if (releasedBeforeTheEnd) lock.release();
            }
        }
        EXPECT_EQ(ScoreStore(folder).count("vimo_highscore"), releasedBeforeTheEnd ? 2 : 0);
        EXPECT_EQ(log.contains("2 scores were not stored before the end: the score store " + folder +
                               "/vimo.db is locked by another program"),
                  !releasedBeforeTheEnd);
        EXPECT_EQ(log.contains("stored 2 scores kept while another program held it"), releasedBeforeTheEnd);
    }
}

// Counts and times in the store at the ends of the 64-bit range (someone's editing, or a
// clock gone wild): the prompt decides without overflowing and the counts stay whole numbers.
TEST_F(LocalKitsTest, StoredCountsAtTheEndsOfTheRange) {
    const int64_t day = 24 * 3600;
    struct Case {
        const char* name;
        std::map<std::string, int64_t> stored;
        const char* sql;  // run on the file after
        bool asks;
        std::map<std::string, int64_t> after;  // some of the counts afterwards
    };
    const Case cases[] = {
        {"first use at the start of time", {{"rate.first_use", INT64_MIN}}, nullptr, true,
         {{"rate.first_use", INT64_MIN}}},
        {"later at the start of time", {{"rate.later_at", INT64_MIN}}, nullptr, true, {}},
        {"later at the end of time", {{"rate.later_at", INT64_MAX}}, nullptr, false, {}},
        {"launches at the end", {{"rate.launches", INT64_MAX}}, nullptr, true, {{"rate.launches", INT64_MAX}}},
        {"events at the end", {{"rate.events", INT64_MAX}}, nullptr, true, {{"rate.events", INT64_MAX}}},
        {"events stored as a number past the range", {}, "UPDATE counts SET value = 1e300 WHERE name = 'rate.events'",
         true, {{"rate.events", INT64_MAX}}},
        {"events stored as text", {}, "UPDATE counts SET value = 'many' WHERE name = 'rate.events'", false,
         {{"rate.events", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = data + "/" + std::to_string(&c - cases);
        std::map<std::string, int64_t> stored = {{"rate.events", 5}, {"rate.launches", 1}, {"rate.first_use", now - day}};
        for (const auto& [name, value] : c.stored) stored[name] = value;
        { ASSERT_TRUE(ScoreStore(folder).updateCounts({}, stored)); }
        if (c.sql) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((folder + "/vimo.db").c_str(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        {
            Runtime run;
            auto box = launchedAndCounted(run, folder, [this] { return now; });
            EXPECT_EQ(box->prompt() != nullptr, c.asks);
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder + "/vimo.db").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name, typeof(value), value FROM counts", -1, &s, nullptr), SQLITE_OK);
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), "integer") << name;
            if (auto it = c.after.find(name); it != c.after.end()) {
                EXPECT_EQ(sqlite3_column_int64(s, 2), it->second) << name;
            }
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    // Counted for the run alone when the store is locked: a launch at the end stays there.
    {
        const std::string folder = data + "/locked";
        { ASSERT_TRUE(ScoreStore(folder).updateCounts({}, {{"rate.launches", INT64_MAX}})); }
        Runtime run;
        Extensions::current().dataFolder = folder;
        Extensions::current().busyTimeoutMs = 30;
        auto box = std::make_shared<LocalRateBox>();
        RateBox::install(box);
        RateBox::create(promptSettings());
        Extensions::current().database().waitIdle();
        run.tick();
        ASSERT_EQ(box->state().launches, INT64_MAX);
        test::ForeignLock lock(folder + "/vimo.db");
        ASSERT_TRUE(lock.held());
        box->onLaunch();
        Extensions::current().database().waitIdle();
        run.tick();
        EXPECT_EQ(box->state().launches, INT64_MAX);
    }
}

TEST_F(LocalKitsTest, ANewRunStartsWithoutKits) {
    GameCenter::install(std::make_shared<LocalGameCenter>());
    GameCenter::create(&stage());
    ASSERT_NE(GameCenter::gameCenter(), nullptr);
    {
        Runtime next;
        EXPECT_FALSE(GameCenter::isSupported());
        EXPECT_EQ(GameCenter::gameCenter(), nullptr);
        EXPECT_FALSE(RateBox::isSupported());
        EXPECT_TRUE(Extensions::current().dataFolder.empty());
    }
    EXPECT_NE(GameCenter::gameCenter(), nullptr);
}

} // namespace
} // namespace vimo
