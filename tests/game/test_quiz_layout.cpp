// What the quiz screen shows fits on every device: the question panel holds the question and
// the pause joker's note together for every question of every catalogue, at game over
// nothing covers the monster, and the photo panel shows its header whole or not at all.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "QuizFixture.h"
#include "platform/Sprite.h"
#include "platform/render/Renderer.h"
#include "services/FotoContainer.h"
#include "tween/TweenMax.h"

namespace vimo {
namespace {

using test::Catalogue;

const char* const kCodes[] = {"", "en", "de", "ru", "tr", "sv", "fr"};

bool inside(const Rectangle& outer, const Rectangle& r) {
    return r.x >= outer.x && r.y >= outer.y && r.right() <= outer.right() && r.bottom() <= outer.bottom();
}
bool overlaps(const Rectangle& a, const Rectangle& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}
std::string show(const Rectangle& r) {
    std::ostringstream o;
    o << "(" << r.x << ", " << r.y << ") to (" << r.right() << ", " << r.bottom() << ")";
    return o.str();
}

// The question board's inner area (its inset rect) and width, read from the drawing itself.
struct BoardArt {
    double width = 0;
    Rectangle inset;
};
BoardArt readBoard() {
    std::ifstream in(std::string(VIMO_SOURCE_ASSETS) + "/art/quiz/frage_panel.svg");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string svg = ss.str();
    BoardArt b;
    std::smatch m;
    if (std::regex_search(svg, m, std::regex("<svg[^>]*width=\"([0-9.]+)\""))) b.width = std::stod(m[1]);
    if (std::regex_search(svg, m, std::regex("<rect x=\"([0-9.]+)\" y=\"([0-9.]+)\" width=\"([0-9.]+)\" height=\"([0-9.]+)\""
                                             "[^>]*fill=\"url\\(#inset\\)\"")))
        b.inset = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
    return b;
}

class QuizLayoutTest : public test::QuizTest {
protected:
    // Where a field's text lies, in `space`'s coordinates: the renderer insets it by 2 px and
    // aligns the unwrapped lines in the box.
    static Rectangle laidOut(TextField* f, DisplayObject* space) {
        const double tw = f->textWidth(), th = f->textHeight();
        const std::string align = f->textFormat().align.value_or("left");
        double x0 = 2;
        if (align == "center") x0 = 2 + (f->boxWidth() - 4 - tw) / 2;
        if (align == "right") x0 = f->boxWidth() - 2 - tw;
        Point a = space->globalToLocal(f->localToGlobal({x0, 2}));
        Point b = space->globalToLocal(f->localToGlobal({x0 + tw, 2 + th}));
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    static constexpr const char* kEveryProfile[] = {"phone",       "phone-tall", "tablet", "tablet-retina",
                                                    "tablet-wide", "small",      "desktop"};
    // A fresh run on `profile` whose first game has just ended; null when it did not get there.
    Spiel* lostGameOn(const char* profile) {
        newRun();
        startApp(profile);
        Spiel* s = enterQuiz();
        if (!s) return nullptr;
        startGame();
        if (!waitForOpenCard() || !waitForGameOver()) return nullptr;
        return s;
    }
    // The height of a field's font in device pixels.
    double devicePixels(TextField* f) {
        const double size = f->textFormat().size.value_or(12);
        Point a = stage().stageToScreen(f->localToGlobal({0, 0}));
        Point b = stage().stageToScreen(f->localToGlobal({0, size}));
        return std::abs(b.y - a.y);
    }
};

// On the phone and tablet layouts, with every question of every packaged catalogue and the
// pause note of its language: the note lies in the board's inner area, clear of the question,
// unclipped, at least 15 device pixels high.
TEST_F(QuizLayoutTest, ThePauseNoteFitsBesideEveryQuestion) {
    const BoardArt board = readBoard();
    ASSERT_GT(board.width, 0);
    ASSERT_GT(board.inset.width, 0);
    for (const char* profile : {"phone", "tablet"}) {
        for (int language = 1; language <= 6; ++language) {
            SCOPED_TRACE(std::string(profile) + " " + kCodes[language]);
            newRun();
            startApp(profile);
            setLanguage(language);
            Spiel* s = enterQuiz();
            ASSERT_NE(s, nullptr);
            startGame();
            ASSERT_NE(waitForOpenCard(), nullptr);
            pressStage(centreOnStage(s->pause_btn()));
            ASSERT_FALSE(s->pause_moeglich);

            MovieClip* panel = s->fragen_mc();
            auto* art = dynamic_cast<Shape*>(panel->getChildAt(0));
            ASSERT_NE(art, nullptr) << "the board is the panel's first child";
            const Rectangle drawn = art->getBounds(panel);
            const double k = drawn.width / board.width;
            const Rectangle inner{drawn.x + board.inset.x * k, drawn.y + board.inset.y * k, board.inset.width * k,
                                  board.inset.height * k};
            TextField* pause = s->questionField("pause_txt");
            ASSERT_FALSE(pause->text().empty());
            EXPECT_GE(devicePixels(pause), 15.0);

            std::set<int> themes;
            const Catalogue cat = Catalogue::load(kCodes[language]);
            for (const auto& e : cat.entries()) themes.insert(e.theme);
            ASSERT_FALSE(themes.empty());
            int longest = 0;
            size_t longestLength = 0;
            auto ask = [&](int theme) {
                s->thema_dran = theme;
                s->antwort_arr = {1};
                s->antworten_counter = 0;
                s->fragen_stellen();
            };
            for (int theme : themes) {
                ask(theme);
                if (s->fragen_txt.find('\n') != std::string::npos && s->fragen_txt.size() > longestLength) {
                    longest = theme;
                    longestLength = s->fragen_txt.size();
                }
                TextField* question = s->questionField(s->fragen_txt.find('\n') == std::string::npos ? "fragen_1_txt" : "fragen_2_txt");
                ASSERT_EQ(question->text(), s->fragen_txt);
                const Rectangle q = laidOut(question, panel), p = laidOut(pause, panel);
                const std::string what = "'" + s->fragen_txt + "' and '" + pause->text() + "'";
                EXPECT_TRUE(inside(inner, p)) << what << ": note at " << show(p) << ", inner area " << show(inner);
                EXPECT_TRUE(inside(inner, q)) << what << ": question at " << show(q) << ", inner area " << show(inner);
                EXPECT_FALSE(overlaps(q, p)) << what << ": question at " << show(q) << ", note at " << show(p);
                for (TextField* f : {question, pause}) {
                    EXPECT_LE(f->textWidth(), f->boxWidth() - 4) << what << ": " << f->name() << " clipped";
                    EXPECT_LE(f->textHeight(), f->boxHeight() - 4) << what << ": " << f->name() << " clipped";
                }
            }
            if (const char* dump = std::getenv("VIMO_DUMP"); dump && longest) {
                ask(longest);
                rt.advance(0.4);  // the card popped up
                Renderer renderer(stage());
                renderer.render();
                renderer.savePng(std::string(dump) + "/pause-" + profile + "-" + kCodes[language] + ".png");
            }
            TweenMax::killAll(false, true, true, true);
        }
    }
}

// Everything drawn after `o`: its later siblings and those of each of its ancestors.
std::vector<DisplayObject*> drawnAfter(DisplayObject* o) {
    std::vector<DisplayObject*> out;
    for (DisplayObject* c = o; c && c->parent(); c = c->parent()) {
        DisplayObjectContainer* p = c->parent();
        for (int i = p->getChildIndex(c) + 1; i < p->numChildren(); ++i) out.push_back(p->getChildAt(i));
    }
    return out;
}

bool differs(uint32_t a, uint32_t b) {
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 24) return true;
    return false;
}

// At game over the monster's reaction is the point of the screen: on every device nothing
// drawn above it (the game-service panel, the restart overlay, the buttons) covers any of it,
// while it pulls its game-over face and when it is back to normal.
TEST_F(QuizLayoutTest, NothingCoversTheMonsterAtGameOver) {
    for (const char* profile : kEveryProfile) {
        SCOPED_TRACE(profile);
        Spiel* s = lostGameOn(profile);
        ASSERT_NE(s, nullptr) << "no game over";
        Renderer renderer(stage());
        DisplayObject* monster = s->monster_mc();
        for (double wait : {0.4, 1.2}) {
            rt.advance(wait);
            SCOPED_TRACE(s->moma_mc()->currentLabel());
            std::vector<uint32_t> all, alone, without;
            auto grab = [&](std::vector<uint32_t>& into) {
                renderer.render();
                into.resize(size_t(renderer.width()) * renderer.height());
                for (int y = 0; y < renderer.height(); ++y)
                    for (int x = 0; x < renderer.width(); ++x) into[size_t(y) * renderer.width() + x] = renderer.pixelAt(x, y);
            };
            grab(all);
            std::vector<std::pair<DisplayObject*, bool>> hidden;
            for (DisplayObject* o : drawnAfter(monster)) {
                hidden.push_back({o, o->visible()});
                o->setVisible(false);
            }
            grab(alone);
            monster->setVisible(false);
            grab(without);
            monster->setVisible(true);
            for (auto& [o, was] : hidden) o->setVisible(was);

            size_t body = 0, covered = 0;
            for (size_t i = 0; i < all.size(); ++i) {
                if (!differs(alone[i], without[i])) continue;
                ++body;
                if (differs(all[i], alone[i])) ++covered;
            }
            ASSERT_GT(body, 500u);
            EXPECT_LE(covered, body / 500) << covered << " of the monster's " << body << " pixels are covered";
            if (const char* dump = std::getenv("VIMO_DUMP")) {
                renderer.render();
                renderer.savePng(std::string(dump) + "/gameover-" + profile + "-" + std::to_string(int(wait * 10)) + ".png");
            }
        }
    }
}

// Where a taller screen shows the photo panel above the snapshot, the panel's header (its
// camera and close button) lies wholly in that band; elsewhere none of it shows: no drawing
// of the panel is cut by the screen's edge or the photo.
TEST_F(QuizLayoutTest, ThePhotoPanelsHeaderShowsWholeOrNotAtAll) {
    for (const char* profile : kEveryProfile) {
        SCOPED_TRACE(profile);
        Spiel* s = lostGameOn(profile);
        ASSERT_NE(s, nullptr) << "no game over";
        rt.advance(1.05);
        pressStage(centreOnStage(s->neustart_btn()->child<MovieClip>("foto_btn")));
        rt.advance(0.35);
        ASSERT_TRUE(main->foto_container);
        MovieClip* panel = main->foto_container.get();
        const Point a = stage().screenToStage({0, 0});
        const Point b = stage().screenToStage({double(stage().screenWidth()), double(stage().screenHeight())});
        const Rectangle screen{a.x, a.y, b.x - a.x, b.y - a.y};
        const Rectangle photo = main->bitmap->getBounds(&stage());
        const Rectangle band{screen.x, screen.y, screen.width, std::max(0.0, photo.y - screen.y)};
        int shown = 0;
        for (int i = 1; i < panel->numChildren(); ++i) {  // the backdrop (child 0) fills the panel
            DisplayObject* c = panel->getChildAt(i);
            if (c == main->bitmap.get()) continue;
            const Rectangle r = c->getBounds(&stage());
            if (inside(band, r)) ++shown;
            else EXPECT_FALSE(overlaps(screen, r)) << "drawing " << i << " at " << show(r) << " is cut";
        }
        EXPECT_EQ(shown, band.height > 1 ? 2 : 0) << "band " << show(band);
    }
}

}  // namespace
}  // namespace vimo
