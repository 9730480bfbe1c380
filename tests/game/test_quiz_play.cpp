// Whole games as a player plays them, on the phone and tablet layouts in German: title,
// start message, correct verdicts by tap and swipe across a theme change, wrong verdicts
// with their explanation, the time-out, restart, the way back and the saved best score.
#include <cmath>

#include "QuizFixture.h"
#include "platform/Clock.h"
#include "platform/render/Renderer.h"
#include "services/GameCenterExample.h"

namespace vimo {
namespace {

using test::Catalogue;

class QuizPlayTest : public test::QuizTest {
protected:
    Catalogue de = Catalogue::load("de");

    // Gives the right (or wrong) verdict on the open card; answers the card's entry.
    Catalogue::Entry judge(bool right, Hand hand) {
        Catalogue::Entry e = knownCard(de);
        const bool yes = (e.flag == "true") == right;
        sayLocal(yes, hand);
        return e;
    }
    int shownScore() { return std::stoi(quiz()->score_txt()->text()); }
    int shownBest() { return std::stoi(quiz()->best_txt()->text()); }
    int savedBest() { return readSettings().get("spiel_score").toInt(); }
    // Plays correct verdicts by tap until the open card is of the wanted kind.
    CardRef playUntil(CardKind kind) {
        CardRef card = waitForOpenCard();
        for (int i = 0; card && i < 200; ++i) {
            if (cardKind(knownCard(de).picture) == kind) return card;
            judge(true, Hand::Tap);
            card = waitForOpenCard(card);
        }
        return nullptr;
    }
};

// The time bar's frame after `t` seconds of a card lasting `dauer` seconds.
int barFrameAt(double t, double seconds) { return static_cast<int>(std::lround(1 + 699 * std::min(1.0, t / seconds))); }

TEST_F(QuizPlayTest, TenCorrectVerdictsByTapAndSwipeAcrossAThemeChange) {
    struct Run {
        const char* profile;
        bool mirrored;
    };
    for (Run run : {Run{"phone", false}, Run{"tablet", false}, Run{"phone", true}, Run{"tablet", true}}) {
        SCOPED_TRACE(std::string(run.profile) + (run.mirrored ? " mirrored" : ""));
        newRun();
        startApp(run.profile, 11);
        main->swipe = run.mirrored;
        main->swipe_einstellungen();
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(main->blende, nullptr);
        EXPECT_EQ(s->currentFrame(), std::string(run.profile) == "phone" ? 3 : 1);
        EXPECT_EQ(s->but_check_mc()->currentFrame(), run.mirrored ? 2 : 1);
        EXPECT_EQ(openCardClip(), nullptr);
        sound->clearEvents();
        startGame();
        EXPECT_EQ(s->startmeldung_mc(), nullptr);
        EXPECT_EQ(sound->playCount("sound_button"), 1);

        bool swipedLeft = false, swipedRight = false;
        CardRef before;
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE("verdict " + std::to_string(i + 1));
            // The card pops up from nothing to its scale in 0.3 s, the clock running from its start.
            CardRef card = openCard();
            for (int f = 0; f < 60 && (!card || card == before); ++f) {
                rt.tick();
                card = openCard();
            }
            ASSERT_TRUE(card && card != before);
            const double born = clock().now();
            CardRef open = waitForOpenCard(before);
            ASSERT_EQ(open, card);
            EXPECT_NEAR(clock().now() - born, 0.3, 1.5 / 60);
            const double seconds = i == 5 ? 4 : 3;  // the first card of a new theme has a second more
            rt.advance(0.5);
            const double t = clock().now() - born;
            EXPECT_NEAR(s->zeitanzeige()->currentFrame(), barFrameAt(t, seconds), 12);

            // The sixth card is the first of the next theme.
            auto played = sound->playedNames();
            bool next = std::any_of(played.begin(), played.end(), [](const std::string& n) { return n.rfind("sound_next_", 0) == 0; });
            EXPECT_EQ(next, i == 5);

            // The card shows the kind of its catalogue entry.
            Catalogue::Entry e = knownCard(de);
            const CardKind kind = cardKind(e.picture);
            Seen seen = seenCard();
            EXPECT_EQ(seen.hasPicture, kind != CardKind::Text);
            if (kind == CardKind::Calculation) {
                EXPECT_EQ(card->text_mc()->currentFrame(), 1);
            }
            EXPECT_EQ(card->y(), s->ypos + (kind == CardKind::Picture ? 80 : 0));

            const Hand hand = i % 2 ? Hand::Swipe : Hand::Tap;
            const bool right = (e.flag == "true") != run.mirrored;
            if (hand == Hand::Swipe) (right ? swipedRight : swipedLeft) = true;
            sound->clearEvents();
            judge(true, hand);
            played = sound->playedNames();
            EXPECT_EQ(shownScore(), i + 1);
            EXPECT_EQ(shownBest(), i + 1);
            ASSERT_GE(played.size(), 2u);
            EXPECT_EQ(played[0].rfind(e.flag == "true" ? "sound_ja_" : "sound_nein_", 0), 0u) << played[0];
            EXPECT_EQ(played[1], "sound_wusch");
            // The card flies off toward the side of the gesture.
            rt.advance(0.15);
            EXPECT_EQ(card->x() > s->mitte, right);
            before = card;
        }
        EXPECT_TRUE(swipedLeft);
        EXPECT_TRUE(swipedRight);
        EXPECT_EQ(main->spiel_score, 10);
        EXPECT_EQ(savedBest(), 0);  // saved at game over only
    }
}

// A picture card stands 80 lower than the others, just above the monster: it hides no part of
// the monster, horns included, on the phone and the tablet layout.
TEST_F(QuizPlayTest, APictureCardLeavesTheMonsterWhole) {
    struct Seen {
        int pixels = 0;
        int top = -1;  // the monster's first screen row
    };
    for (const char* profile : {"phone", "tablet"}) {
        SCOPED_TRACE(profile);
        newRun();
        startApp(profile);
        useCatalogue(test::catalogueXml({test::themeOf("Passt das Bild?", "", "Sonne", "true", "Sonne")}));
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        startGame();
        CardRef card = waitForOpenCard();
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(card->y(), s->ypos + 80);
        Renderer renderer(stage());
        MovieClip* monster = s->monster_mc();
        // The monster's pixels: those that change clearly when it is hidden (the clock stands).
        auto differs = [](uint32_t a, uint32_t b) {
            for (int shift : {0, 8, 16})
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 40) return true;
            return false;
        };
        auto seen = [&] {
            const Rectangle b = monster->getBounds(&stage());
            const Point a = stage().stageToScreen({b.x, b.y}), z = stage().stageToScreen({b.right(), b.bottom()});
            const int x0 = std::max(0, int(a.x)), y0 = std::max(0, int(a.y));
            const int x1 = std::min(renderer.width(), int(z.x) + 1), y1 = std::min(renderer.height(), int(z.y) + 1);
            renderer.render();
            renderer.render();  // the second frame, as every frame after it looks
            std::vector<uint32_t> with;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) with.push_back(renderer.pixelAt(x, y));
            monster->setVisible(false);
            renderer.render();
            monster->setVisible(true);
            Seen r;
            size_t i = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x, ++i)
                    if (differs(with[i], renderer.pixelAt(x, y))) {
                        ++r.pixels;
                        if (r.top < 0) r.top = y;
                    }
            return r;
        };
        const Seen underCard = seen();
        card->setVisible(false);
        const Seen alone = seen();
        ASSERT_GT(alone.pixels, 1000);
        // The horn tips show, and all but a few pixels darkened by the card's soft shadow.
        EXPECT_EQ(underCard.top, alone.top);
        EXPECT_GE(underCard.pixels, alone.pixels * 99 / 100);
    }
}

