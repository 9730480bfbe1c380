// The game service, sharing and the rating prompt end to end: the real application, headless,
// in fresh documents, data and pictures folders, with xdg-open, xdg-email and the clipboard
// replaced by recorders on the PATH.
#include <SDL.h>
#include <cairo.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "extensions/Extensions.h"
#include "extensions/ForeignLock.h"
#include "extensions/LeaderboardView.h"
#include "extensions/LocalGameCenter.h"
#include "extensions/LocalRateBox.h"
#include "extensions/Recorders.h"
#include "extensions/ScoreStore.h"
#include "game/Spiel.h"
#include "platform/Config.h"
#include "platform/TextField.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/net/PercentEncoding.h"
#include "platform/system/Navigate.h"
#include "platform/system/Process.h"
#include "services/GameCenterExample.h"
#include "services/GoViralExample.h"
#include "shell/Info.h"
#include "shell/Main.h"
#include "shell/ShellFixture.h"

extern char** environ;

namespace vimo {
namespace {

namespace fs = std::filesystem;

int64_t localTime(int year, int month, int day, int hour) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

struct Png {
    int width = 0, height = 0;
    uint32_t corner = 0;  // ARGB at (0, 0)
};
Png readPng(const std::string& path) {
    Png p;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        p.corner = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    }
    cairo_surface_destroy(s);
    return p;
}

class ServicesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::makeTempDir("vimo-e2e");
        data = dir + "/data";
        now = localTime(2024, 6, 5, 12);
    }
    void TearDown() override {
        runner.reset();
        app.reset();
        path.reset();
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // Recorders of these programs make up the whole PATH.
    void recordPrograms(const std::vector<std::string>& programs) {
        path.reset();
        recorders = std::make_unique<test::Recorders>(dir + "/bin", programs);
        path = std::make_unique<test::ScopedEnv>("PATH", recorders->path().c_str());
    }

    // A run of the game (a second call is a new start in the same folders).
    App& start(const std::string& profile = "phone", const std::string& lang = "en", int busyTimeoutMs = 5000) {
        if (!recorders) recordPrograms({"xdg-open", "xdg-email", "xclip"});
        runner.reset();
        app.reset();
        Options o;
        o.headless = true;
        o.profile = profile;
        o.language = lang;
        o.documents = dir + "/docs";
        o.data = data;
        o.seed = 7;
        app = std::make_unique<App>(o);
        Extensions& ext = app->runtime().local<Extensions>();
        ext.wallClock = [this] { return now; };
        ext.picturesFolder = dir + "/pictures";
        ext.cacheFolder = dir + "/cache/vimo";
        ext.busyTimeoutMs = busyTimeoutMs;
        launcher = std::make_shared<SpawningLauncher>();
        ext.launcher = launcher;
        opener = std::make_shared<XdgOpenUrlOpener>();
        setUrlOpener(opener);
        EXPECT_TRUE(app->start());
        runner = std::make_unique<ScriptRunner>(app->runtime(), app->renderer(), out);
        // VIMO_DUMP keeps the screenshots for a look.
        const char* dump = std::getenv("VIMO_DUMP");
        runner->setShotDirectory(dump && *dump ? dump : dir);
        runner->setPathResolver([this](const std::string& n) -> DisplayObject* {
            if (n == "board") return board();
            if (n == "prompt") return prompt();
            return app->namedObject(n);
        });
        return *app;
    }
    void run(const std::string& script) {
        ASSERT_TRUE(runner->runText(script, "e2e")) << runner->error();
        launcher->waitIdle();
        opener->waitIdle();
    }
    // One more arrival at the title screen, by the info screen and back.
    void arriveAgain() { run("tap titel_screen.info_btn\nwait 1.2\ntap info_screen.back_btn\nwait 1.2\n"); }
    Spiel* quiz() const { return dynamic_cast<Spiel*>(app->main()->spiel_screen.get()); }
    // A game from the title, played by a player who knows the answers: `score` right verdicts
    // by tap, then a wrong one. It ends on the game-over screen, which reports the score.
    void playGame(int score) {
        run("tap titel_screen.play_btn\nwait 1.2\ntap spiel_screen.startmeldung_mc\n");
        playCards(score);
    }
    // The next game from the game-over screen, by a press on its overlay.
    void playAgain(int score) {
        run("wait 1.0\ntap spiel_screen.neustart_btn.frage_txt\n");
        playCards(score);
    }
    void playCards(int score) {
        for (int i = 0; i <= score; ++i) {
            Spiel* s = quiz();
            ASSERT_NE(s, nullptr);
            for (int f = 0; f < 60 && !s->antwort_moeglich; ++f) run("wait 0.02\n");
            ASSERT_TRUE(s->antwort_moeglich) << "card " << i;
            ASSERT_TRUE(s->antwort_ist == "true" || s->antwort_ist == "false") << s->antwort_text;
            const bool yes = (s->antwort_ist == "true") == (i < score);
            run(yes ? "tap spiel_screen.wahr_btn\n" : "tap spiel_screen.falsch_btn\n");
        }
        run("wait 0.1\n");
        ASSERT_TRUE(quiz()->neustart_btn()->visible());
        EXPECT_EQ(app->main()->spiel_score, score);
    }
    // From the game-over screen back to the title, which reports the last game's score too.
    void backToTitle() { run("wait 1.0\ntap spiel_screen.neustart_btn.back_btn\nwait 1.2\n"); }
    // The third title of a run asks for a rating; the player answers "later".
    void laterToThePrompt() {
        ASSERT_NE(prompt(), nullptr);
        run("tap prompt.later_btn\nwait 0.1\n");
    }
    LeaderboardView* board() {
        auto* gc = dynamic_cast<LocalGameCenter*>(Extensions::current().gameCenter.get());
        return gc ? gc->view() : nullptr;
    }
    RatePrompt* prompt() {
        auto* box = dynamic_cast<LocalRateBox*>(Extensions::current().rateBox.get());
        return box ? box->prompt() : nullptr;
    }
    std::vector<std::pair<std::string, int>> stored() const {
        std::vector<std::pair<std::string, int>> rows;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((data + "/vimo.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT board, score FROM scores ORDER BY id", -1, &s, nullptr);
            while (s && sqlite3_step(s) == SQLITE_ROW)
                rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_int(s, 1)});
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return rows;
    }
    static std::string text(DisplayObjectContainer* c, const std::string& name) {
        auto* t = c ? c->child<TextField>(name) : nullptr;
        return t ? t->text() : "<missing>";
    }
    int linesWith(const std::string& fragment) const {
        int n = 0;
        for (const auto& l : log.lines()) n += l.find(fragment) != std::string::npos;
        return n;
    }

    LogCapture log;
    std::string dir, data;
    int64_t now = 0;
    std::unique_ptr<test::Recorders> recorders;
    std::unique_ptr<test::ScopedEnv> path;
    std::shared_ptr<SpawningLauncher> launcher;
    std::shared_ptr<XdgOpenUrlOpener> opener;
    std::unique_ptr<App> app;
    std::unique_ptr<ScriptRunner> runner;
    std::ostringstream out;
};

