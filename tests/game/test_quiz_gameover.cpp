// The game-over screen and the photo of it: what the snapshot holds, how the photo panel
// shows it on every device, the monster's reaction, the title and the overlay per language.
#include <algorithm>
#include <cmath>

#include "QuizFixture.h"
#include "platform/Clock.h"
#include "platform/render/Renderer.h"
#include "services/FotoContainer.h"
#include "services/GameCenterExample.h"

namespace vimo {
namespace {

using test::TestTheme;
using test::themeOf;

class GameOverTest : public test::QuizTest {
protected:
    Spiel* quizWith(const std::vector<TestTheme>& themes, const std::string& profile = "phone") {
        startApp(profile);
        useCatalogue(test::catalogueXml(themes));
        Spiel* s = enterQuiz();
        if (!s) return nullptr;
        startGame();
        return s;
    }
    // Lets the time run out on the open card.
    void timeOut() {
        waitForOpenCard();
        waitForGameOver();
    }
    std::vector<TestTheme> animals(const std::string& flag = "true") {
        return {themeOf("Ist es ein Tier?", "ein Tier ist", "Hund", flag)};
    }
};

uint32_t channelDelta(uint32_t a, uint32_t b) {
    uint32_t d = 0;
    for (int s = 0; s < 32; s += 8) {
        int x = int((a >> s) & 0xFF), y = int((b >> s) & 0xFF);
        d = std::max<uint32_t>(d, uint32_t(std::abs(x - y)));
    }
    return d;
}

TEST_F(GameOverTest, ThePhotoShowsTheWholeQuizScreenOnEveryDevice) {
    for (const char* profile : {"phone", "phone-tall", "tablet", "tablet-wide", "small"}) {
        SCOPED_TRACE(profile);
        newRun();
        Spiel* s = quizWith(animals(), profile);
        ASSERT_NE(s, nullptr);
        Renderer renderer(stage());
        // The device's picture just before the time runs out, on a grid of its pixels.
        ASSERT_NE(waitForOpenCard(), nullptr);
        rt.advance(2.6);
        renderer.render();
        if (const char* dump = std::getenv("VIMO_DUMP")) renderer.savePng(std::string(dump) + "/before-" + profile + ".png");
        struct Sample {
            Point screenPx, local;
            uint32_t before;
        };
        std::vector<Sample> grid;
        int backdrop = 0;
        const Rectangle monster = s->monster_mc()->getBounds(s), bar = s->zeitanzeige()->getBounds(s);
        for (int gy = 1; gy < 12; ++gy)
            for (int gx = 1; gx < 8; ++gx) {
                Point px{renderer.width() * gx / 8.0, renderer.height() * gy / 12.0};
                Point local = s->globalToLocal(stage().screenToStage(px));
                // The photo's canvas starts at the screen's origin; what bleeds above or left of it
                // is no part of it, on any device.
                if (local.x < 0 || local.y < 0) continue;
                if (monster.contains(local.x, local.y) || bar.contains(local.x, local.y)) continue;
                uint32_t c = renderer.pixelAt(int(px.x), int(px.y));
                if ((c & 0xFFFFFF) == 0) {  // no screen here, only the backdrop
                    ++backdrop;
                    continue;
                }
                grid.push_back({px, local, c});
            }
        ASSERT_GE(grid.size(), 20u);
        EXPECT_EQ(backdrop, 0) << "the quiz screen leaves part of the device screen dark";
        rt.advance(0.2);
        ASSERT_TRUE(s->neustart_btn()->visible());
        ASSERT_TRUE(main->bmd);
        const double scale = s->scaleX();
        EXPECT_EQ(main->bmd->width(), int(std::trunc(s->width() / scale)));
        EXPECT_EQ(main->bmd->height(), int(std::trunc(s->height() / scale)));

        // Every part of the screen the device showed is in the photo.
        size_t alike = 0;
        for (const Sample& g : grid) {
            uint32_t shot = main->bmd->getPixel32(int(g.local.x), int(g.local.y));
            if (channelDelta(shot, g.before) < 48) ++alike;
        }
        EXPECT_GE(alike, grid.size() * 85 / 100) << alike << " of " << grid.size();
        if (const char* dump = std::getenv("VIMO_DUMP")) {
            main->bmd->savePng(std::string(dump) + "/photo-" + profile + ".png");
            for (const Sample& g : grid) {
                uint32_t shot = main->bmd->getPixel32(int(g.local.x), int(g.local.y));
                if (channelDelta(shot, g.before) >= 48)
                    std::printf("%s differs at screen %.0f,%.0f local %.0f,%.0f: %08x vs %08x\n", profile, g.screenPx.x,
                                g.screenPx.y, g.local.x, g.local.y, shot, g.before);
            }
        }

        rt.advance(1.0);
        MovieClip* foto = s->neustart_btn()->child<MovieClip>("foto_btn");
        ASSERT_NE(foto, nullptr);
        pressStage(centreOnStage(foto));
        ASSERT_TRUE(main->foto_container);
        const bool tablet = std::string(profile).rfind("tablet", 0) == 0;
        EXPECT_EQ(main->foto_container->currentFrame(), tablet ? 1 : 3);
        EXPECT_EQ(main->getChildIndex(main->foto_container.get()), main->numChildren() - 1);
        rt.advance(0.35);
        EXPECT_EQ(main->foto_container->x(), main->xpos);
        // The photo lies exactly where the screen lies, at its scale, and the device shows it.
        Matrix photo = main->bitmap->concatenatedMatrix(), screen = s->concatenatedMatrix();
        EXPECT_NEAR(photo.a, screen.a, 1e-9);
        EXPECT_NEAR(photo.d, screen.d, 1e-9);
        EXPECT_NEAR(photo.tx, screen.tx, 1e-9);
        EXPECT_NEAR(photo.ty, screen.ty, 1e-9);
        renderer.render();
        size_t shown = 0;
        for (const Sample& g : grid) {
            uint32_t shot = main->bmd->getPixel32(int(g.local.x), int(g.local.y));
            if (channelDelta(renderer.pixelAt(int(g.screenPx.x), int(g.screenPx.y)), shot) < 48) ++shown;
        }
        EXPECT_GE(shown, grid.size() * 9 / 10) << shown << " of " << grid.size();

        // A press slides it out to the right; then it leaves the list, still held.
        pressStage(centreOnStage(main->foto_container.get()));
        rt.advance(0.35);
        EXPECT_EQ(main->foto_container->x(), main->xpos + 800);
        EXPECT_EQ(main->foto_container->parent(), nullptr);
    }
}

TEST_F(GameOverTest, PhotoPanelIsShownAgainAndDroppedByTheNextGame) {
    Spiel* s = quizWith(animals());
    ASSERT_NE(s, nullptr);
    // The first game found nothing to drop.
    EXPECT_FALSE(main->bmd);
    EXPECT_FALSE(main->foto_container);
    timeOut();
    rt.advance(1.0);
    std::shared_ptr<BitmapData> shot = main->bmd;
    MovieClip* foto = s->neustart_btn()->child<MovieClip>("foto_btn");
    // Pressed twice while it slides in: one panel, the newer.
    pressStage(centreOnStage(foto));
    auto first = main->foto_container;
    pressStage(centreOnStage(foto));
    EXPECT_NE(main->foto_container, first);
    EXPECT_EQ(first->parent(), nullptr);
    rt.advance(0.4);
    EXPECT_EQ(main->bitmap->parent(), main->foto_container.get());
    pressStage(centreOnStage(main->foto_container.get()));
    rt.advance(0.4);
    EXPECT_EQ(main->foto_container->parent(), nullptr);
    // Shown again after the dismissal: a new panel with the same photo.
    auto dismissed = main->foto_container;
    pressStage(centreOnStage(foto));
    EXPECT_NE(main->foto_container, dismissed);
    EXPECT_EQ(main->bmd, shot);
    EXPECT_EQ(main->bitmap->parent(), main->foto_container.get());
    rt.advance(0.1);
    // A new game while it is shown: it goes at once, and the photo's pixels with it.
    std::shared_ptr<MovieClip> panel = main->foto_container;
    ASSERT_EQ(panel->parent(), main.get());
    main->foto_loeschen();
    EXPECT_EQ(panel->parent(), nullptr);
    EXPECT_FALSE(main->foto_container);
    EXPECT_TRUE(shot->disposed());
}

TEST_F(GameOverTest, MonsterAndMarkerPointAtTheSideOfTheRightAnswer) {
    struct Case {
        const char* name;
        bool mirrored;
        int verdict;  // 1 yes, -1 no, 0 time-out
        double scaleX;
        const char* marker;  // the one in the photo
    };
    const Case cases[] = {
        {"wrong yes", false, 1, 1, "falsch_mc"},    {"wrong yes, mirrored", true, 1, -1, "richtig_mc"},
        {"wrong no", false, -1, -1, "richtig_mc"},  {"wrong no, mirrored", true, -1, 1, "falsch_mc"},
        {"time-out", false, 0, -1, ""},             {"time-out, mirrored", true, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newRun();
        startApp("tablet");
        main->swipe = c.mirrored;
        useCatalogue(test::catalogueXml(animals(c.verdict > 0 ? "false" : "true")));
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        startGame();
        CardRef open = waitForOpenCard();
        ASSERT_NE(open, nullptr);
        std::shared_ptr<Antworten> card = s->antwort_mc;  // held to look at it after its removal
        // The photo with the markers the code set, against one drawn with neither.
        if (c.verdict != 0) sayLocal(c.verdict > 0, Hand::Tap);
        else rt.advance(3.1);
        ASSERT_TRUE(s->neustart_btn()->visible());
        EXPECT_EQ(card->parent(), nullptr);
        EXPECT_EQ(card->falsch_mc()->alpha(), 0);
        EXPECT_EQ(card->richtig_mc()->alpha(), 0);
        EXPECT_EQ(card->falsch_mc()->y(), -115);
        EXPECT_EQ(s->monster_mc()->scaleX(), c.scaleX);
        EXPECT_EQ(s->monster_mc()->x(), s->mitte);
        for (const char* m : {"falsch_mc", "richtig_mc"}) {
            SCOPED_TRACE(m);
            // Where the marker lay on the card in the photo: it differs from the card without it.
            DisplayObject* marker = card->getChildByName(m);
            // Put back as it stood, under the hidden overlay, to draw it without markers.
            s->addChildAt(card, s->getChildIndex(s->wahr_btn()));
            s->neustart_btn()->setVisible(false);
            Rectangle onScreen = marker->getBounds(s);
            BitmapData without(main->bmd->width(), main->bmd->height(), true, 0);
            without.draw(*s);
            s->removeChild(card.get());
            s->neustart_btn()->setVisible(true);
            int differ = 0, total = 0;
            for (int y = int(onScreen.y); y < int(onScreen.y + onScreen.height); y += 3)
                for (int x = int(onScreen.x); x < int(onScreen.x + onScreen.width); x += 3) {
                    ++total;
                    if (channelDelta(main->bmd->getPixel32(x, y), without.getPixel32(x, y)) > 40) ++differ;
                }
            ASSERT_GT(total, 0);
            const bool shown = std::string(c.marker) == m;
            if (shown) EXPECT_GT(differ, total / 10);
            else EXPECT_LT(differ, total / 10);
        }
    }
}

TEST_F(GameOverTest, TitlePanelFaceAndMusicOfTheGameOverScreen) {
    struct Case {
        const char* profile;
        int language;
        const char* title;
        int frame;  // the overlay after a time-out
        bool panel;
    };
    const Case cases[] = {{"phone", 1, "GAME OVER", 2, true},   {"phone", 2, "GAME OVER", 4, true},
                          {"phone", 3, "ИГРА ОКОНЧЕНА", 6, true}, {"phone", 4, "OYUN BİTTİ", 8, true},
                          {"phone", 5, "GAME OVER", 1, true},   {"tablet", 6, "GAME OVER", 1, true},
                          {"desktop", 2, "GAME OVER", 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(c.language));
        newRun();
        startApp(c.profile);
        setLanguage(c.language);
        useCatalogue(test::catalogueXml(animals()));
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        const std::string artwork = s->neustart_btn()->child<TextField>("frage_txt")->text();
        startGame();
        waitForOpenCard();
        sound->clearEvents();
        rt.advance(3.0);
        ASSERT_TRUE(s->neustart_btn()->visible());
        EXPECT_EQ(s->questionField("fragen_1_txt")->text(), c.title);
        EXPECT_EQ(s->questionField("fragen_2_txt")->text(), "");
        EXPECT_EQ(s->neustart_btn()->currentFrame(), c.frame);
        const std::string explanation = s->neustart_btn()->child<TextField>("frage_txt")->text();
        if (c.language >= 5) {
            EXPECT_EQ(explanation, artwork);  // no explanation in these languages: the overlay's own text
            EXPECT_FALSE(artwork.empty());
        } else if (c.language == 2) {
            EXPECT_EQ(explanation.rfind("Die Frage, ob Hund ein Tier ist", 0), 0u) << explanation;
        }
        EXPECT_EQ(main->game_center->visible(), c.panel);
        EXPECT_FALSE(s->but_check_mc()->visible());
        EXPECT_FALSE(s->but_x_mc()->visible());
        // A game-over face, eyes, nose and mouth drawn by it; after 1.2 s the face comes back.
        MovieClip* face = s->moma_mc();
        EXPECT_EQ(face->currentLabel().rfind("ouh_", 0), 0u) << face->currentLabel();
        EXPECT_EQ(face->child<MovieClip>("augen_mc")->alpha(), 0);
        auto played = sound->playedNames();
        EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const std::string& n) { return n.rfind("sound_ouh_", 0) == 0; }));
        rt.advance(0.5);
        EXPECT_EQ(sound->playCount("sound_falsch"), 1);
        rt.advance(1.0);
        EXPECT_EQ(face->currentLabel(), "normal");
        EXPECT_EQ(face->child<MovieClip>("augen_mc")->alpha(), 1);
        EXPECT_EQ(s->monster_mc()->scaleY(), 1);
    }
}

