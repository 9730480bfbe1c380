// The explanation table (tests/game/explanation_forms.tsv, printed by tools/explanations.py
// from the packaged catalogues: one card per sentence form and card truth) against the
// game itself: in each explained language, each row's card is asked in a running game, the
// game ends as the row says, and the restart overlay must show the row's text exactly, on
// the frame of the language and the reason.
#include <fstream>
#include <sstream>

#include "GameOverFixture.h"
#include "QuizFixture.h"
#include "game/Explanation.h"
#include "platform/render/Renderer.h"
#include "shell/Sprache.h"

namespace vimo {
namespace {

struct FormRow {
    std::string lang, form, ending, text;
    int theme = 0, card = 0;
};

// The table's escapes: \n a line feed, \t a tab, \\ a backslash.
std::string unescaped(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '\t')) out.push_back(f);
    if (!line.empty() && line.back() == '\t') out.emplace_back();
    return out;
}

// Columns: lang, form, variant, theme, card, ending, text (the first line names them).
std::vector<FormRow> readForms() {
    std::ifstream in(std::string(VIMO_SOURCE_ASSETS) + "/../tests/game/explanation_forms.tsv");
    std::vector<FormRow> rows;
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "lang\tform\tvariant\ttheme\tcard\tending\ttext");
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> f = fields(line);
        EXPECT_EQ(f.size(), 7u) << line;
        if (f.size() != 7) continue;
        rows.push_back({f[0], f[1], f[5], unescaped(f[6]), std::stoi(f[3]), std::stoi(f[4])});
    }
    return rows;
}

class ExplanationFormsTest : public test::QuizTest {
protected:
    // The row's card asked next in the running game, as its shuffle would have drawn it; the
    // card that stood there goes without its clock, as under the pause joker.
    CardRef askCard(const FormRow& row) {
        Spiel* s = quiz();
        CardRef before = waitForOpenCard();
        TweenMax::killTweensOf(s->zeitanzeige());
        TweenMax::killTweensOf(bind(s, &Spiel::sound_toc));
        s->thema_dran = row.theme;
        s->antwort_arr = {row.card};
        s->antworten_counter = 0;
        s->fragen_stellen();
        return waitForOpenCard(before);
    }
    // Ends the game on the open card as the row says: a time-out, or the wrong verdict by tap.
    void endAs(const FormRow& row) {
        if (row.ending == "wrong_yes") sayLocal(true, Hand::Tap);
        else if (row.ending == "wrong_no") sayLocal(false, Hand::Tap);
        else ASSERT_EQ(row.ending, "timeout");
    }
    // The next game, by the restart overlay, once it takes presses.
    void restart() {
        rt.advance(1.1);
        auto p = restartPoint();
        ASSERT_TRUE(p.has_value());
        pressStage(*p);
        ASSERT_FALSE(quiz()->neustart_btn()->visible());
    }
};

struct Language {
    const char* code;
    int number;
};
void PrintTo(const Language& s, std::ostream* os) { *os << s.code; }

class ExplanationFormsOfLanguage : public ExplanationFormsTest, public ::testing::WithParamInterface<Language> {};

TEST_P(ExplanationFormsOfLanguage, EveryFormAsTheGameWritesIt) {
    const auto [code, language] = GetParam();
    std::vector<FormRow> mine;
    for (const FormRow& r : readForms())
        if (r.lang == code) mine.push_back(r);
    ASSERT_FALSE(mine.empty());

    startApp("phone");
    setLanguage(language);
    ASSERT_EQ(main->land_name, code);
    Spiel* s = enterQuiz();
    ASSERT_NE(s, nullptr);
    startGame();
    for (const FormRow& row : mine) {
        SCOPED_TRACE(row.form + ", theme " + std::to_string(row.theme) + " card " + std::to_string(row.card) + ", " +
                     row.ending);
        ASSERT_NE(askCard(row), nullptr);
        ASSERT_EQ(s->thema_dran, row.theme);
        endAs(row);
        ASSERT_TRUE(waitForGameOver());
        // A wrong verdict ends at once; a time-out only when the card's time is up.
        const bool timedOut = row.ending == "timeout";
        EXPECT_EQ(s->but_wertung.empty(), timedOut);
        EXPECT_EQ(s->neustart_btn()->currentFrame(), *Sprache::restartFrame(language, timedOut));
        EXPECT_EQ(s->neustart_btn()->child<TextField>("frage_txt")->text(), row.text);
        restart();
    }
}

// Every explanation of the packaged catalogue, as the game's own sections write it, fits the
// overlay's text field on the phone and the tablet: nothing is clipped at its bottom. The
// tallest (and longest) one is then played in a running game (with VIMO_DUMP set, its screen is saved).
TEST_P(ExplanationFormsOfLanguage, EveryExplanationOfTheCatalogueFitsTheOverlay) {
    const auto [code, language] = GetParam();
    const test::Catalogue cat = test::Catalogue::load(code);
    ASSERT_FALSE(cat.entries().empty());
    bool first = true;
    for (const char* profile : {"phone", "tablet"}) {
        SCOPED_TRACE(profile);
        if (!first) newRun();
        first = false;
        startApp(profile);
        setLanguage(language);
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        MovieClip* overlay = s->neustart_btn();

        FormRow tallest;
        double tallestHeight = 0;
        for (const test::Catalogue::Entry& k : cat.entries())
            for (bool timedOut : {true, false}) {
                const bool cardTrue = k.flag == "true";
                // a wrong verdict says the opposite of the card
                const test::Ending ending = timedOut ? test::Ending::TimeOut : cardTrue ? test::Ending::WrongNo : test::Ending::WrongYes;
                GameOver e = test::gameOverOn([&cat](const std::string& key) { return cat.text(key); }, ending, cardTrue,
                                              {.text = k.text, .picture = k.picture, .beg = k.beg, .artikel = k.artikel,
                                               .result = k.result, .en = k.en, .theme = k.theme, .frage = k.frage});
                const std::string text = explain(explanationFor(language), e);
                overlay->gotoAndStop(*Sprache::restartFrame(language, timedOut));
                TextField* field = overlay->child<TextField>("frage_txt");
                ASSERT_NE(field, nullptr);
                field->setText(text);
                // the field insets its text by two pixels on every side
                EXPECT_LE(field->textHeight() + 4, field->boxHeight()) << text;
                EXPECT_LE(field->textWidth() + 4, field->boxWidth()) << text;
                // the tallest, and of those the longest
                const double h = field->textHeight();
                if (h > tallestHeight || (h == tallestHeight && text.size() > tallest.text.size())) {
                    tallestHeight = h;
                    tallest = {code, "", timedOut ? "timeout" : e.cardTrue ? "wrong_no" : "wrong_yes", text, k.theme,
                               k.id};
                }
            }
        ASSERT_FALSE(tallest.text.empty());

        startGame();
        ASSERT_NE(askCard(tallest), nullptr);
        endAs(tallest);
        ASSERT_TRUE(waitForGameOver());
        EXPECT_EQ(overlay->child<TextField>("frage_txt")->text(), tallest.text);
        rt.advance(1.5);  // the monster's face is back, the restart armed
        if (const char* dump = std::getenv("VIMO_DUMP")) {
            Renderer renderer(stage());
            renderer.render();
            renderer.savePng(std::string(dump) + "/longest-" + code + "-" + profile + ".png");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Explained, ExplanationFormsOfLanguage,
                         ::testing::Values(Language{"de", 2}, Language{"en", 1}, Language{"ru", 3},
                                           Language{"tr", 4}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.code); });

} // namespace
} // namespace vimo