TEST_F(ServicesEndToEnd, SignInScoresAndTheLeaderboard) {
    start("phone", "en");
    run("wait 1.5\n");
    Main& m = *app->main();
    GameCenterExample& panel = *m.game_center;
    // Signed in as the desktop user: the signed-in frame with the caption of the language.
    EXPECT_TRUE(log.contains("[GameCenterExample] Auth succeeded!"));
    EXPECT_EQ(panel.currentLabel(), "iphone");
    ASSERT_NE(panel.sprach_mc(), nullptr);
    EXPECT_EQ(panel.sprach_mc()->currentFrame(), 1);

    // Three games, the last in kids mode; each game over shows the panel and reports, and so
    // does the title between the first two, with the last game's score.
    playGame(7);
    EXPECT_TRUE(m.game_center->visible());
    backToTitle();
    playGame(12);
    m.kidsmode = 2;
    playAgain(5);
    // The first title's sign-in reports this run's score so far: 0.
    using Rows = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(stored(), (Rows{{"vimo_highscore", 0}, {"vimo_highscore", 7}, {"vimo_highscore", 7},
                              {"vimo_highscore", 12}, {"vimo_kids_highscore", 5}}));
    EXPECT_EQ(m.best_score, 12);
    m.kidsmode = 0;

    // From the game-over screen: the leaderboard of the mode, best first, the player's best
    // highlighted, the title's resubmission of the 7 not an entry of its own, the first title's 0
    // no entry at all; closed by its button.
    run("tap game_center.highscore_btn\nwait 0.1\n");
    LeaderboardView* view = board();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->shown());
    EXPECT_EQ(app->runtime().stage().getChildAt(app->runtime().stage().numChildren() - 1), view);
    EXPECT_EQ(text(view, "title_txt"), "Leaderboard");
    std::vector<std::string> scores;
    for (int i = 1; i <= 4; ++i) {
        auto* row = view->child<MovieClip>("row_" + std::to_string(i));
        ASSERT_NE(row, nullptr);
        if (row->visible()) scores.push_back(text(row, "score_txt"));
    }
    EXPECT_EQ(scores, (std::vector<std::string>{"12", "7"}));
    EXPECT_TRUE(view->child<MovieClip>("row_1")->getChildByName("own")->visible());
    EXPECT_EQ(linesWith("view opened: leaderboardViewOpened"), 1);
    run("shot board.png\n");

    // Presses on the view do not reach the game-over screen below (a press there restarts).
    run("tap spiel_screen.neustart_btn.frage_txt\nwait 0.1\n");
    EXPECT_TRUE(quiz()->neustart_btn()->visible());
    run("tap board.close_btn\nwait 0.1\n");
    EXPECT_EQ(board(), nullptr);
    EXPECT_EQ(linesWith("view closed: leaderboardViewClosed"), 1);

    // And by Escape; the caption beside the button opens it as well.
    run("tap game_center.sprach_mc\nwait 0.1\n");
    ASSERT_NE(board(), nullptr);
    run("key escape\nwait 0.1\n");
    EXPECT_EQ(board(), nullptr);
    EXPECT_EQ(linesWith("view closed: leaderboardViewClosed"), 2);
}

