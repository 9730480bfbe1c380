// The quiz screen's edges, each on cards the test writes itself: tap and swipe limits,
// when verdicts count, the card's time, the theme count, text sizes and fonts, the pause
// joker and a card whose picture does not exist.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "QuizFixture.h"
#include "platform/net/Assets.h"
#include "shell/CatalogueCheck.h"
#include "platform/Clock.h"

namespace vimo {
namespace {

using test::TestCard;
using test::TestTheme;
using test::themeOf;

// Shared helpers for the edge tests: starting the quiz on a catalogue the test writes, placing
// touches away from pixel edges and reading the verdict the game recorded.
class QuizEdgeTest : public test::QuizTest {
protected:
    // The quiz on its first card (popping up) with the test's catalogue.
    Spiel* quizWith(const std::vector<TestTheme>& themes, const std::string& profile = "tablet", uint64_t seed = 1) {
        startApp(profile, seed);
        // The test catalogue is put in place before the quiz is entered, so the Spiel starts on
        // it.
        useCatalogue(test::catalogueXml(themes));
        Spiel* s = enterQuiz();
        // Returning null lets each caller stop with ASSERT_NE.
        if (!s) return nullptr;
        startGame();
        return s;
    }
    // Half-pixel points keep whole-number reads of the finger away from rounding edges.
    Point nudged(Point p) { return {std::floor(p.x) + 0.5, std::floor(p.y) + 0.5}; }
    // The verdict text of the current card, "'ist richtig'" or "'ist falsch'" as the tests read
    // it, or empty when no verdict was taken.
    std::string said() { return quiz()->but_wertung; }
};

// Five true statements: a yes is right, a no is wrong.
std::vector<TestTheme> trueAnimals() {
    // Two themes, so five right answers finish the first and the next card starts the second; the
    // theme-change timing case relies on that.
    return {themeOf("Ist es ein Tier?", "ein Tier ist", "Hund"), themeOf("Ist es ein Tier?", "ein Tier ist", "Katze")};
}

TEST_F(QuizEdgeTest, APressCountsAsATapWhenItSlidesLessThanTwentyPixels) {
    struct Case {
        double dx, dy;
        bool judged;
    };
    // The limit holds on each axis on its own: (-19, -19) lies about 26.9 px from the start yet
    // still counts as a tap, while 20 px on either axis, even with only 5 or 3 px on the other,
    // does not.
    const Case cases[] = {{19, 0, true}, {20, 0, false}, {0, 19, true}, {0, 20, false},
                          {-19, -19, true}, {-20, 5, false}, {3, -20, false}};
    for (const char* profile : {"tablet", "phone"})
        for (Case c : cases) {
            SCOPED_TRACE(std::string(profile) + " dx " + std::to_string(c.dx) + " dy " + std::to_string(c.dy));
            // Every case gets a new run and a quiz of its own on the profile, so one case's score
            // cannot carry into the next.
            newRun();
            Spiel* s = quizWith(trueAnimals(), profile);
            ASSERT_NE(s, nullptr);
            // The stroke waits for the open card, since a press on a card still popping up is not
            // judged.
            ASSERT_NE(waitForOpenCard(), nullptr);
            // The capture starts here, so only the stroke's log lines are searched.
            LogCapture log;
            Point from = nudged(centreIn(s->wahr_btn()));
            Point to{from.x + c.dx, from.y + c.dy};
            // The stroke passes through its midpoint before it ends at the offset point.
            strokeLocal(from, {Point{(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
            // A judged press on yes answers a true card rightly, so the score becomes 1; a slid
            // press leaves it at 0 and writes the log line instead.
            EXPECT_EQ(main->spiel_score, c.judged ? 1 : 0);
            EXPECT_EQ(log.contains("##### zu arg verrutscht"), !c.judged);
            // A press that slid is never taken for a swipe either.
            EXPECT_EQ(said(), c.judged ? "'ist richtig'" : "");
        }
}

TEST_F(QuizEdgeTest, ASwipeTravelsMoreThanFifteenPixelsAndTakesTheDirectionOfItsLastLeg) {
    struct Case {
        const char* name;
        std::vector<double> xs;  // samples after the touch began at 0, the last one where it ends
        const char* verdict;     // "" none, else the text of the verdict
    };
    // The first four cases put the limit between 15 and 16 px of travel. In "turned back left" the
    // last leg runs leftwards from the turn at 100 to 80, 20 px, and wins over the 100 px to the
    // right; ending at 90 leaves that leg only 10 px and gives no verdict.
    const std::vector<Case> cases = {
        {"15 px right", {5, 10, 15}, ""},
        {"16 px right", {6, 11, 16}, "'ist richtig'"},
        {"16 px left", {-6, -11, -16}, "'ist falsch'"},
        {"15 px left", {-5, -15}, ""},
        // right 100, then back: judged by the leftward leg, from its first sample
        {"turned back left", {50, 100, 90, 80}, "'ist falsch'"},
        {"turned, ends on its first leftward sample", {50, 100, 90, 90}, ""},
        {"left, then right at the end", {-40, -80, -70, -60}, "'ist richtig'"},
    };
    // Each case also runs with main->swipe set, which swaps the two directions.
    for (bool mirrored : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mirrored ? " mirrored" : ""));
            newRun();
            startApp("tablet");
            main->swipe = mirrored;
            useCatalogue(test::catalogueXml(trueAnimals()));
            Spiel* s = enterQuiz();
            ASSERT_NE(s, nullptr);
            startGame();
            ASSERT_NE(waitForOpenCard(), nullptr);
            Point o = nudged(swipeStart());
            std::vector<Point> via;
            // All samples lie on the start's row, so only horizontal travel is measured.
            for (double x : c.xs) via.push_back({o.x + x, o.y});
            strokeLocal(o, via);
            std::string expect = c.verdict;
            // With the flag set, a rightward verdict reads 'ist falsch' and a leftward one 'ist
            // richtig'; no verdict stays none.
            if (mirrored && !expect.empty()) expect = expect == "'ist richtig'" ? "'ist falsch'" : "'ist richtig'";
            EXPECT_EQ(said(), expect);
        }
}

TEST_F(QuizEdgeTest, VerdictsCountOnlyOnAnOpenCardAndOnlyOnce) {
    enum class When { PoppingUp, FlyingAway, Paused, PausedWhilePoppingUp, Twice };
    // Five moments: while the card pops up, as it flies away after a verdict, during a pause,
    // paused while popping up, and a second verdict straight after the first.
    for (When when : {When::PoppingUp, When::FlyingAway, When::Paused, When::PausedWhilePoppingUp, When::Twice}) {
        // The trace shows the enumerator's index, 0 to 4 in the listed order.
        SCOPED_TRACE(int(when));
        newRun();
        Spiel* s = quizWith(trueAnimals());
        ASSERT_NE(s, nullptr);
        Point yes = centreIn(s->wahr_btn());
        switch (when) {
        case When::PoppingUp:
            // At 0.1 s the first card is still popping up, so the tap is ignored; the same tap
            // counts once the card is open.
            rt.advance(0.1);
            tapLocal(yes);
            EXPECT_EQ(main->spiel_score, 0);
            ASSERT_NE(waitForOpenCard(), nullptr);
            tapLocal(yes);
            EXPECT_EQ(main->spiel_score, 1);
            break;
        case When::FlyingAway:
        case When::Twice: {
            CardRef card = waitForOpenCard();
            tapLocal(yes);
            EXPECT_EQ(main->spiel_score, 1);
            // FlyingAway lets the card leave for 0.1 s before the second tap, while Twice taps
            // again at once; in both, neither that tap nor the 100 px swipe adds to the score of
            // 1.
            if (when == When::FlyingAway) rt.advance(0.1);
            tapLocal(yes);
            swipeLocal(swipeStart(), 100);
            EXPECT_EQ(main->spiel_score, 1);
            // The next card must still come after the extra input.
            ASSERT_NE(waitForOpenCard(card), nullptr);
            break;
        }
        case When::Paused:
            ASSERT_NE(waitForOpenCard(), nullptr);
            // Once paused, a yes neither scores nor leaves verdict text.
            tapLocal(centreIn(s->pause_btn()));
            tapLocal(yes);
            EXPECT_EQ(main->spiel_score, 0);
            EXPECT_EQ(said(), "");
            break;
        case When::PausedWhilePoppingUp: {
            // The clock stands, yet the end of the pop-up opens the card to verdicts.
            rt.advance(0.1);
            tapLocal(centreIn(s->pause_btn()));
            const int frame = s->zeitanzeige()->currentFrame();
            // Five seconds is more than the 3 s a first card has, yet the clock frame does not
            // move and no game over shows.
            rt.advance(5.0);
            EXPECT_EQ(s->zeitanzeige()->currentFrame(), frame);
            EXPECT_FALSE(s->neustart_btn()->visible());
            // The pop-up ended during the pause, so the card is open and the tap scores.
            tapLocal(yes);
            EXPECT_EQ(main->spiel_score, 1);
            break;
        }
        }
    }
}

// When each tick sounds and when the time runs out, in seconds after the card appeared.
struct CardTiming {
    // Seconds after the card's birth at which sound_toc played.
    std::vector<double> ticks;
    // -1 until the time-out sound is heard; the sampling loop stops once it is set.
    double timeOut = -1;
};

TEST_F(QuizEdgeTest, CardTimeAndTicksFollowTheCardAndKidsMode) {
    enum class Which { FirstOfGame, FirstAfterThemeChange, AfterPause };
    struct Case {
        Which which;
        int kids;
        double seconds;
        std::vector<double> ticks;
    };
    // Without kids mode a card has 3 s with a tick each second, and the first card after a theme
    // change has 4 s; with kidsmode 2 each time grows by two seconds, and those seconds fall
    // before the second tick, so a 5 s card ticks at 0, 3 and 4.
    const Case cases[] = {
        {Which::FirstOfGame, 0, 3, {0, 1, 2}},
        {Which::FirstAfterThemeChange, 0, 4, {0, 1, 2, 3}},
        {Which::AfterPause, 0, 3, {0, 1, 2}},
        {Which::FirstOfGame, 2, 5, {0, 3, 4}},
        {Which::FirstAfterThemeChange, 2, 6, {0, 3, 4, 5}},
        {Which::AfterPause, 2, 5, {0, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("card " + std::to_string(int(c.which)) + " kids " + std::to_string(c.kids));
        newRun();
        startApp("tablet");
        // The mode is set before the catalogue is used and the quiz entered.
        main->kidsmode = c.kids;
        useCatalogue(test::catalogueXml(trueAnimals()));
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        CardRef card;
        double born = 0;
        if (c.which == Which::FirstAfterThemeChange) {
            startGame();
            card = waitForOpenCard();
            // Five right answers finish the first theme; the loop waits for each next card except
            // after the fifth, and the following loop ticks until that fifth card is gone, leaving
            // the second theme's first card as the one timed.
            for (int i = 0; i < 5; ++i) {
                tapLocal(centreIn(s->wahr_btn()));
                if (i < 4) card = waitForOpenCard(card);
            }
            while (openCard() == card) rt.tick();
        } else if (c.which == Which::AfterPause) {
            startGame();
            card = waitForOpenCard();
            // Pausing for a second and pressing again asks the statement anew as a new card, which
            // is the one timed.
            tapLocal(centreIn(s->pause_btn()));
            rt.advance(1.0);
            tapLocal(centreIn(s->pause_btn()));
            ASSERT_NE(openCard(), card);
        } else {
            // The first card of the game is timed straight from the start.
            startGame();
        }
        // The tap's release came one frame after the press; the card was born on the release.
        born = clock().now();
        // Events from before the card's birth are dropped.
        sound->clearEvents();
        // The tick at 0 was played with the card; count it from the card's own moment.
        CardTiming timing;
        timing.ticks.push_back(0);
        // At most eight seconds of 60 frames, more than any expected time.
        for (int f = 0; f < 60 * 8 && timing.timeOut < 0; ++f) {
            rt.tick();
            // Any sound whose name begins with "sound_ouh_" marks the time-out.
            for (const SoundEvent& e : sound->events())
                if (e.kind == SoundEvent::Kind::Play && e.name == "sound_toc") timing.ticks.push_back(e.time - born);
                else if (e.kind == SoundEvent::Kind::Play && e.name.rfind("sound_ouh_", 0) == 0) timing.timeOut = e.time - born;
            sound->clearEvents();
        }
        ASSERT_EQ(timing.ticks.size(), c.ticks.size());
        // Each time may be off by one and a half frames, 0.025 s.
        for (size_t i = 0; i < c.ticks.size(); ++i) EXPECT_NEAR(timing.ticks[i], c.ticks[i], 1.5 / 60) << i;
        EXPECT_NEAR(timing.timeOut, c.seconds, 1.5 / 60);
        // A time-out leaves the overlay on frame 4 here, as the missing-picture test also expects.
        EXPECT_EQ(s->neustart_btn()->currentFrame(), 4);
    }
}

TEST_F(QuizEdgeTest, BrainModeTakesItsThemeCountInGermanAndEnglishOnly) {
    startApp("tablet");
    // The test catalogue carries 24 as its theme count and 30 as its count for brain mode.
    useCatalogue(test::catalogueXml(trueAnimals(), 24, 30));
    struct Case {
        const char* code;
        bool brain;
        int themes;
    };
    // Only "de" and "en" with brain take the 30; brain in any other language, and no brain at all,
    // take the 24.
    const Case cases[] = {{"de", false, 24}, {"de", true, 30}, {"en", true, 30}, {"en", false, 24}, {"ru", true, 24},
                          {"tr", true, 24},  {"sv", true, 24}, {"fr", true, 24}};
    for (Case c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.brain ? " brain" : ""));
        main->land_name = c.code;
        main->brain = c.brain;
        // A Spiel built straight from main already holds its theme count, so no game needs to
        // start.
        Spiel s(*main);
        EXPECT_EQ(s.anz_themen_gesamt, c.themes);
    }
}

TEST_F(QuizEdgeTest, StatementSizeFontFrameAndCaseFollowLengthKindAndLanguage) {
    // The size falls with length: up to 6 characters 160, 7 to 10 130, 11 to 14 114, from 15 on
    // 95.
    EXPECT_EQ(Spiel::textSize(6), 160);
    EXPECT_EQ(Spiel::textSize(7), 130);
    EXPECT_EQ(Spiel::textSize(10), 130);
    EXPECT_EQ(Spiel::textSize(11), 114);
    EXPECT_EQ(Spiel::textSize(14), 114);
    EXPECT_EQ(Spiel::textSize(15), 95);
    struct Case {
        int language;
        int schrift;
        std::string text;
        std::string picture;
        double size;
        int frame;
        std::string shown;
    };
    // "Äpfelü" counts six characters though it takes eight bytes, so it gets 160, not the 130 of
    // eight. The frame follows schrift for German and English text, is 3 for Russian and Turkish
    // text, and is 1 for every calculation. Russian text gains an upper-case first letter, "ёж"
    // becoming "Ёж"; Turkish "ıhlamur" stays as written.
    const Case cases[] = {
        {2, 2, "Äpfelü", "", 160, 2, "Äpfelü"},             // six characters in eight bytes
        {2, 1, "Bananen", "", 130, 1, "Bananen"},
        {2, 2, "Birnenbaum", "", 130, 2, "Birnenbaum"},
        {2, 2, "Kirschbäume", "", 114, 2, "Kirschbäume"},
        {2, 2, "Pflaumenbäumen", "", 114, 2, "Pflaumenbäumen"},
        {2, 2, "Apfelsinenbäume", "", 95, 2, "Apfelsinenbäume"},
        {2, 2, "3 + 4", "Zahl_7", 160, 1, "3 + 4"},         // calculations take frame 1
        {3, 2, "яблоко", "", 160, 3, "Яблоко"},             // Russian: first letter upper case
        {3, 1, "ёж", "", 160, 3, "Ёж"},
        {3, 2, "три + 4", "Zahl_7", 130, 1, "Три + 4"},
        {4, 1, "ıhlamur", "", 130, 3, "ıhlamur"},           // Turkish: as written, own font
        {1, 2, "apple", "", 160, 2, "apple"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        newRun();
        startApp("tablet");
        setLanguage(c.language);
        main->schrift = c.schrift;
        // One theme whose true card carries the case's text and picture, with result "7".
        useCatalogue(test::catalogueXml({themeOf("Frage?", "", c.text, "true", c.picture, "7")}));
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        startGame();
        // The card's clip is read at once; its frame, size and text are expected to be set while
        // it still pops up.
        Antworten* card = openCardClip();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->text_mc()->currentFrame(), c.frame);
        TextField* t = card->antwort_txt();
        ASSERT_NE(t, nullptr);
        // A text format without a size reads as 0 and fails.
        EXPECT_EQ(t->defaultTextFormat().size.value_or(0), c.size);
        EXPECT_EQ(t->text(), c.shown);
    }
}

TEST_F(QuizEdgeTest, QuestionsTakeTheOneOrTheTwoLineField) {
    startApp("tablet");
    useCatalogue(test::catalogueXml({themeOf("Passt das Bild--zum Text?", "", "Sonne", "true", "Sonne")}));
    Spiel* s = enterQuiz();
    ASSERT_NE(s, nullptr);
    startGame();
    // A question with "--" leaves the one-line field empty and shows in the two-line field with a
    // line feed in place of "--".
    EXPECT_EQ(s->questionField("fragen_1_txt")->text(), "");
    EXPECT_EQ(s->questionField("fragen_2_txt")->text(), "Passt das Bild\nzum Text?");
}

TEST_F(QuizEdgeTest, PauseJokerStopsTheClockAsksTheCardAgainAndIsUsedUp) {
    // Languages 5 and 6 have no text of their own in the list below and are expected to show the
    // English one.
    for (int language : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(language);
        newRun();
        startApp("phone");
        setLanguage(language);
        useCatalogue(test::catalogueXml(trueAnimals()));
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        startGame();
        CardRef card = waitForOpenCard();
        MovieClip* pause = s->pause_btn();
        // The button's frame tells its state: 1 available, 2 pausing, 3 used up.
        EXPECT_EQ(pause->currentFrame(), 1);
        // The card is 1.2 s into its time when paused; ticks from before the press are cleared.
        rt.advance(1.2);
        sound->clearEvents();
        tapLocal(centreIn(pause));
        EXPECT_EQ(pause->currentFrame(), 2);
        const std::vector<std::string> texts = {"You've just used your\none and only pause joker!",
                                                "Du hast gerade deinen\neinzigen Pause-Joker eingelöst!",
                                                "Вы уже использовали\nсвою единственную паузу.",
                                                "Oyunu durdurma jokerini kullandın,\nunutma sadece bir hakkın var!"};
        EXPECT_EQ(s->questionField("pause_txt")->text(), texts[language >= 2 && language <= 4 ? language - 1 : 0]);
        const int frame = s->zeitanzeige()->currentFrame();
        // Six seconds paused, past any card's time: no clock frame change, no tick, no game over.
        rt.advance(6.0);
        EXPECT_EQ(s->zeitanzeige()->currentFrame(), frame);
        EXPECT_EQ(sound->playCount("sound_toc"), 0);
        EXPECT_FALSE(s->neustart_btn()->visible());

        // Again: the same statement pops up anew with the normal time.
        tapLocal(centreIn(pause));
        EXPECT_EQ(pause->currentFrame(), 3);
        EXPECT_EQ(s->questionField("pause_txt")->text(), "");
        // The same statement comes as a new card, its scale under 0.1 because it has just begun to
        // pop up.
        CardRef again = openCard();
        ASSERT_NE(again, card);
        EXPECT_LT(again->scaleX(), 0.1);  // the press asked it; one frame passed until the release
        // The clock starts anew, and the new card's first tick plays.
        EXPECT_LT(s->zeitanzeige()->currentFrame(), 10);
        EXPECT_EQ(sound->playCount("sound_toc"), 1);
        // Used up: a third press does nothing.
        tapLocal(centreIn(pause));
        EXPECT_EQ(pause->currentFrame(), 3);
        EXPECT_EQ(openCard(), again);
        // Unpaused, 3.1 s outlasts the card's time, so the game ends; the joker stays used up even
        // then.
        rt.advance(3.1);
        EXPECT_TRUE(s->neustart_btn()->visible());
        EXPECT_EQ(pause->currentFrame(), 3);
        tapLocal(centreIn(pause));
        EXPECT_EQ(pause->currentFrame(), 3);
        // A new game makes the joker available again.
        rt.advance(1.0);
        // A second later the overlay takes presses; the new game's joker is back on frame 1.
        auto p = restartPoint();
        ASSERT_TRUE(p.has_value());
        pressStage(*p);
        EXPECT_EQ(pause->currentFrame(), 1);
    }
}

TEST_F(QuizEdgeTest, PauseDuringTheFlyAwayLetsTheNextCardComeWithItsClock) {
    Spiel* s = quizWith(trueAnimals());
    ASSERT_NE(s, nullptr);
    CardRef card = waitForOpenCard();
    tapLocal(centreIn(s->wahr_btn()));
    rt.advance(0.1);
    // The pause is pressed 0.1 s after a verdict, while the card flies away.
    tapLocal(centreIn(s->pause_btn()));
    EXPECT_EQ(s->pause_btn()->currentFrame(), 2);
    CardRef next = waitForOpenCard(card);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(s->questionField("pause_txt")->text(), "");
    // Three seconds without an answer end the game, so the next card's clock ran in spite of the
    // pause frame and text.
    rt.advance(3.0);
    EXPECT_TRUE(s->neustart_btn()->visible());  // its clock ran although the pause text stays
}

TEST_F(QuizEdgeTest, ACardWhosePictureIsNoPictureKeepsItsLayoutAndItsClock) {
    struct Case {
        const char* profile;
        const char* picture;  // no picture; "Antworten" is a class, but not a picture
        bool calculation;
    };
    // "Giraffe" and "Zahl_99" are no pictures; the case's picture is on the second theme's card,
    // so the first theme's "Sonne" cards are played through to reach it.
    for (Case c : {Case{"tablet", "Giraffe", false}, Case{"tablet", "Zahl_99", true}, Case{"phone", "Giraffe", false},
                   Case{"phone", "Zahl_99", true}, Case{"phone", "Antworten", false}}) {
        SCOPED_TRACE(std::string(c.profile) + " " + c.picture);
        newRun();
        startApp(c.profile);
        useCatalogue(test::catalogueXml({themeOf("Passt das?", "", "Giraffe", "true", "Sonne"),
                                         themeOf("Passt das?", "", "Giraffe", "true", c.picture, "99")}));
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        LogCapture log;
        startGame();
        // Play the first theme through, so the second's first card also gets the white flash.
        CardRef card = waitForOpenCard();
        // Each card with a "bild" child belongs to the first theme; the loop stops at the first
        // card without one, after at most five answers.
        for (int i = 0; i < 5 && card && card->getChildByName("bild"); ++i) {
            tapLocal(centreIn(s->wahr_btn()));
            card = waitForOpenCard(card);
        }
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getChildByName("bild"), nullptr);
        // The game writes the missing picture's name to the log.
        EXPECT_TRUE(log.contains(c.picture));
        const bool tablet = std::string(c.profile) == "tablet";
        // A calculation card sits at ypos with its text on frame 1, 30 px down on the tablet and
        // at 0 on the phone; any other card sits 80 px lower with its text at 205.
        if (c.calculation) {
            EXPECT_EQ(card->y(), s->ypos);
            EXPECT_EQ(card->text_mc()->y(), tablet ? 30 : 0);
            EXPECT_EQ(card->text_mc()->currentFrame(), 1);
        } else {
            EXPECT_EQ(card->y(), s->ypos + 80);
            EXPECT_EQ(card->text_mc()->y(), 205);
        }
        // falsch_btn stays the topmost child of the Spiel.
        EXPECT_EQ(s->getChildIndex(s->falsch_btn()), s->numChildren() - 1);
        // The verdict works; the next card of the theme also lacks its picture and times out.
        tapLocal(centreIn(s->wahr_btn()));
        EXPECT_GE(main->spiel_score, 1);
        card = waitForOpenCard(card);
        ASSERT_NE(card, nullptr);
        // 4.1 s without an answer outlasts the card times measured above, so the card times out
        // onto frame 4.
        rt.advance(4.1);
        EXPECT_TRUE(s->neustart_btn()->visible());
        EXPECT_EQ(s->neustart_btn()->currentFrame(), 4);
    }
}

TEST_F(QuizEdgeTest, FewerThanFiveCardsGiveAnEmptyCardOnWhichEveryVerdictIsWrong) {
    // Three cards, where the other tests' themes have five.
    TestTheme shortTheme{"Ist es ein Tier?", "ein Tier ist", {TestCard{"Hund"}, TestCard{"Katze"}, TestCard{"Maus"}}};
    Spiel* s = quizWith({shortTheme});
    ASSERT_NE(s, nullptr);
    CardRef card = waitForOpenCard();
    // Three right answers score 3 and open the fourth card, which has no text.
    for (int i = 0; i < 3; ++i) {
        tapLocal(centreIn(s->wahr_btn()));
        card = waitForOpenCard(card);
        ASSERT_NE(card, nullptr);
    }
    EXPECT_EQ(card->antwort_txt()->text(), "");
    // A yes on the empty card ends the game at once and leaves the score at 3.
    tapLocal(centreIn(s->wahr_btn()));
    EXPECT_TRUE(s->neustart_btn()->visible());
    EXPECT_EQ(main->spiel_score, 3);
}

TEST_F(QuizEdgeTest, ThemesComeAgainInTheSameOrderAfterTheLast) {
    std::vector<TestTheme> themes;
    for (const char* name : {"Hund", "Katze", "Maus"}) themes.push_back(themeOf(std::string("Ist ") + name + "?", "", name));
    // Seed 21 fixes the theme order read next.
    Spiel* s = quizWith(themes, "tablet", 21);
    ASSERT_NE(s, nullptr);
    std::vector<int> order = s->themen_mix_arr;
    ASSERT_EQ(order.size(), 3u);
    std::vector<int> seen;
    CardRef card = waitForOpenCard();
    // Four themes of five cards each; the current theme is recorded at every fifth card, so seen
    // gets the first three themes and then the first again.
    for (int i = 0; i < 5 * 4 && card; ++i) {
        if (i % 5 == 0) seen.push_back(s->thema_dran);
        tapLocal(centreIn(s->wahr_btn()));
        card = waitForOpenCard(card);
    }
    EXPECT_EQ(seen, (std::vector<int>{order[0], order[1], order[2], order[0]}));
    // The order list itself is unchanged: the themes repeat without a new shuffle.
    EXPECT_EQ(s->themen_mix_arr, order);
}

// The shuffle as it is defined: the element at floor(r × length) taken out of the list and
// appended to a new one. Every list, long or short, must come out in the same order after the
// same draws.
TEST_F(QuizEdgeTest, ShuffleTakesTheDrawsAndGivesTheOrderOfTakingElementsOutOfTheList) {
    // The reference shuffle, built on mathRandom as the comment above defines it.
    auto takingOut = [](std::vector<int> list) {
        std::vector<int> out;
        while (!list.empty()) {
            size_t i = static_cast<size_t>(std::floor(mathRandom() * static_cast<double>(list.size())));
            // Keeps the index in range should floor(r × length) come out equal to length.
            if (i >= list.size()) i = list.size() - 1;
            out.push_back(list[i]);
            list.erase(list.begin() + static_cast<long>(i));
        }
        return out;
    };
    std::vector<std::vector<int>> lists;
    // arr_fuellen lists of many lengths, from empty to 1000.
    for (int n : {0, 1, 2, 3, 5, 10, 24, 30, 63, 64, 65, 1000}) lists.push_back(Spiel::arr_fuellen(n));
    lists.push_back({9, 4, 4, 17, -2, 0, 4, 8});  // any values, twice and out of order
    for (const auto& list : lists)
        for (uint64_t seed : {1u, 7u, 2024u}) {
            SCOPED_TRACE(std::to_string(list.size()) + " elements, seed " + std::to_string(seed));
            // Seeding, running the reference and reading one more draw records where the sequence
            // should stand afterwards.
            rt.random().seed(seed);
            std::vector<int> expected = takingOut(list);
            const double nextAfterReference = mathRandom();
            rt.random().seed(seed);
            std::vector<int> given = list;
            // ay_mischen empties the list it is given and returns the new order.
            EXPECT_EQ(Spiel::ay_mischen(given), expected);
            EXPECT_TRUE(given.empty());
            // The same next draw proves the same number of draws: one per element, none for an
            // empty list.
            EXPECT_EQ(mathRandom(), nextAfterReference);  // as many draws, no more
        }
    // A length of zero and a negative length both give an empty list.
    EXPECT_TRUE(Spiel::arr_fuellen(0).empty());
    EXPECT_TRUE(Spiel::arr_fuellen(-5).empty());
}

// Whatever a catalogue's theme count says, the game starts on a list of themes no longer than
// the catalogue has elements, and the load names a bad count once.
TEST_F(QuizEdgeTest, AnyThemeCountGivesAGameOnABoundedListOfThemes) {
    // The test starts from the packaged German catalogue and changes only one count.
    std::ifstream in(std::string(VIMO_SOURCE_ASSETS) + "/catalogues/fragen_de.xml", std::ios::binary);
    std::stringstream shipped;
    shipped << in.rdbuf();
    struct Case {
        const char* key;
        std::string value;
        bool brain;
        int field;   // anz_themen_gesamt, the count as read
        int themes;  // length of the theme list, -1: the catalogue's number of elements
        bool named;  // the load names the value
    };
    // A count is kept as read in anz_themen_gesamt, except text and a value past the int range,
    // which read 0. The list is never longer than themeListLimit gives: -7 yields none, 1000000
    // yields the catalogue's number of elements. Of these cases only 24 loads without being named.
    const std::vector<Case> cases = {
        {"anzahl_fragen", "24", false, 24, 24, false},
        {"anzahl_fragen", "31", false, 31, 31, true},
        {"anzahl_fragen", "0", false, 0, 0, true},
        {"anzahl_fragen", "-7", false, -7, 0, true},
        {"anzahl_fragen", "zehn", false, 0, 0, true},
        {"anzahl_fragen", "2147483648", false, 0, 0, true},
        {"anzahl_fragen", "1000000", false, 1000000, -1, true},
        {"anzahl_fragen", "2147483647", false, 2147483647, -1, true},
        {"anzahl_fragen_brain", "100000000", true, 100000000, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        newRun();
        std::string text = shipped.str();
        // The text between the entry's opening tag and the next "<" is replaced by the case's
        // value.
        const std::string entry = "<texte id=\"" + std::string(c.key) + "\">";
        const size_t at = text.find(entry) + entry.size();
        text.replace(at, text.find('<', at) - at, c.value);
        // The changed catalogue goes to a temporary assets directory that replaces the packaged
        // one for this case.
        const std::string assets = test::makeTempDir("vimo-assets");
        std::filesystem::create_directories(assets + "/catalogues");
        std::ofstream(assets + "/catalogues/fragen_de.xml", std::ios::binary) << text;
        setAssetsDirectoryOverride(assets);
        // The capture begins before the start, so the catalogue load's lines are in it.
        LogCapture caseLog;
        startApp("tablet", 3);
        // brain is set before the quiz is entered, so the anzahl_fragen_brain case reads that
        // count.
        main->brain = c.brain;
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        startGame();
        EXPECT_NE(waitForOpenCard(), nullptr);

        EXPECT_EQ(s->anz_themen_gesamt, c.field);
        const int elements = themeListLimit(*main->daten_xml);
        std::vector<int> themes = s->themen_mix_arr;
        // Sorted, the list must equal arr_fuellen of the expected length, whatever order the
        // shuffle gave.
        std::sort(themes.begin(), themes.end());
        EXPECT_EQ(themes, Spiel::arr_fuellen(c.themes < 0 ? elements : c.themes));
        int naming = 0;
        // Lines beginning "Catalogue " that contain the value are counted; a bad count must be
        // named exactly once.
        for (const auto& l : caseLog.lines())
            naming += l.rfind("Catalogue ", 0) == 0 && l.find(c.value) != std::string::npos;
        EXPECT_EQ(naming, c.named ? 1 : 0);
        // The override is lifted and the directory removed, ignoring any failure to remove it.
        setAssetsDirectoryOverride(std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }
}

}  // namespace
}  // namespace vimo