TEST_F(GameOverTest, ARestartBeforeTheFaceReturnsKeepsTheGameOverFace) {
    Spiel* s = quizWith(animals());
    ASSERT_NE(s, nullptr);
    waitForOpenCard();
    ASSERT_TRUE(waitForGameOver());
    rt.advance(1.1);  // between 1.0 s and 1.2 s after the game's end
    auto p = restartPoint();
    ASSERT_TRUE(p.has_value());
    pressStage(*p);
    ASSERT_FALSE(s->neustart_btn()->visible());
    MovieClip* face = s->moma_mc();
    rt.advance(1.0);
    EXPECT_EQ(face->currentLabel().rfind("ouh_", 0), 0u);
    EXPECT_EQ(face->child<MovieClip>("augen_mc")->alpha(), 0);
    waitForOpenCard();
    tapLocal(centreIn(s->wahr_btn()));
    EXPECT_EQ(face->currentLabel(), "normal");
    EXPECT_EQ(face->child<MovieClip>("augen_mc")->alpha(), 1);
}

// At game over the top bar keeps its own presses: the used-up pause button (or the question,
// the score, the time bar) starts no game. Every press below the bar is the overlay's.
TEST_F(GameOverTest, TheTopBarKeepsItsPressesAndTheOverlayTakesAllOthers) {
    for (const char* profile : {"phone", "phone-tall", "tablet", "tablet-wide", "small"}) {
        SCOPED_TRACE(profile);
        newRun();
        Spiel* s = quizWith(animals(), profile);
        ASSERT_NE(s, nullptr);
        timeOut();
        MovieClip* overlay = s->neustart_btn();
        ASSERT_TRUE(overlay->visible());
        rt.advance(1.05);  // armed
        auto onOverlay = [&](Point p) {
            for (DisplayObject* o = rt.hitTest(p.x, p.y); o; o = o->parent())
                if (o == overlay) return true;
            return false;
        };
        double barBottom = 0;
        for (DisplayObject* part : {static_cast<DisplayObject*>(s->fragen_mc()), static_cast<DisplayObject*>(s->pause_btn()),
                                    static_cast<DisplayObject*>(s->score_mc()), static_cast<DisplayObject*>(s->best_mc()),
                                    static_cast<DisplayObject*>(s->zeitanzeige())}) {
            ASSERT_NE(part, nullptr);
            EXPECT_FALSE(onOverlay(centreOnStage(part))) << part->name();
            barBottom = std::max(barBottom, part->getBounds(s).bottom());
        }
        sound->clearEvents();
        pressStage(centreOnStage(s->pause_btn()));
        EXPECT_TRUE(overlay->visible());
        EXPECT_EQ(openCardClip(), nullptr);
        EXPECT_EQ(s->pause_btn()->currentFrame(), 3);
        EXPECT_EQ(sound->playCount("sound_button"), 0);

        const Point under = toStage({double(s->mitte), barBottom + 6});
        EXPECT_TRUE(onOverlay(under));
        pressStage(under);
        EXPECT_FALSE(overlay->visible());
        EXPECT_EQ(sound->playCount("sound_button"), 1);
        EXPECT_EQ(s->pause_btn()->currentFrame(), 1);
        EXPECT_NE(waitForOpenCard(), nullptr);
    }
}