// The whole pill of the signed-in panel is the leaderboard button, its caption and both ends
// included, on both layouts; on the title the other buttons stay as they were.
TEST_F(ServicesEndToEnd, TheWholePanelPillOpensTheLeaderboard) {
    for (const char* profile : {"phone", "tablet"}) {
        SCOPED_TRACE(profile);
        start(profile, "tr");
        run("wait 1.5\n");
        GameCenterExample& panel = *app->main()->game_center;
        ASSERT_EQ(panel.currentLabel(), std::string(profile) == "phone" ? "iphone" : "ipad");
        ASSERT_NE(panel.sprach_mc(), nullptr);
        Rectangle caption = panel.sprach_mc()->getBounds(&app->runtime().stage());
        Rectangle face = panel.highscore_btn()->child<MovieClip>("info_btn")->getBounds(&app->runtime().stage());
        const double y = caption.y + caption.height / 2;
        auto at = [this](double x, double y) {
            Point p = app->runtime().stage().stageToScreen({x, y});
            return std::to_string(p.x) + " " + std::to_string(p.y);
        };
        for (const std::string& where : {std::string("game_center.sprach_mc"), at(caption.x + caption.width, y),
                                         at(face.x + face.width + 4, y), at(caption.x + caption.width + 8, y)}) {
            SCOPED_TRACE(where);
            const int shown = linesWith("Showleaderboard TUT");
            run("tap " + where + "\nwait 0.1\n");
            EXPECT_EQ(linesWith("Showleaderboard TUT"), shown + 1);
            ASSERT_NE(board(), nullptr);
            run("key escape\nwait 0.1\n");
            EXPECT_EQ(board(), nullptr);
        }
        // Above the pill is the title's own: its share button still opens the share menu.
        run("tap titel_screen.share_btn\nwait 0.2\n");
        EXPECT_TRUE(app->main()->viral->visible());
    }
}