TEST_F(QuizPlayTest, ThemeChangeFlashesTintsAndGivesTheFirstCardASecondMore) {
    startApp("phone", 3);
    Spiel* s = enterQuiz();
    ASSERT_NE(s, nullptr);
    startGame();
    CardRef card = waitForOpenCard();
    const std::string question = shownQuestion();
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(shownQuestion(), question);
        sound->clearEvents();
        judge(true, Hand::Tap);
        if (i < 4) card = waitForOpenCard(card);
    }
    // The fifth verdict's card flies 0.3 s; then the next theme comes at once.
    rt.advance(0.3 + 1.0 / 60);
    CardRef first = openCard();
    ASSERT_NE(first, card);
    EXPECT_NE(shownQuestion(), question);
    auto names = sound->playedNames();
    auto next = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("sound_next_", 0) == 0; });
    ASSERT_NE(next, names.end());
    EXPECT_EQ(std::count(names.begin(), names.end(), "sound_toc"), 1);
    EXPECT_TRUE(s->blinker_mc()->visible());
    // The statement turns white within 0.3 s and gets its colours back between 1.3 and 1.5 s.
    rt.advance(0.35);
    EXPECT_EQ(first->text_mc()->colorTransform(), ColorTransform::tint(0xFFFFFF, 1.0));
    EXPECT_LT(s->score_mc()->alpha(), 0.1);
    rt.advance(1.2);
    EXPECT_EQ(first->text_mc()->colorTransform(), ColorTransform{});
    EXPECT_FALSE(s->blinker_mc()->visible());
    EXPECT_EQ(s->score_mc()->alpha(), 1);
    // Ticks at 0, 1, 2 and 3 s; the time is out at 4 s.
    auto tocs = [&] {
        auto n = sound->playedNames();
        return std::count(n.begin(), n.end(), "sound_toc");
    };
    EXPECT_EQ(tocs(), 2);
    rt.advance(2.0);
    EXPECT_EQ(tocs(), 4);
    EXPECT_FALSE(s->neustart_btn()->visible());
    rt.advance(0.5);
    EXPECT_TRUE(s->neustart_btn()->visible());
    EXPECT_EQ(s->neustart_btn()->currentFrame(), 4);
}