// The explanation has its field to itself: no pictogram, heading or caption of any frame of
// the overlay reaches into it (the panel and the press area lie behind all of it).
TEST_F(GameOverTest, NothingOfTheOverlayLiesInTheExplanationsField) {
    auto overlaps = [](const Rectangle& a, const Rectangle& b) {
        return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
    };
    auto covers = [](const Rectangle& a, const Rectangle& b) {
        return a.x <= b.x && a.y <= b.y && a.right() >= b.right() && a.bottom() >= b.bottom();
    };
    for (const char* profile : {"phone", "tablet"}) {
        SCOPED_TRACE(profile);
        newRun();
        startApp(profile);
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        MovieClip* overlay = s->neustart_btn();
        for (int frame = 1; frame <= 8; ++frame) {
            SCOPED_TRACE(frame);
            overlay->gotoAndStop(frame);
            TextField* field = overlay->child<TextField>("frage_txt");
            ASSERT_NE(field, nullptr);
            const Rectangle box = field->getBounds(overlay);
            for (int i = 0; i < overlay->numChildren(); ++i) {
                DisplayObject* c = overlay->getChildAt(i);
                if (c == field) continue;
                const Rectangle r = c->getBounds(overlay);
                if (covers(r, box)) continue;
                EXPECT_FALSE(overlaps(r, box)) << "child " << i << " '" << c->name() << "' at (" << r.x << ", " << r.y
                                               << ") to (" << r.right() << ", " << r.bottom() << ")";
            }
        }
    }
}