TEST_F(ServicesEndToEnd, EveryShareButtonStartsTheRightProgram) {
    start("phone", "en");
    run("wait 1.5\n");
    Main& m = *app->main();
    m.best_score = 42;
    const std::string link = Config::global().get("store_short_link");
    const std::string message = "Hi,\ntry to beat my score: 42!! Available @AppStore: " + link;
    run("tap titel_screen.share_btn\nwait 0.1\n");
    ASSERT_TRUE(m.viral->visible());

    // WhatsApp, Telegram and SMS: picture saved (the same picture once), message on the
    // clipboard, the pictures folder opened.
    const std::string pictures = dir + "/pictures";
    const char* generic[] = {"whatsapp", "telegram", "sms"};
    const char* names[] = {"vimo-best-42.png", "vimo-best-42.png", "vimo-best-42.png"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(generic[i]);
        run(std::string("tap viral.") + generic[i] + "\nwait 0.1\n");
        ASSERT_EQ(recorders->calls("xclip").size(), size_t(i + 1));
        EXPECT_EQ(recorders->calls("xclip").back(), (std::vector<std::string>{"-selection", "clipboard"}));
        EXPECT_EQ(recorders->inputs("xclip").back(), message);
        EXPECT_EQ(recorders->calls("xdg-open").back(), std::vector<std::string>{pictures});
        Png png = readPng(pictures + "/" + names[i]);
        EXPECT_EQ(png.width, 400);
        EXPECT_EQ(png.height, 800);
        EXPECT_TRUE(m.viral->visible());
    }
    EXPECT_EQ(linesWith("Generic share with image completed: shared"), 3);

    // Tweet: the web intent with the text percent-encoded; it decodes to the tweet.
    struct Tweet {
        int language;
        std::string text;
    };
    const Tweet tweets[] = {
        {1, "vimo! A deluxe brainteaser.\nTry to beat my score: 42!! Available @AppStore: "},
        {2, "vimo! Gehirnjogging Vivaze.\nIch habe 42 Punkte erreicht. Wer schafft mehr? @AppStore: "},
        {3, "vimo! Отличная головоломка!\nПопробуйте побить мой лучший результат: 42!! Доступно в @AppStore: "},
        {4, "vimo! Beyin tırmalayıcı zeka oyunu!\nSkorumu geçmeyi dene: 42!! Hemen indir @AppStore: "},
        {6, "vimo! A deluxe brainteaser.\nTry to beat my score: 42!! Available @AppStore: "},
    };
    const std::string intent = "https://twitter.com/intent/tweet?text=";
    for (const Tweet& t : tweets) {
        SCOPED_TRACE(t.language);
        m.sprache_nr = t.language;
        run("tap viral.twitter\nwait 0.1\n");
        std::vector<std::string> call = recorders->calls("xdg-open").back();
        ASSERT_EQ(call.size(), 1u);
        ASSERT_EQ(call[0].rfind(intent, 0), 0u) << call[0];
        EXPECT_TRUE(log.contains("GoViral: opening with xdg-open " + call[0]));
        std::string encoded = call[0].substr(intent.size());
        EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%"),
                  std::string::npos);
        EXPECT_EQ(percentDecode(encoded), t.text + link);
    }
    EXPECT_EQ(linesWith("Twitter dialog finished."), 5);
    EXPECT_TRUE(log.contains("GoViral: the tweet's picture is saved to " + pictures));
    m.sprache_nr = 1;

    // Mail: subject, body and the picture attached, from the private cache folder.
    run("tap viral.email\nwait 0.1\n");
    ASSERT_EQ(recorders->calls("xdg-email").size(), 1u);
    std::vector<std::string> mail = recorders->calls("xdg-email")[0];
    ASSERT_EQ(mail.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(mail.begin(), mail.begin() + 6),
              (std::vector<std::string>{"--utf8", "--subject", "vimo! A deluxe brainteaser.", "--body", message,
                                        "--attach"}));
    const std::string attachment = mail[6];
    EXPECT_EQ(attachment, dir + "/cache/vimo/vimo-best-42.png");
    Png png = readPng(attachment);
    EXPECT_EQ(png.width, 400);
    EXPECT_EQ(png.height, 800);
    EXPECT_EQ(png.corner, 0xFF33FFFFu);
    struct stat st {};
    ASSERT_EQ(::stat(fs::path(attachment).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(log.contains("Mail saved."));

    // The maker's page in the browser; the photo app has no desktop kit.
    run("tap viral.like\nwait 0.1\n");
    EXPECT_EQ(recorders->calls("xdg-open").back(),
              std::vector<std::string>{"https://www.facebook.com/" + Config::global().get("facebook_page_id")});
    size_t opened = recorders->calls("xdg-open").size();
    log.clear();
    run("tap viral.instagram\nwait 0.1\n");
    EXPECT_TRUE(log.contains("Extension is not supported on this platform."));
    EXPECT_EQ(recorders->calls("xdg-open").size(), opened);

    run("tap viral.back_btn\nwait 0.1\n");
    EXPECT_FALSE(m.viral->visible());
    EXPECT_EQ(recorders->calls("xclip").size(), 3u);  // nothing else reached the clipboard

    // The picture outlives the game, for a mail program that reads it when the mail goes out.
    run("wait 0.1\n");
    app.reset();
    EXPECT_TRUE(fs::exists(attachment));
}

// A Russian and a Turkish player share their best score: the menu and the game service's
// caption in their language, and the texts reach the clipboard and the mail program byte for
// byte (the Russian greeting keeps its combining acute, U+0341, after the "е" of "Привет").
TEST_F(ServicesEndToEnd, RussianAndTurkishShareTextsLeaveUnchanged) {
    struct Case {
        const char* lang;
        int language;
        std::string subject, message;
    };
    const Case cases[] = {
        {"ru", 3, "vimo! Отличная головоломка!",
         "Приве\xCD\x81т,\nПопробуйте побить мой лучший результат: 42!! Доступно в @AppStore: "},
        {"tr", 4, "vimo! Beyin tırmalayıcı zeka oyunu!", "Selam,\nSkorumu geçmeyi dene: 42!! Hemen indir @AppStore: "},
    };
    const std::string link = Config::global().get("store_short_link");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // A player of their own: no settings yet, so the system language counts.
        runner.reset();
        app.reset();
        fs::remove_all(dir + "/docs");
        start("phone", c.lang);
        run("wait 1.5\n");
        Main& m = *app->main();
        ASSERT_EQ(m.sprache_nr, c.language);
        ASSERT_NE(m.game_center->sprach_mc(), nullptr);
        EXPECT_EQ(m.game_center->sprach_mc()->currentFrame(), c.language);  // the caption of the signed-in panel
        m.best_score = 42;
        run("tap titel_screen.share_btn\nwait 0.1\n");
        ASSERT_TRUE(m.viral->visible());
        EXPECT_EQ(m.viral->text_mc()->currentFrame(), c.language);
        run(std::string("shot share-") + c.lang + ".png\n");

        log.clear();
        run("tap viral.whatsapp\nwait 0.1\n");
        EXPECT_EQ(recorders->inputs("xclip").back(), c.message + link);
        EXPECT_EQ(linesWith("Generic share with image completed: shared"), 1);
        run("tap viral.email\nwait 0.1\n");
        std::vector<std::string> mail = recorders->calls("xdg-email").back();
        ASSERT_EQ(mail.size(), 7u);
        EXPECT_EQ(std::vector<std::string>(mail.begin(), mail.begin() + 6),
                  (std::vector<std::string>{"--utf8", "--subject", c.subject, "--body", c.message + link, "--attach"}));
        Png png = readPng(mail[6]);
        EXPECT_EQ(png.width, 400);
        EXPECT_EQ(png.height, 800);
        run("tap viral.back_btn\nwait 0.1\n");
    }
}