// The German explanation a player reads after a wrong verdict on a card of this entry.
std::string expectedWrong(const Catalogue& cat, const Catalogue::Entry& e, bool saidYes) {
    const std::string said = cat.text(saidYes ? "ist_richtig" : "ist_falsch");
    switch (cardKind(e.picture)) {
    case CardKind::Text:
        if (e.frage.find('!') != std::string::npos)
            return "Die Aussage, dass " + e.artikel + e.text + " " + e.beg + ", hast du mit " + said + " gewertet.\n\n" +
                   cat.text(saidYes ? "aber_nicht" : "aber_doch");
        return "Die Frage, ob " + e.artikel + e.text + " " + e.beg + ", hast du mit " + said + " beantwortet.\n\n" +
               cat.text(saidYes ? "aber_nicht" : "aber_doch");
    case CardKind::Picture: {
        const std::string v = e.beg == "NICHT " ? cat.text(saidYes ? "passt_nicht" : "stimmt_doch")
                                                 : (saidYes ? "'Ja, ist richtig'" : "'Nein, ist falsch'");
        return "Die Aussage, dass das Bild (" + e.picture + ") " + e.beg + "\nzum Text '" + e.text + "' passt, hast du mit\n" +
               v + " gewertet.\n\n" + (saidYes ? "... die Aussage war aber falsch!" : "... die Aussage war aber richtig!");
    }
    case CardKind::Calculation:
        if (e.beg == "NICHT ")
            return "Die Frage, ob die Rechnung '" + e.text + " = " + e.result + "'\nFALSCH ist, hast du mit\n" +
                   cat.text(saidYes ? "passt_nicht" : "stimmt_doch") + " gewertet.\n\n" +
                   (saidYes ? "Die Rechung war aber richtig!" : "Die Rechnung war aber falsch!");
        return "Die Frage, ob die Rechnung '" + e.text + " = " + e.result + "'\nrichtig ist, hast du mit\n" +
               (saidYes ? "'Ja, ist richtig'" : "'Nein, ist falsch'") + " gewertet.\n\n" +
               (saidYes ? "...stimmt aber nicht!" : "...ist aber richtig!");
    }
    return "";
}

TEST_F(QuizPlayTest, WrongYesAndNoOnEveryKindOfCardExplainTheRightAnswer) {
    for (const char* profile : {"phone", "tablet"}) {
        SCOPED_TRACE(profile);
        newRun();
        startApp(profile, 5);
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        startGame();
        for (CardKind kind : {CardKind::Text, CardKind::Picture, CardKind::Calculation})
            for (bool saidYes : {true, false}) {
                SCOPED_TRACE(std::string(saidYes ? "wrong yes" : "wrong no") + " on kind " + std::to_string(int(kind)));
                // The wanted kind of card with the flag that makes the verdict wrong.
                CardRef card = playUntil(kind);
                for (int i = 0; card && (knownCard(de).flag == "true") == saidYes && i < 100; ++i) {
                    judge(true, Hand::Tap);
                    card = waitForOpenCard(card);
                    while (card && cardKind(knownCard(de).picture) != kind) {
                        judge(true, Hand::Tap);
                        card = waitForOpenCard(card);
                    }
                }
                ASSERT_NE(card, nullptr);
                Catalogue::Entry e = knownCard(de);
                sayLocal(saidYes, Hand::Tap);
                EXPECT_EQ(s->neustart_btn()->currentFrame(), 3);
                EXPECT_TRUE(s->neustart_btn()->visible());
                EXPECT_EQ(s->neustart_btn()->child<TextField>("frage_txt")->text(), expectedWrong(de, e, saidYes));
                EXPECT_EQ(s->questionField("fragen_1_txt")->text(), "GAME OVER");
                EXPECT_EQ(openCardClip(), nullptr);
                // Restart, armed after a second.
                rt.advance(1.05);
                auto p = restartPoint();
                ASSERT_TRUE(p.has_value());
                pressStage(*p);
                EXPECT_FALSE(s->neustart_btn()->visible());
            }
    }
}

