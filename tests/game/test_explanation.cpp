// Every sentence form of the German explanation and the branches of the English, Russian
// and Turkish ones, word for word, and the shared steps of the tree: the overlay frame per
// language and reason, and the verdict in the words of a negated theme.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "GameOverFixture.h"
#include "game/Explanation.h"
#include "shell/Sprache.h"

namespace vimo {
namespace {

using Texts = std::map<std::string, std::string>;
// German interface texts by catalogue key, read through gameOverIn's lookup by the German test and
// most other tests. The negated verdicts come from two of these keys: a wrong yes on a negated
// picture quotes the passt_nicht text "'Ja, stimmt'" and a wrong no quotes the stimmt_doch text
// "'Nein, stimmt nicht'", as the test at the end expects.
const Texts kTexts = {
    {"ist_richtig", "'ist richtig'"},           {"ist_falsch", "'ist falsch'"},
    {"aber_nicht", "Das stimmt aber nicht!"},   {"aber_doch", "Das stimmt aber doch!"},
    {"stimmt_doch", "'Nein, stimmt nicht'"},    {"passt_nicht", "'Ja, stimmt'"},
};
// The packaged catalogues' interface texts.
const Texts kTextsEn = {{"ist_richtig", "'YES'"}, {"ist_falsch", "'NO'"},      {"aber_nicht", "IS NOT"},
                        {"aber_doch", "IS"},      {"stimmt_doch", "'FALSE'"}, {"passt_nicht", "'TRUE'"}};
// Russian texts; the theme 20 rows show aber_nicht ("на самом деле") closing a wrong yes and
// aber_doch ("всё-таки") closing a wrong no.
const Texts kTextsRu = {{"ist_richtig", "'ДА'"},  {"ist_falsch", "'НЕТ'"},        {"aber_nicht", "на самом деле"},
                        {"aber_doch", "всё-таки"}, {"stimmt_doch", "'НЕВЕРНО'"}, {"passt_nicht", "'ВЕРНО'"}};
// Turkish texts; the quoted verdicts in the Turkish sentences, such as 'EVET' and 'YANLIŞ', come
// from this table.
const Texts kTextsTr = {{"ist_richtig", "'EVET'"}, {"ist_falsch", "'HAYIR'"},     {"aber_nicht", "değil"},
                        {"aber_doch", "öyle"},     {"stimmt_doch", "'YANLIŞ'"}, {"passt_nicht", "'DOĞRU'"}};

using test::Ending;
using test::Card;

// The game's end on a card, with the interface texts of a language.
GameOver gameOverIn(const Texts& texts, Ending ending, bool cardTrue, const Card& k) {
    // The lambda captures texts by reference, so the map must outlive any use of the lookup the
    // returned GameOver keeps. Every caller here passes a namespace-scope constant.
    return test::gameOverOn(
        [&texts](const std::string& key) {
            // find rather than operator[], so a lookup never inserts into the const map.
            auto it = texts.find(key);
            // An unknown key yields an empty string rather than throwing, so a catalogue without a
            // key enters the sentence as empty text.
            return it == texts.end() ? std::string() : it->second;
        },
        ending, cardTrue, k);
}

// German shortcut whose parameter order differs from Card's: text, picture, beg, frage, artikel,
// result. The defaults give a text card (no picture) with a question theme. A calculation row
// therefore reads ("3 + 4", "Zahl_7", "", "", "", "7"), with empty beg, frage and artikel and
// result "7".
GameOver gameOver(Ending ending, bool cardTrue, const std::string& text, const std::string& picture = "",
                  const std::string& beg = "", const std::string& frage = "Ist es ein Tier?",
                  const std::string& artikel = "", const std::string& result = "") {
    // C++20 designated initializers must follow Card's member order, so the fields are listed as
    // text, picture, beg, artikel, result, frage. Members left unnamed keep their defaults.
    return gameOverIn(kTexts, ending, cardTrue, {.text = text, .picture = picture, .beg = beg, .artikel = artikel, .result = result, .frage = frage});
}

// One sentence of a language, word for word, and what it leaves in the quiz screen's fields.
struct Sentence {
    // Shown by SCOPED_TRACE, so a failing comparison names its row.
    const char* name;
    // Passed to explain, which writes into it. expectSentences checks but_wertung and ergebniss on
    // this same object after the call.
    GameOver e;
    // The exact expected sentence, line breaks included.
    std::string text;
    // nullopt skips the check. In a row, the fourth value is the expected but_wertung and the
    // fifth the expected ergebniss, for example "'YES'" and "DOES NOT taste sweet!" for the
    // English lemon row.
    std::optional<std::string> but_wertung = std::nullopt, ergebniss = std::nullopt;
};

// language selects the section: 1 English, 2 German, 3 Russian, 4 Turkish, matching the text table
// each test pairs with it. It is a double because the language table is keyed that way; 2.5 is
// tested below.
void expectSentences(double language, const std::vector<Sentence>& sentences) {
    // Taken by value because sentences is const and explain must modify the GameOver it receives.
    for (Sentence s : sentences) {
        // Every failure inside this iteration is reported with the row's name.
        SCOPED_TRACE(s.name);
        // explain returns the sentence and also fills the fields checked next, so the field checks
        // must come after this call.
        EXPECT_EQ(explain(explanationFor(language), s.e), s.text);
        // Runs only when the row names an expected verdict field.
        if (s.but_wertung) {
            EXPECT_EQ(s.e.but_wertung, *s.but_wertung);
        }
        // Runs only when the row names an expected result field.
        if (s.ergebniss) {
            EXPECT_EQ(s.e.ergebniss, *s.ergebniss);
        }
    }
}

// Every German sentence form, with the question, statement, picture and calculation wordings for a
// time-out and a wrong verdict.
TEST(ExplanationTest, EveryGermanFormWordForWord) {
    // Only the sentence is compared here, so this row type has no fields for the verdict or result
    // texts.
    struct Case {
        const char* name;
        GameOver e;
        const char* text;
    };
    // Each row's GameOver is built from kTexts through gameOver, so the quoted verdicts are the
    // German catalogue texts.
    const std::vector<Case> cases = {
        // after a time-out
        {"question theme, true", gameOver(Ending::TimeOut, true, "Hund", "", "ein Tier ist", "Ist es ein Tier?", "der "),
         "Die Frage, ob der Hund ein Tier ist, hättest du mit 'ist richtig' beantworten müssen."},
        {"question theme, false", gameOver(Ending::TimeOut, false, "Tisch", "", "ein Tier ist", "Ist es ein Tier?", "der "),
         "Die Frage, ob der Tisch ein Tier ist, hättest du mit 'ist falsch' beantworten müssen."},
        {"statement theme, true", gameOver(Ending::TimeOut, true, "Zucker", "", "süß schmeckt", "Das schmeckt süß!", "der "),
         "Die Aussage, dass der Zucker süß schmeckt, hättest du mit 'ist richtig' werten müssen."},
        {"statement theme, false", gameOver(Ending::TimeOut, false, "Salz", "", "süß schmeckt", "Das schmeckt süß!", "das "),
         "Die Aussage, dass das Salz süß schmeckt, hättest du mit 'ist falsch' werten müssen."},
        {"picture, true", gameOver(Ending::TimeOut, true, "Sonne", "Sonne"),
         "Die Aussage, dass das Bild (Sonne) \nzum Text 'Sonne' passt, hättest du mit\n'ist richtig' werten müssen."},
        {"negated picture, false", gameOver(Ending::TimeOut, false, "Sonne", "Mond", "NICHT "),
         "Die Aussage, dass das Bild (Mond) NICHT \nzum Text 'Sonne' passt, hättest du mit\n'ist falsch' werten müssen."},
        {"calculation, true", gameOver(Ending::TimeOut, true, "3 + 4", "Zahl_7", "", "", "", "7"),
         "Auf die Frage, ob die Rechnung\n'3 + 4 = 7' richtig ist, hättest Du mit\n'Ja, die Rechnung ist korrekt!'\nantworten müssen."},
        {"calculation, false", gameOver(Ending::TimeOut, false, "3 + 5", "Zahl_7", "", "", "", "7"),
         "Auf die Frage, ob die Rechnung\n'3 + 5 = 7' richtig ist, hättest Du mit\n'Nein, die Rechnung ist falsch!'\nantworten müssen."},
        {"negated calculation, true", gameOver(Ending::TimeOut, true, "3 + 5", "Zahl_7", "NICHT ", "", "", "7"),
         "Auf die Frage, ob die Rechnung\n'3 + 5 = 7' falsch ist, hättest Du mit\n'Ja, die Rechnung ist falsch!'\nantworten müssen."},
        {"negated calculation, false", gameOver(Ending::TimeOut, false, "3 + 4", "Zahl_7", "NICHT ", "", "", "7"),
         "Auf die Frage, ob die Rechnung\n'3 + 4 = 7' falsch ist, hättest Du mit\n'Nein, die Rechnung ist korrekt!'\nantworten müssen."},
        // after a wrong verdict
        {"question theme, wrong yes", gameOver(Ending::WrongYes, false, "Tisch", "", "ein Tier ist", "Ist es ein Tier?", "der "),
         "Die Frage, ob der Tisch ein Tier ist, hast du mit 'ist richtig' beantwortet.\n\nDas stimmt aber nicht!"},
        {"question theme, wrong no", gameOver(Ending::WrongNo, true, "Hund", "", "ein Tier ist", "Ist es ein Tier?", "der "),
         "Die Frage, ob der Hund ein Tier ist, hast du mit 'ist falsch' beantwortet.\n\nDas stimmt aber doch!"},
        {"statement theme, wrong yes", gameOver(Ending::WrongYes, false, "Salz", "", "süß schmeckt", "Das schmeckt süß!", "das "),
         "Die Aussage, dass das Salz süß schmeckt, hast du mit 'ist richtig' gewertet.\n\nDas stimmt aber nicht!"},
        {"picture, wrong yes", gameOver(Ending::WrongYes, false, "Sonne", "Mond"),
         "Die Aussage, dass das Bild (Mond) \nzum Text 'Sonne' passt, hast du mit\n'Ja, ist richtig' gewertet.\n\n... die Aussage war aber falsch!"},
        {"picture, wrong no", gameOver(Ending::WrongNo, true, "Gruen", "Gruen"),
         "Die Aussage, dass das Bild (Gruen) \nzum Text 'Gruen' passt, hast du mit\n'Nein, ist falsch' gewertet.\n\n... die Aussage war aber richtig!"},
        {"negated picture, wrong yes", gameOver(Ending::WrongYes, false, "Sonne", "Sonne", "NICHT "),
         "Die Aussage, dass das Bild (Sonne) NICHT \nzum Text 'Sonne' passt, hast du mit\n'Ja, stimmt' gewertet.\n\n... die Aussage war aber falsch!"},
        {"negated picture, wrong no", gameOver(Ending::WrongNo, true, "Sonne", "Mond", "NICHT "),
         "Die Aussage, dass das Bild (Mond) NICHT \nzum Text 'Sonne' passt, hast du mit\n'Nein, stimmt nicht' gewertet.\n\n... die Aussage war aber richtig!"},
        {"calculation, wrong yes", gameOver(Ending::WrongYes, false, "3 + 5", "Zahl_7", "", "", "", "7"),
         "Die Frage, ob die Rechnung '3 + 5 = 7'\nrichtig ist, hast du mit\n'Ja, ist richtig' gewertet.\n\n...stimmt aber nicht!"},
        {"calculation, wrong no", gameOver(Ending::WrongNo, true, "3 + 4", "Zahl_7", "", "", "", "7"),
         "Die Frage, ob die Rechnung '3 + 4 = 7'\nrichtig ist, hast du mit\n'Nein, ist falsch' gewertet.\n\n...ist aber richtig!"},
        {"negated calculation, wrong yes", gameOver(Ending::WrongYes, false, "3 + 4", "Zahl_7", "NICHT ", "", "", "7"),
         "Die Frage, ob die Rechnung '3 + 4 = 7'\nFALSCH ist, hast du mit\n'Ja, stimmt' gewertet.\n\nDie Rechung war aber richtig!"},
        {"negated calculation, wrong no", gameOver(Ending::WrongNo, true, "3 + 5", "Zahl_7", "NICHT ", "", "", "7"),
         "Die Frage, ob die Rechnung '3 + 5 = 7'\nFALSCH ist, hast du mit\n'Nein, stimmt nicht' gewertet.\n\nDie Rechnung war aber falsch!"},
        // a picture name containing the number word anywhere is a calculation
        {"number picture by substring", gameOver(Ending::WrongNo, true, "2 + 2", "Bild_Zahl_4", "", "", "", "4"),
         "Die Frage, ob die Rechnung '2 + 2 = 4'\nrichtig ist, hast du mit\n'Nein, ist falsch' gewertet.\n\n...ist aber richtig!"},
    };
    // Copied per row because explain writes into c.e.
    for (Case c : cases) {
        // Attaches the row's name to any failure below.
        SCOPED_TRACE(c.name);
        // 2 selects the German section.
        EXPECT_EQ(explain(explanationFor(2), c.e), c.text);
    }
}

// Branches of the English keyword chains that the packaged catalogue does not reach, and the
// cases where the order of the chain or the overwritten fields matter.
TEST(ExplanationTest, EnglishKeywordChainsWordForWord) {
    // Binds the English texts; the brace list is converted to a Card for each row.
    auto en = [](Ending ending, bool cardTrue, const Card& k) { return gameOverIn(kTextsEn, ending, cardTrue, k); };
    // Short names keep each row on one readable line.
    const Ending Out = Ending::TimeOut, Yes = Ending::WrongYes, No = Ending::WrongNo;
    // Order matters: "very sweet" is not the exact word "sweet", so cake gets the plain "Is cake
    // very sweet?" form while honey gets "Does honey taste sweet?". "NOT a fruit tree" names two
    // categories and ends in the tree sentence, and "is an Xmas sport" takes the Xmas form before
    // the sport one.
    expectSentences(1, {
        {"only the exact word takes the taste question", en(Out, true, {.text = "cake", .beg = "very sweet"}),
         "The correct answer to the question,\n'Is cake very sweet?' is 'YES'."},
        {"exact sweet", en(Out, true, {.text = "honey", .beg = "sweet"}),
         "The correct answer to the question,\n'Does honey taste sweet?' is 'YES'."},
        {"wings with NO at a time-out", en(Out, false, {.text = "snail", .beg = "NO wings", .artikel = "a "}),
         "You should have responded 'FALSE'\nto the statement that a snail\n has NO wings."},
        {"wheels at a time-out", en(Out, true, {.text = "car", .beg = "wheels", .artikel = "a "}),
         "You should have responded 'TRUE'\nto the statement that a car\n has wheels."},
        {"bowl game at a time-out", en(Out, true, {.text = "football", .beg = "ball or bowl game"}),
         "You should have responded 'TRUE'\nto the statement that football\n is a ball or bowl game."},
        {"round with NO at a time-out", en(Out, false, {.text = "ball", .beg = "NOT round", .artikel = "a "}),
         "You should have responded 'FALSE'\nto the statement that a ball\n is NOT round."},
        {"a statement mark goes before every keyword", en(Out, true, {.text = "dog", .beg = "has four legs!", .artikel = "a "}),
         "You should have responded 'TRUE'\nto the statement that a dog\nhas four legs!."},
        {"negated picture at a time-out", en(Out, false, {.text = "sun", .picture = "Sonne", .beg = "NICHT ", .en = "sun"}),
         "You should have responded 'FALSE' to the statement that the image (sun) DOES NOT match the text 'sun'."},
        {"calculation at a time-out", en(Out, false, {.text = "3 + 5", .picture = "Zahl_7", .result = "7"}),
         "You should have responded 'NO'\nto the statement that the calculation\n'3 + 5 = 7' is CORRECT."},
        // after a wrong verdict
        {"sweet, wrong yes", en(Yes, false, {.text = "lemon", .beg = "sweet", .artikel = "a "}),
         "You answered 'YES' to the question,\n'Does a lemon taste sweet?'\n\nBut a lemon DOES NOT taste sweet!",
         "'YES'", "DOES NOT taste sweet!"},
        {"four legs, wrong no", en(No, true, {.text = "cat", .beg = "four legs", .artikel = "a "}),
         "You answered 'NO' to the question,\n'Does a cat have four legs?'\n\nBut a cat has four legs!",
         "'NO'", "has four legs!"},
        {"Xmas comes before sport", en(Yes, false, {.text = "sledging", .beg = "is an Xmas sport"}),
         "You responded to the statement that\nsledging is an Xmas sport with\n'Yes, sledging IS Xmas related'.\n\n"
         "But sledging IS NOT Xmas related!"},
        {"the last category named wins", en(No, true, {.text = "oak", .beg = "NOT a fruit tree", .artikel = "an "}),
         "You responded to the statement that\nan oak is NOT a fruit tree with\n'NO, an oak IS a tree'.\n\n"
         "But an oak IS NOT a tree!"},
        {"quality with NOT", en(No, true, {.text = "rock", .beg = "NOT fluffy", .artikel = "a "}),
         "You responded to the statement that\na rock is NOT fluffy with\n'NO, a rock IS fluffy'.\n\n"
         "But a rock IS NOT fluffy!"},
        {"human with NOT keeps the answer on the line",
         en(No, true, {.text = "hoof", .beg = "IS NOT part of the human body", .artikel = "a "}),
         "You responded to the statement that\na hoof IS NOT part of the human body with 'NO, a hoof IS part of the "
         "human body'.\n\nBut a hoof IS NOT part of the human body!"},
        {"human without NOT", en(Yes, false, {.text = "wheel", .beg = "is part of the human body", .artikel = "a "}),
         "You responded to the statement that\na wheel is part of the human body with\n'Yes, a wheel IS part of the "
         "human body'.\n\nBut a wheel IS NOT part of the human body!"},
        {"water with NOT", en(Yes, false, {.text = "fish", .beg = "DOES NOT live underwater", .artikel = "a "}),
         "You responded to the statement that\na fish DOES NOT live underwater with\n'Yes, a fish DOES NOT live "
         "underwater'.\n\nBut a fish IS living underwater!"},
        {"wheels with NO", en(No, true, {.text = "boat", .beg = "NO wheels", .artikel = "a "}),
         "You responded to the statement that\na boat has NO wheels with\n'NO, a boat has wheels'.\n\n"
         "But a boat DOES NOT have wheels!"},
        {"wheels without NO", en(Yes, false, {.text = "boat", .beg = "wheels", .artikel = "a "}),
         "You responded to the statement that\na boat has wheels with\n'Yes, a boat has wheels'.\n\n"
         "But a boat DOES NOT have wheels!"},
        {"feathers with NO, wrong yes", en(Yes, false, {.text = "duck", .beg = "NO feathers", .artikel = "a "}),
         "You responded to the statement that\na duck has NO feathers with\n'Yes, a duck DOES NOT have feathers'.\n\n"
         "But a duck DOES have feathers!",
         "'YES'", "DOES NOT have feathers!"},
        {"feathers with NO, wrong no", en(No, true, {.text = "fish", .beg = "NO feathers", .artikel = "a "}),
         "You responded to the statement that\na fish has NO feathers with\n'NO, a fish has feathers'.\n\n"
         "But a fish DOESN'T have feathers!"},
        {"wings without NO", en(No, true, {.text = "bee", .beg = "wings", .artikel = "a "}),
         "You answered 'NO' to the question,\n'Does a bee have wings?'\n\nBut a bee has wings!", "'NO'", "has wings!"},
        {"no keyword", en(Yes, false, {.text = "snow", .beg = "hot"}),
         "You answered 'YES' to the question,\n'Is snow hot?'\n\nBut snow IS NOT hot!"},
        {"picture, wrong no", en(No, true, {.text = "sun", .picture = "Sonne", .en = "sun"}),
         "You responded to the statement that the image (sun) matches the text 'sun' with 'FALSE'.\n\n"
         "... the statement, however, was true!"},
        {"negated calculation, wrong yes", en(Yes, false, {.text = "9 - 3", .picture = "Zahl_6", .beg = "NICHT ", .result = "6"}),
         "You answered\n'Yes, the calculation is wrong!'\n\nBut the calculation '9 - 3 = 6' is 'CORRECT'.",
         "'Yes, the calculation is wrong!'"},
        {"calculation, wrong no", en(No, true, {.text = "3 + 4", .picture = "Zahl_7", .result = "7"}),
         "You answered\n'No, the calculation is wrong!'\n\nBut the calculation '3 + 4 = 7' is 'CORRECT'.",
         "'No, the calculation is wrong!'"},
    });
}

// The Russian forms by sweetness, animal words and theme number, word for word.
TEST(ExplanationTest, RussianFormsWordForWord) {
    // Binds the Russian texts. Rows without .theme use Card's default theme, which the "any other
    // theme" and "theme 7" rows reach.
    auto ru = [](Ending ending, bool cardTrue, const Card& k) { return gameOverIn(kTextsRu, ending, cardTrue, k); };
    // Short names keep each row on one readable line.
    const Ending Out = Ending::TimeOut, Yes = Ending::WrongYes, No = Ending::WrongNo;
    // 3 selects the Russian section. "- это животное" takes the animal sentence under theme 9
    // ("animal, whatever the theme"), while "горячее" under theme 9 gets the theme 9 question.
    expectSentences(3, {
        {"theme 10 without the English word", ru(Out, false, {.text = "соль", .beg = "имеет сладкий вкус", .theme = 10}),
         "Правильный ответ на вопрос,\n'Соль имеет сладкий вкус?'\n\nСоль не имеет сладкий вкус."},
        {"the English word sweet", ru(Out, true, {.text = "мёд", .beg = "sweet", .theme = 10}),
         "Правильный ответ на вопрос,\n'Мёдимеет сладкий вкус?'\n'ДА'."},
        {"animal, whatever the theme", ru(Out, false, {.text = "стол", .beg = "- это животное", .theme = 9}),
         "Вы должны были ответить 'НЕВЕРНО',\nчто стол\n- это животное."},
        {"theme 9", ru(Out, true, {.text = "огонь", .beg = "горячее", .theme = 9}),
         "Правильный ответ на вопрос,\n'Огонь - это горячее?'\n\nОгонь - это горячее."},
        {"theme 12", ru(Out, false, {.text = "камень", .beg = "есть", .theme = 12}),
         "Правильный ответ на вопрос,\n'Камень можно есть?'\n\nКамень нельзя есть."},
        {"any other theme", ru(Out, true, {.text = "россия", .beg = "является страной"}),
         "Правильный ответ на вопрос,\n'Россия является страной?'\n\n'ДА'."},
        {"picture", ru(Out, true, {.text = "солнце", .picture = "Sonne", .en = "sun"}),
         "Нужно было ответить 'ПРАВДА' на утверждение, что картинка (sun) СООТВЕТСТВУЕТ тексту 'солнце'."},
        {"negated calculation", ru(Out, false, {.text = "9 - 3", .picture = "Zahl_6", .beg = "NICHT ", .result = "6"}),
         "Нужно было ответить 'НЕТ'\nна утверждение, что вычисление\n'9 - 3 = 6' НЕПРАВИЛЬНО."},
        // after a wrong verdict
        {"sweetness", ru(Yes, false, {.text = "лимон", .beg = "- это сладкое", .theme = 13}),
         "Вы ответили 'ДА' на вопрос,' Лимон имеет сладкий вкус?'\n\nНо лимон НЕ ИМЕЕТ сладкий вкус!", "'ДА'",
         "НЕ ИМЕЕТ сладкий вкус!"},
        {"theme 11", ru(Yes, false, {.text = "хлеб", .beg = "пить", .theme = 11}),
         "Вы ответили 'ДА'\nна вопрос,\n'Хлеб можно пить?'\n\nНо хлеб на самом деле нельзя пить!"},
        {"theme 20, wrong yes", ru(Yes, false, {.text = "кошка", .beg = "не является животным", .theme = 20}),
         "Вы ответили 'ДА'\nна вопрос,\n'Кошка не является животным?'\n\nНо кошка на самом деле является животным!"},
        {"theme 20, wrong no", ru(No, true, {.text = "стул", .beg = "не является животным", .theme = 20}),
         "Вы ответили 'НЕТ'\nна вопрос,\n'Стул не является животным?'\n\nНо стул всё-таки не является животным!"},
        {"theme 7, wrong yes", ru(Yes, false, {.text = "париж", .beg = "является страной"}),
         "Вы ответили 'ДА'\nна вопрос,\n'Париж является страной?'\n\nНо париж на самом деле не является страной!"},
        {"theme 7, wrong no", ru(No, true, {.text = "россия", .beg = "является страной"}),
         "Вы ответили 'НЕТ'\nна вопрос,\n'Россия является страной?'\n\nНо россия всё-таки является страной!"},
        {"negated picture, wrong yes", ru(Yes, false, {.text = "солнце", .picture = "Sonne", .beg = "NICHT ", .en = "sun"}),
         "Вы ответили, что утверждение 'Картинка (sun) НЕ СООТВЕТСТВУЕТ тексту 'солнце'  'ВЕРНО'.\n\n"
         "… утверждение, однако, было неверно!"},
        {"picture, wrong no", ru(No, true, {.text = "солнце", .picture = "Sonne", .en = "sun"}),
         "Вы ответили, что утверждение, 'Картинка (sun) СООТВЕТСТВУЕТ тексту’ 'солнце'  'ЛОЖЬ'.\n\n"
         "... утверждение, однако, было верно!"},
        {"negated calculation, wrong no", ru(No, true, {.text = "9 - 3", .picture = "Zahl_7", .beg = "NICHT ", .result = "7"}),
         "Вы ответили\n'Нет, вычисление правильно!'\n\nНо вычисление '9 - 3 = 7' 'НЕВЕРНО'.",
         "'Нет, вычисление правильно!'"},
        {"calculation, wrong yes", ru(Yes, false, {.text = "3 + 5", .picture = "Zahl_7", .result = "7"}),
         "Вы ответили\n'Да, вычисление правильно!'\n\nНо вычисление '3 + 5 = 7' 'НЕВЕРНО'.",
         "'Да, вычисление правильно!'"},
    });
}

// The animal sentences quote the player's answer by the card's truth; the closing sentence
// must state that truth, for a negated ("не") and a plain theme alike.
TEST(ExplanationTest, RussianAnimalSentenceEndsWithTheCardsTruth) {
    // Theme 1 is fixed so that only the card's truth, the ending and the negation in beg vary
    // between rows.
    auto ru = [](Ending ending, bool cardTrue, const char* text, const char* beg) {
        // Card fields are given in declaration order: text, beg, theme.
        return gameOverIn(kTextsRu, ending, cardTrue, {.text = text, .beg = beg, .theme = 1});
    };
    // Shared opening of all four expected sentences, added in front of each row.
    const std::string opening = "Вы ответили, что утверждение,\n";
    // The quoted answer depends on both the negation and the truth: a true negated card quotes
    // "ЯВЛЯЕТСЯ", a true plain card quotes "НЕ ЯВЛЯЕТСЯ". The closing states the truth, repeating
    // beg only for the true negated card ("Но стол - это не животное!").
    expectSentences(3, {
        {"negated, true card", ru(Ending::WrongNo, true, "стол", "- это не животное"),
         opening + "стол 'НЕТ, стол ЯВЛЯЕТСЯ животным!'\n\nНо стол - это не животное!"},
        {"negated, false card", ru(Ending::WrongYes, false, "кошка", "- это не животное"),
         opening + "кошка 'ДА, кошка НЕ ЯВЛЯЕТСЯ животным'\n\nНо кошка является животным!"},
        {"plain, true card", ru(Ending::WrongNo, true, "кошка", "- это животное"),
         opening + "кошка 'НЕТ, кошка НЕ ЯВЛЯЕТСЯ животным'\n\nНо кошка является животным!"},
        {"plain, false card", ru(Ending::WrongYes, false, "стол", "- это животное"),
         opening + "стол 'ДА, стол ЯВЛЯЕТСЯ животным!'\n\nНо стол не является животным!"},
    });
}

// The Turkish statement and question forms, and the picture wording that pairs the negation
// marker with the matching picture.
TEST(ExplanationTest, TurkishFormsWordForWord) {
    // Binds the Turkish texts.
    auto tr = [](Ending ending, bool cardTrue, const Card& k) { return gameOverIn(kTextsTr, ending, cardTrue, k); };
    // Short names keep each row on one readable line.
    const Ending Out = Ending::TimeOut, Yes = Ending::WrongYes, No = Ending::WrongNo;
    // 4 selects the Turkish section. The rows show Turkish capitalisation of the first letter,
    // with "ıspanak" becoming "Ispanak" and "kare" becoming "Kare". A negated picture with a false
    // card reads EŞLEŞEN, while a plain picture with a true card reads EŞLEŞMEYEN.
    expectSentences(4, {
        {"negated picture, false card", tr(Out, false, {.text = "Güneş", .picture = "Mond", .beg = "NICHT ", .en = "Ay"}),
         "'Güneş' ile EŞLEŞEN (Ay) resmini  'YANLIŞ' olarak cevaplamalıydın."},
        {"picture, true card", tr(Out, true, {.text = "kare", .picture = "Kreis", .en = "Daire"}),
         "'Kare' ile EŞLEŞMEYEN (Daire) resmini  'DOĞRU' olarak cevaplamalıydın."},
        {"negated calculation", tr(Out, true, {.text = "9 - 3", .picture = "Zahl_7", .beg = "NICHT ", .result = "7"}),
         "9 - 3 = 7 YANLIŞ hesaplamasını 'EVET' olarak cevaplamalıydın."},
        {"Halloween statement", tr(Out, false, {.text = "cadı", .beg = " cadılar bayramı ile ilgili değildir"}),
         "'Cadı cadılar bayramı ile ilgili değildir!' Önermesinin doğru cevabı 'HAYIR'."},
        {"Halloween question", tr(Out, true, {.text = "kabak", .beg = " cadılar bayramı ile ilgili mi"}),
         "'Kabak cadılar bayramı ile ilgili mi?' Sorusunun doğru cevabı 'EVET'."},
        {"question, plain upper case", tr(Out, false, {.text = "ıspanak", .beg = "tatlı mı"}),
         "'Ispanak tatlı mı?' Sorusunun doğru cevabı 'HAYIR'."},
        // after a wrong verdict
        {"Halloween statement, wrong no", tr(No, true, {.text = "plaj", .beg = " cadılar bayramı ile ilgili değildir"}),
         "'Plaj cadılar bayramı ile ilgili değildir!' Önermesini 'HAYIR' olarak cevapladın.\nHalbuki tam tersi olmalıydı."},
        {"question, wrong yes", tr(Yes, false, {.text = "limon", .beg = "tatlı mı"}),
         "'Limon tatlı mı?' Sorusunu 'EVET' olarak cevapladın.\nHalbuki tam tersi olmalıydı."},
        {"picture, wrong yes", tr(Yes, false, {.text = "Güneş", .picture = "Mond", .en = "Ay"}),
         "'Güneş' ile EŞLEŞMEYEN (Ay) resmini  'DOĞRU' olarak cevapladın.\nBu önerme ne yazıkki yanlıştı."},
        {"negated picture, wrong no", tr(No, true, {.text = "Güneş", .picture = "Sonne", .beg = "NICHT ", .en = "Güneş"}),
         "'Güneş' ile EŞLEŞEN (Güneş) resmini  'YANLIŞ' olarak cevapladın.\nBu önerme ne yazıkki doğruydu."},
        {"calculation, wrong no", tr(No, true, {.text = "3 + 4", .picture = "Zahl_7", .result = "7"}),
         "'Hayır, hesaplama yanlış!' olarak cevapladın ama 3 + 4 = 7 hesaplaması 'DOĞRU'.",
         "Hayır, hesaplama yanlış!'"},
        {"negated calculation, wrong yes", tr(Yes, false, {.text = "3 + 4", .picture = "Zahl_7", .beg = "NICHT ", .result = "7"}),
         "'Evet, hesaplama hatalı!' olarak cevapladın ama 3 + 4 = 7 hesaplaması 'DOĞRU'.",
         "Evet, hesaplama hatalı!'"},
    });
}

// A GameOver whose catalogue lookup returns nothing for every key must still produce a sentence.
TEST(ExplanationTest, MissingCatalogueValuesEnterAsEmptyText) {
    // A German text card with the default question theme and no artikel or beg.
    GameOver e = gameOver(Ending::WrongYes, false, "Tisch");
    // Replaces the lookup after construction, so every text the explanation reads through e.text
    // is empty.
    e.text = [](const std::string&) { return std::string(); };
    // Clears any verdict text already set when the GameOver was built.
    e.but_wertung = "";
    e.timedOut = true;  // with no verdict text, a wrong verdict reads as a time-out
    // With beg and artikel empty, only "Tisch" and a lone space stand before the comma. For a
    // false card the time-out form quotes 'ist falsch'.
    EXPECT_EQ(explain(explanationFor(2), e), "Die Frage, ob Tisch , hättest du mit 'ist falsch' beantworten müssen.");
}

// Checks that a language has an explanation section exactly when the language table gives it
// restart frames.
TEST(ExplanationTest, SectionsAndOverlayFramesPerLanguage) {
    // A language has a section exactly where the language table gives the overlay a frame.
    struct Case {
        // Double, so the fractional case 2.5 can be tried.
        double language;
        // Whether explanationFor returns a section.
        bool hasSection;
        // Expected frames for a wrong verdict and for a time-out. They are only checked when
        // hasSection is true.
        int wrongFrame, timeoutFrame;
    };
    // Languages n from 1 to 4 get frame 2n-1 after a wrong verdict and 2n after a time-out; for
    // example, Russian (3) gets 5 and 6.
    for (Case c : {Case{1, true, 1, 2}, Case{2, true, 3, 4}, Case{3, true, 5, 6}, Case{4, true, 7, 8},
                   Case{5, false, 0, 0}, Case{6, false, 0, 0}, Case{0, false, 0, 0}, Case{7, false, 0, 0},
                   Case{2.5, false, 0, 0}}) {
        // Names the language in any failure.
        SCOPED_TRACE(c.language);
        // A null section means the language has no explanation.
        EXPECT_EQ(explanationFor(c.language) != nullptr, c.hasSection);
        // The second argument false asks for the wrong-verdict frame. A language without a section
        // expects nullopt, not frame 0.
        EXPECT_EQ(Sprache::restartFrame(c.language, false), c.hasSection ? std::optional<int>(c.wrongFrame) : std::nullopt);
        // true asks for the time-out frame.
        EXPECT_EQ(Sprache::restartFrame(c.language, true), c.hasSection ? std::optional<int>(c.timeoutFrame) : std::nullopt);
    }
}

// The verdict is quoted from the card's own catalogue (German here, through gameOver) in every
// language section, so the shared step runs the same way for all four.
TEST(ExplanationTest, EveryLanguageQuotesANegatedVerdictInTheThemesWords) {
    // The shared step runs before any language's sentences; on a picture card no language
    // changes the quoted verdict again (calculation cards: see each language's table).
    for (int language : {1, 2, 3, 4}) {
        // Names the language in any failure.
        SCOPED_TRACE(language);
        // A wrong yes on a negated picture card.
        GameOver yes = gameOver(Ending::WrongYes, false, "Sonne", "Sonne", "NICHT ");
        // Only the side effect on yes is checked; the returned sentence is ignored.
        explain(explanationFor(language), yes);
        // The quote is the passt_nicht text, not the ist_richtig one.
        EXPECT_EQ(yes.but_wertung, "'Ja, stimmt'");
        // A wrong no on a negated card with a mismatched picture.
        GameOver no = gameOver(Ending::WrongNo, true, "Sonne", "Mond", "NICHT ");
        explain(explanationFor(language), no);
        // The quote is the stimmt_doch text.
        EXPECT_EQ(no.but_wertung, "'Nein, stimmt nicht'");
        // The same wrong yes without "NICHT " keeps the plain ist_richtig quote.
        GameOver normal = gameOver(Ending::WrongYes, false, "Sonne", "Mond", "");
        explain(explanationFor(language), normal);
        EXPECT_EQ(normal.but_wertung, "'ist richtig'");
        // A time-out on a negated card.
        GameOver timeOut = gameOver(Ending::TimeOut, true, "Sonne", "Mond", "NICHT ");
        explain(explanationFor(language), timeOut);
        // After a time-out there is no quoted verdict, even on a negated card.
        EXPECT_EQ(timeOut.but_wertung, "");
    }
}

}  // namespace
}  // namespace vimo