TEST_F(ServicesEndToEnd, TheRatingPromptAsksOnTheThirdTitleInTheStartUpLanguage) {
    start("tablet", "tr");
    run("wait 1.5\n");
    arriveAgain();
    EXPECT_EQ(prompt(), nullptr);
    arriveAgain();
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(text(prompt(), "title_txt"), "Lütfen uygulamamızı değerlendirin!");
    EXPECT_EQ(text(prompt()->child<MovieClip>("later_btn"), "label_txt"), "Belki daha sonra...");
    run("shot prompt-tr.png\n");

    // Later: not again the same day, again once a day has passed.
    run("tap prompt.later_btn\nwait 0.1\n");
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(log.contains("[RBExample] user declined to rate."));
    arriveAgain();
    EXPECT_EQ(prompt(), nullptr);
    now += 24 * 3600;
    arriveAgain();
    ASSERT_NE(prompt(), nullptr);

    // Never: not in this run, nor the next.
    run("tap prompt.never_btn\nwait 0.1\n");
    EXPECT_TRUE(log.contains("[RBExample] user will never rate!"));
    now += 10 * 24 * 3600;
    arriveAgain();
    EXPECT_EQ(prompt(), nullptr);
    start("tablet", "tr");
    run("wait 1.5\n");
    arriveAgain();
    arriveAgain();
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(recorders->calls("xdg-open").empty());
}

TEST_F(ServicesEndToEnd, RateNowOpensTheStoreAndEndsTheAsking) {
    start("phone", "ru");
    run("wait 1.5\n");
    arriveAgain();
    arriveAgain();
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(text(prompt(), "title_txt"), "Пожалуйста, оцените Вимо!");
    run("shot prompt-ru.png\ntap prompt.rate_btn\nwait 0.1\n");
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(log.contains("[RBExample] User did rate!"));
    ASSERT_EQ(recorders->calls("xdg-open").size(), 1u);
    EXPECT_EQ(recorders->calls("xdg-open")[0],
              std::vector<std::string>{"https://apps.apple.com/app/id" + Config::global().get("store_id") +
                                       "?action=write-review"});
    now += 3 * 24 * 3600;
    arriveAgain();
    EXPECT_EQ(prompt(), nullptr);
}