TEST_F(QuizPlayTest, TimeOutRestartOnlyAfterASecondAndTheSavedBestScore) {
    startApp("tablet", 9);
    Spiel* s = enterQuiz();
    ASSERT_NE(s, nullptr);
    startGame();
    // Three correct cards, then the time runs out on the fourth.
    CardRef card = waitForOpenCard();
    for (int i = 0; i < 3; ++i) {
        judge(true, i == 1 ? Hand::Swipe : Hand::Tap);
        card = waitForOpenCard(card);
        ASSERT_NE(card, nullptr);
    }
    Catalogue::Entry e = knownCard(de);
    sound->clearEvents();
    ASSERT_TRUE(waitForGameOver());
    EXPECT_EQ(s->neustart_btn()->currentFrame(), 4);
    const bool cardTrue = e.flag == "true";
    std::string expected;
    switch (cardKind(e.picture)) {
    case CardKind::Text:
        expected = "Die Frage, ob " + e.artikel + e.text + " " + e.beg + ", hättest du mit " +
                   (cardTrue ? "'ist richtig' beantworten müssen." : "'ist falsch' beantworten müssen.");
        break;
    case CardKind::Picture:
        expected = "Die Aussage, dass das Bild (" + e.picture + ") " + e.beg + "\nzum Text '" + e.text +
                   "' passt, hättest du mit\n" + (cardTrue ? "'ist richtig' werten müssen." : "'ist falsch' werten müssen.");
        break;
    case CardKind::Calculation:
        expected = "Auf die Frage, ob die Rechnung\n'" + e.text + " = " + e.result + "' " +
                   (e.beg == "NICHT " ? "falsch" : "richtig") + " ist, hättest Du mit\n" +
                   (e.beg == "NICHT " ? (cardTrue ? "'Ja, die Rechnung ist falsch!'" : "'Nein, die Rechnung ist korrekt!'")
                                      : (cardTrue ? "'Ja, die Rechnung ist korrekt!'" : "'Nein, die Rechnung ist falsch!'")) +
                   "\nantworten müssen.";
        break;
    }
    EXPECT_EQ(s->neustart_btn()->child<TextField>("frage_txt")->text(), expected);
    EXPECT_EQ(savedBest(), 3);
    EXPECT_EQ(shownBest(), 3);
    EXPECT_EQ(s->pause_btn()->currentFrame(), 3);

    // A press within the first second does nothing; one after it starts a new game.
    auto p = restartPoint();
    ASSERT_TRUE(p.has_value());
    rt.advance(0.8);
    pressStage(*p);
    EXPECT_TRUE(s->neustart_btn()->visible());
    EXPECT_EQ(openCardClip(), nullptr);
    rt.advance(0.2);
    pressStage(*p);
    EXPECT_FALSE(s->neustart_btn()->visible());
    EXPECT_NE(openCardClip(), nullptr);
    EXPECT_EQ(shownScore(), 0);
    EXPECT_EQ(s->pause_btn()->currentFrame(), 1);
    EXPECT_EQ(s->startmeldung_mc(), nullptr);

    // A worse game leaves the best score alone.
    card = waitForOpenCard();
    judge(true, Hand::Tap);
    card = waitForOpenCard(card);
    judge(false, Hand::Swipe);
    EXPECT_TRUE(s->neustart_btn()->visible());
    EXPECT_EQ(savedBest(), 3);
    EXPECT_EQ(shownBest(), 3);
}

TEST_F(QuizPlayTest, BackMidGameSavesNothingAndBackOnGameOverLeadsToTheTitle) {
    for (bool onGameOver : {false, true}) {
        SCOPED_TRACE(onGameOver ? "game over" : "mid-game");
        newRun();
        startApp("phone", 4);
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        startGame();
        CardRef card = waitForOpenCard();
        for (int i = 0; i < 2; ++i) {
            judge(true, Hand::Tap);
            card = waitForOpenCard(card);
        }
        EXPECT_EQ(shownBest(), 2);
        if (onGameOver) {
            judge(false, Hand::Tap);
            ASSERT_TRUE(s->neustart_btn()->visible());
            EXPECT_EQ(savedBest(), 2);
            // The screen's back button lies above the overlay.
            EXPECT_EQ(s->getChildIndex(s->back_btn()), s->numChildren() - 1);
        }
        sound->clearEvents();
        pressStage(centreOnStage(s->back_btn()));
        EXPECT_EQ(sound->playCount("sound_button"), 1);
        rt.advance(4.0);  // long past the card's time: the clock was stopped, not run out
        auto played = sound->playedNames();
        EXPECT_EQ(std::count_if(played.begin(), played.end(), [](const std::string& n) { return n.rfind("sound_ouh_", 0) == 0; }), 0);
        EXPECT_EQ(main->spiel_screen, nullptr);
        ASSERT_NE(main->titel_screen, nullptr);
        EXPECT_EQ(savedBest(), onGameOver ? 2 : 0);
        EXPECT_EQ(main->best_score, onGameOver ? 2 : 0);
    }
}

}  // namespace
}  // namespace vimo