// Every frame of the overlay reads complete: a heading and the restart hint besides the
// explanation. Frame 1 is also every Swedish and French game over, which writes no
// explanation, so its field brings a text of its own.
TEST_F(GameOverTest, EveryFrameOfTheOverlayHasAHeadingAndAHint) {
    for (const char* profile : {"phone", "tablet"}) {
        SCOPED_TRACE(profile);
        newRun();
        startApp(profile);
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        MovieClip* overlay = s->neustart_btn();
        for (int frame = 1; frame <= 8; ++frame) {
            SCOPED_TRACE(frame);
            overlay->gotoAndStop(frame);
            int words = 0;
            for (int i = 0; i < overlay->numChildren(); ++i) {
                auto* t = dynamic_cast<TextField*>(overlay->getChildAt(i));
                if (t && t->name() != "frage_txt" && t->visible() && !t->text().empty()) ++words;
            }
            EXPECT_EQ(words, 2);
        }
        overlay->gotoAndStop(1);
        EXPECT_FALSE(overlay->child<TextField>("frage_txt")->text().empty());
    }
}

TEST_F(GameOverTest, IdleMouthWaitsTwoToSixSecondsBetweenAnimations) {
    Spiel* s = quizWith(animals());
    ASSERT_NE(s, nullptr);
    CardRef card = waitForOpenCard();
    // Pause the clock on the next card, so the mouth can be watched for a while.
    tapLocal(centreIn(s->wahr_btn()));
    card = waitForOpenCard(card);
    tapLocal(centreIn(s->pause_btn()));
    MovieClip* mouth = s->mund_mc();
    std::vector<double> starts;
    std::string last = mouth->currentLabel();
    for (int f = 0; f < 60 * 40; ++f) {
        rt.tick();
        std::string now = mouth->currentLabel();
        if (now != last && last == "mund_zu" && now != "mund_auf" && now.find("_ende") == std::string::npos)
            starts.push_back(clock().now());
        last = now;
    }
    ASSERT_GE(starts.size(), 5u);
    for (size_t i = 1; i < starts.size(); ++i) {
        double gap = starts[i] - starts[i - 1] - 1.6;  // an animation lasts 1.6 s
        EXPECT_GE(gap, 2.0 - 2.0 / 60);
        EXPECT_LT(gap, 6.0 + 2.0 / 60);
    }
}

}  // namespace
}  // namespace vimo