TEST_F(ServicesEndToEnd, FeedbackMailAddressIsPercentEncoded) {
    start("tablet", "de");
    run("wait 1.5\ntap titel_screen.info_btn\nwait 1.2\n");
    auto* info = dynamic_cast<Info*>(app->main()->info_screen.get());
    ASSERT_NE(info, nullptr);
    info->start_y = info->end_y = 0;
    info->mouse_up("mail_btn");
    opener->waitIdle();
    ASSERT_EQ(recorders->calls("xdg-open").size(), 1u);
    const std::string mail = recorders->calls("xdg-open")[0].at(0);
    const std::string prefix = "mailto:" + Config::global().get("support_mail") + "?subject=";
    ASSERT_EQ(mail.rfind(prefix, 0), 0u) << mail;
    ASSERT_EQ(mail.substr(mail.size() - 6), "&body=");
    std::string subject = mail.substr(prefix.size(), mail.size() - prefix.size() - 6);
    EXPECT_EQ(subject.find_first_of(" !:"), std::string::npos) << subject;
    EXPECT_EQ(percentDecode(subject), "Feedback: vimo! - v4.0.0");
}

TEST_F(ServicesEndToEnd, WithoutXdgEmailTheGamePlaysAndSaysSoOnce) {
    recordPrograms({"xdg-open", "xclip"});
    start("phone", "en");
    run("wait 1.5\n");
    arriveAgain();
    EXPECT_EQ(linesWith("xdg-email"), 1);
    EXPECT_TRUE(log.contains("GoViral: xdg-email is not installed, so sharing by mail is off"));
    playGame(3);
    backToTitle();
    laterToThePrompt();
    run("tap titel_screen.share_btn\nwait 0.1\ntap viral.email\nwait 0.1\n");
    EXPECT_TRUE(log.contains("Email is not enabled on device."));
    EXPECT_TRUE(app->main()->viral->visible());
    // The sign-in's, the second title's, the game's and the title's after it.
    using Rows = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(stored(), (Rows{{"vimo_highscore", 0}, {"vimo_highscore", 0}, {"vimo_highscore", 3},
                              {"vimo_highscore", 3}}));
}

// Without xclip, xsel or wl-copy the share message goes to the clipboard of the game's window;
// a headless run has no window and says so in the log.
TEST_F(ServicesEndToEnd, WithoutAClipboardProgramTheWindowTakesTheMessage) {
    recordPrograms({"xdg-open", "xdg-email"});
    start("phone", "en");
    run("wait 1.5\n");
    app->main()->best_score = 42;
    const std::string message =
        "Hi,\ntry to beat my score: 42!! Available @AppStore: " + Config::global().get("store_short_link");
    run("tap titel_screen.share_btn\nwait 0.1\ntap viral.whatsapp\nwait 0.1\n");
    EXPECT_EQ(linesWith("GoViral: no clipboard program (xclip, xsel or wl-copy) could take the message"), 1);
    EXPECT_EQ(linesWith("(the game's window)"), 0);

    // A window's video system (SDL's, on its driver without a screen).
    test::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    run("tap viral.telegram\nwait 0.1\n");
    char* clip = SDL_GetClipboardText();
    EXPECT_EQ(std::string(clip ? clip : ""), message);
    SDL_free(clip);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(linesWith("GoViral: the message is on the clipboard (the game's window)"), 1);
    EXPECT_EQ(linesWith("no clipboard program"), 1);
    EXPECT_EQ(linesWith("Generic share with image completed: shared"), 1);
}

// Bad input and faults of the score store: the game starts and plays every time, and the
// log has one clear line about it.
TEST_F(ServicesEndToEnd, TheGameNeverStopsForItsScoreStore) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool signedIn;
        const char* line;  // the one log line; nullptr: none
    };
    std::unique_ptr<test::ForeignLock> lock;
    auto sql = [&](const std::string& text) {
        fs::create_directories(data);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data + "/vimo.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << text;
        sqlite3_close(db);
    };
    const Case cases[] = {
        {"garbage file",
         [&] {
             fs::create_directories(data);
             std::ofstream(data + "/vimo.db") << std::string(3000, 'G');
         },
         true, "was damaged"},
        {"truncated file",
         [&] {
             {
                 ScoreStore store(data);
                 for (int i = 0; i < 300; ++i) store.report({"vimo_highscore", "x", std::string(300, 'n'), i, 10, i});
             }
             fs::resize_file(data + "/vimo.db", fs::file_size(data + "/vimo.db") / 3);
         },
         true, "was damaged"},
        {"read-only data folder",
         [&] {
             if (geteuid() == 0) {
                 // Modes do not bind root: the folder cannot be made below a file instead.
                 std::ofstream(dir + "/blocker") << "file";
                 data = dir + "/blocker/vimo";
             } else {
                 fs::create_directories(data);
                 fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
             }
         },
         false, "Score store: cannot"},
        {"locked by another program",
         [&] {
             { ScoreStore(data).open(); }
             lock = std::make_unique<test::ForeignLock>(data + "/vimo.db");
             ASSERT_TRUE(lock->held());
         },
         true, "locked by another program"},
        {"the current version without tables", [&] { sql("PRAGMA user_version = 2;"); }, true, nullptr},
        {"a score table with a column the store cannot fill",
         [&] {
             sql("CREATE TABLE scores(id INTEGER PRIMARY KEY, board TEXT NOT NULL, player_id TEXT NOT NULL, "
                 "player_name TEXT NOT NULL, score INTEGER NOT NULL, context INTEGER NOT NULL, "
                 "reported_at INTEGER NOT NULL, repeats_at INTEGER, device TEXT NOT NULL); PRAGMA user_version = 2;");
         },
         true, "cannot be used (column scores.device is NOT NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data = dir + "/data-" + std::to_string(&c - cases);
        c.prepare();
        log.clear();
        start("phone", "en", 200);
        run("wait 1.5\n");
        arriveAgain();
        playGame(4);
        backToTitle();
        laterToThePrompt();
        arriveAgain();
        Main& m = *app->main();
        EXPECT_NE(m.titel_screen, nullptr);
        EXPECT_EQ(m.game_center->currentLabel(), c.signedIn ? "iphone" : "iphone_lade");
        if (!c.signedIn) {
            EXPECT_EQ(text(m.game_center.get(), "fin_txt"), "You're not logged in to Game Center!");
        }
        int lines = 0;
        for (const auto& l : log.lines())
            lines += l.rfind("Score store", 0) == 0 && (!c.line || l.find(c.line) != std::string::npos);
        EXPECT_EQ(lines, c.line ? 1 : 0);
        lock.reset();
        // Once the run is over, the game's 4 is stored wherever there was a store to sign in to.
        runner.reset();
        app.reset();
        const auto rows = stored();
        EXPECT_EQ(std::count(rows.begin(), rows.end(), std::pair<std::string, int>{"vimo_highscore", 4}) > 0, c.signedIn);
    }
}

// Two games on one machine report to one store at the same moments: every report arrives.
TEST_F(ServicesEndToEnd, TwoRunningGamesLoseNoReport) {
    constexpr int kVisits = 6;  // the first title and five returns to it; each reports a score
    std::string script = "wait 1.5\n";
    for (int i = 1; i < kVisits; ++i) script += "tap titel_screen.info_btn\nwait 1.2\ntap info_screen.back_btn\nwait 1.2\n";
    // A player who told the rating prompt "never": it must not stand in the way of the visits.
    ASSERT_TRUE(ScoreStore(data).updateCounts({}, {{"rate.never", 1}}));
    const std::string scriptFile = dir + "/visits.txt";
    std::ofstream(scriptFile) << script;
    std::vector<pid_t> games;
    for (int g = 0; g < 2; ++g) {
        std::vector<std::string> args = {VIMO_BINARY, "--headless", "--profile", "phone", "--documents",
                                         dir + "/docs-" + std::to_string(g), "--data", data, "--script", scriptFile};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        games.push_back(pid);
    }
    for (pid_t pid : games) {
        int status = -1;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    EXPECT_EQ(stored().size(), size_t(2 * kVisits));
    // All of them the same player's 0 before any game: one entry on the leaderboard.
    auto standing = ScoreStore(data).standing("vimo_highscore", "", INT64_MIN, LeaderboardView::kRows);
    ASSERT_TRUE(standing);
    EXPECT_EQ(standing->top.size(), 1u);
}

} // namespace
} // namespace vimo
