// Every sentence form of the German explanation and the branches of the English, Russian
// and Turkish ones, word for word, and the shared steps of the tree: the overlay frame per
// language and reason, and the verdict in the words of a negated theme.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "SpielendeFixture.h"
#include "game/Erklaerung.h"
#include "shell/Sprache.h"

namespace vimo {
namespace {

using Texte = std::map<std::string, std::string>;
// German interface texts of the explanations, the same six the test catalogue of catalogueXml
// writes when no packaged texts are given. The verdict texts carry their own quote marks because
// the sentences quote them as they stand, e.g. "hättest du mit 'ist richtig' beantworten müssen".
const Texte kTexte = {
    {"ist_richtig", "'ist richtig'"},           {"ist_falsch", "'ist falsch'"},
    {"aber_nicht", "Das stimmt aber nicht!"},   {"aber_doch", "Das stimmt aber doch!"},
    {"stimmt_doch", "'Nein, stimmt nicht'"},    {"passt_nicht", "'Ja, stimmt'"},
};
// The packaged catalogues' interface texts.
const Texte kTexteEn = {{"ist_richtig", "'YES'"}, {"ist_falsch", "'NO'"},      {"aber_nicht", "IS NOT"},
                        {"aber_doch", "IS"},      {"stimmt_doch", "'FALSE'"}, {"passt_nicht", "'TRUE'"}};
// Russian interface texts, looked up by the same six keys as the German ones; only the strings
// differ, so the Russian sentences can be checked word for word against them.
const Texte kTexteRu = {{"ist_richtig", "'ДА'"},  {"ist_falsch", "'НЕТ'"},        {"aber_nicht", "на самом деле"},
                        {"aber_doch", "всё-таки"}, {"stimmt_doch", "'НЕВЕРНО'"}, {"passt_nicht", "'ВЕРНО'"}};
// Turkish interface texts under the same six keys; the Turkish picture and calculation sentences
// quote 'DOĞRU', 'YANLIŞ', 'EVET' and 'HAYIR' from here.
const Texte kTexteTr = {{"ist_richtig", "'EVET'"}, {"ist_falsch", "'HAYIR'"},     {"aber_nicht", "değil"},
                        {"aber_doch", "öyle"},     {"stimmt_doch", "'YANLIŞ'"}, {"passt_nicht", "'DOĞRU'"}};

using test::Ende;
using test::Karte;

// The game's end on a card, with the interface texts of a language.
Spielende endeIn(const Texte& texte, Ende wie, bool wahr, const Karte& k) {
    // The lambda captures `texte` by reference, and spielende stores it in the Spielende's
    // `texte`, so the map must outlive the returned value. That holds for the namespace-scope
    // tables here; a temporary map passed in would leave a dangling reference once the call
    // returns.
    return test::spielende(
        [&texte](const std::string& key) {
            // A key missing from the table yields an empty string, the "" that spielende's
            // contract names for a missing catalogue text.
            auto it = texte.find(key);
            return it == texte.end() ? std::string() : it->second;
        },
        wie, wahr, k);
}

// German shorthand: the arguments follow Karte's fields in the order text, picture, beg, question,
// article, result. On picture and calculation cards `beg` carries the negation marker "NICHT ",
// e.g. ende(Ende::ZeitAus, true, "3 + 5", "Zahl_7", "NICHT ", "", "", "7") is a negated
// calculation whose card is true. The default question makes a card a question theme unless a
// statement question is passed.
Spielende ende(Ende wie, bool wahr, const std::string& text, const std::string& bild = "",
               const std::string& beg = "", const std::string& frage = "Ist es ein Tier?",
               const std::string& artikel = "", const std::string& zahl = "") {
    // Designated initializers must follow Karte's declaration order, so `.frage` comes last, after
    // the unnamed `thema`, which keeps its default 7.
    return endeIn(kTexte, wie, wahr, {.text = text, .bild = bild, .beg = beg, .artikel = artikel, .zahl = zahl, .frage = frage});
}

// One sentence of a language, word for word, and what it leaves in the quiz screen's fields.
struct Satz {
    // Names the case in the failure trace.
    const char* name;
    // The end as spielende built it; erklaere may rewrite its verdict fields, which is why the
    // optional fields below are checked on this value after the explanation.
    Spielende e;
    // The whole explanation expected, word for word, including its line breaks.
    std::string text;
    // Left empty when a case does not care; when set, the field must hold this text after erklaere
    // has run, showing what the explanation leaves behind in the quiz screen's fields.
    std::optional<std::string> but_wertung = std::nullopt, ergebniss = std::nullopt;
};

// The language is passed as a double, as erklaerungFuer takes it; the sections test also passes a
// non-integer one.
void pruefe(double sprache, const std::vector<Satz>& saetze) {
    // Each Satz is taken by value, so erklaere works on a copy of the case and the shared vector
    // stays as written.
    for (Satz s : saetze) {
        // Labels every failure below with the case's name.
        SCOPED_TRACE(s.name);
        // The explanation is built first; the field checks that follow see the fields as it left
        // them.
        EXPECT_EQ(erklaere(erklaerungFuer(sprache), s.e), s.text);
        // Only cases that name an expected verdict text check it.
        if (s.but_wertung) {
            EXPECT_EQ(s.e.but_wertung, *s.but_wertung);
        }
        // Likewise for the result phrase, named only where its overwritten wording matters.
        if (s.ergebniss) {
            EXPECT_EQ(s.e.ergebniss, *s.ergebniss);
        }
    }
}

// Covers the German sentences in language 2: every card kind (question, statement, picture,
// calculation), plain and negated, after a time-out and after each wrong verdict.
TEST(ErklaerungTest, EveryGermanFormWordForWord) {
    // No field expectations here; the German tables only check the sentence.
    struct Case {
        const char* name;
        Spielende e;
        const char* text;
    };
    // The card's truth is chosen so each wrong verdict is indeed wrong: a wrong yes always goes
    // with a false card and a wrong no with a true one.
    const std::vector<Case> cases = {
        // after a time-out
        {"question theme, true", ende(Ende::ZeitAus, true, "Hund", "", "ein Tier ist", "Ist es ein Tier?", "der "),
         "Die Frage, ob der Hund ein Tier ist, hättest du mit 'ist richtig' beantworten müssen."},
        {"question theme, false", ende(Ende::ZeitAus, false, "Tisch", "", "ein Tier ist", "Ist es ein Tier?", "der "),
         "Die Frage, ob der Tisch ein Tier ist, hättest du mit 'ist falsch' beantworten müssen."},
        {"statement theme, true", ende(Ende::ZeitAus, true, "Zucker", "", "süß schmeckt", "Das schmeckt süß!", "der "),
         "Die Aussage, dass der Zucker süß schmeckt, hättest du mit 'ist richtig' werten müssen."},
        {"statement theme, false", ende(Ende::ZeitAus, false, "Salz", "", "süß schmeckt", "Das schmeckt süß!", "das "),
         "Die Aussage, dass das Salz süß schmeckt, hättest du mit 'ist falsch' werten müssen."},
        {"picture, true", ende(Ende::ZeitAus, true, "Sonne", "Sonne"),
         "Die Aussage, dass das Bild (Sonne) \nzum Text 'Sonne' passt, hättest du mit\n'ist richtig' werten müssen."},
        {"negated picture, false", ende(Ende::ZeitAus, false, "Sonne", "Mond", "NICHT "),
         "Die Aussage, dass das Bild (Mond) NICHT \nzum Text 'Sonne' passt, hättest du mit\n'ist falsch' werten müssen."},
        {"calculation, true", ende(Ende::ZeitAus, true, "3 + 4", "Zahl_7", "", "", "", "7"),
         "Auf die Frage, ob die Rechnung\n'3 + 4 = 7' richtig ist, hättest Du mit\n'Ja, die Rechnung ist korrekt!'\nantworten müssen."},
        {"calculation, false", ende(Ende::ZeitAus, false, "3 + 5", "Zahl_7", "", "", "", "7"),
         "Auf die Frage, ob die Rechnung\n'3 + 5 = 7' richtig ist, hättest Du mit\n'Nein, die Rechnung ist falsch!'\nantworten müssen."},
        {"negated calculation, true", ende(Ende::ZeitAus, true, "3 + 5", "Zahl_7", "NICHT ", "", "", "7"),
         "Auf die Frage, ob die Rechnung\n'3 + 5 = 7' falsch ist, hättest Du mit\n'Ja, die Rechnung ist falsch!'\nantworten müssen."},
        {"negated calculation, false", ende(Ende::ZeitAus, false, "3 + 4", "Zahl_7", "NICHT ", "", "", "7"),
         "Auf die Frage, ob die Rechnung\n'3 + 4 = 7' falsch ist, hättest Du mit\n'Nein, die Rechnung ist korrekt!'\nantworten müssen."},
        // after a wrong verdict
        {"question theme, wrong yes", ende(Ende::FalschesJa, false, "Tisch", "", "ein Tier ist", "Ist es ein Tier?", "der "),
         "Die Frage, ob der Tisch ein Tier ist, hast du mit 'ist richtig' beantwortet.\n\nDas stimmt aber nicht!"},
        {"question theme, wrong no", ende(Ende::FalschesNein, true, "Hund", "", "ein Tier ist", "Ist es ein Tier?", "der "),
         "Die Frage, ob der Hund ein Tier ist, hast du mit 'ist falsch' beantwortet.\n\nDas stimmt aber doch!"},
        {"statement theme, wrong yes", ende(Ende::FalschesJa, false, "Salz", "", "süß schmeckt", "Das schmeckt süß!", "das "),
         "Die Aussage, dass das Salz süß schmeckt, hast du mit 'ist richtig' gewertet.\n\nDas stimmt aber nicht!"},
        {"picture, wrong yes", ende(Ende::FalschesJa, false, "Sonne", "Mond"),
         "Die Aussage, dass das Bild (Mond) \nzum Text 'Sonne' passt, hast du mit\n'Ja, ist richtig' gewertet.\n\n... die Aussage war aber falsch!"},
        {"picture, wrong no", ende(Ende::FalschesNein, true, "Gruen", "Gruen"),
         "Die Aussage, dass das Bild (Gruen) \nzum Text 'Gruen' passt, hast du mit\n'Nein, ist falsch' gewertet.\n\n... die Aussage war aber richtig!"},
        {"negated picture, wrong yes", ende(Ende::FalschesJa, false, "Sonne", "Sonne", "NICHT "),
         "Die Aussage, dass das Bild (Sonne) NICHT \nzum Text 'Sonne' passt, hast du mit\n'Ja, stimmt' gewertet.\n\n... die Aussage war aber falsch!"},
        {"negated picture, wrong no", ende(Ende::FalschesNein, true, "Sonne", "Mond", "NICHT "),
         "Die Aussage, dass das Bild (Mond) NICHT \nzum Text 'Sonne' passt, hast du mit\n'Nein, stimmt nicht' gewertet.\n\n... die Aussage war aber richtig!"},
        {"calculation, wrong yes", ende(Ende::FalschesJa, false, "3 + 5", "Zahl_7", "", "", "", "7"),
         "Die Frage, ob die Rechnung '3 + 5 = 7'\nrichtig ist, hast du mit\n'Ja, ist richtig' gewertet.\n\n...stimmt aber nicht!"},
        {"calculation, wrong no", ende(Ende::FalschesNein, true, "3 + 4", "Zahl_7", "", "", "", "7"),
         "Die Frage, ob die Rechnung '3 + 4 = 7'\nrichtig ist, hast du mit\n'Nein, ist falsch' gewertet.\n\n...ist aber richtig!"},
        {"negated calculation, wrong yes", ende(Ende::FalschesJa, false, "3 + 4", "Zahl_7", "NICHT ", "", "", "7"),
         "Die Frage, ob die Rechnung '3 + 4 = 7'\nFALSCH ist, hast du mit\n'Ja, stimmt' gewertet.\n\nDie Rechung war aber richtig!"},
        {"negated calculation, wrong no", ende(Ende::FalschesNein, true, "3 + 5", "Zahl_7", "NICHT ", "", "", "7"),
         "Die Frage, ob die Rechnung '3 + 5 = 7'\nFALSCH ist, hast du mit\n'Nein, stimmt nicht' gewertet.\n\nDie Rechnung war aber falsch!"},
        // a picture name containing the number word anywhere is a calculation
        {"number picture by substring", ende(Ende::FalschesNein, true, "2 + 2", "Bild_Zahl_4", "", "", "", "4"),
         "Die Frage, ob die Rechnung '2 + 2 = 4'\nrichtig ist, hast du mit\n'Nein, ist falsch' gewertet.\n\n...ist aber richtig!"},
    };
    // Taken by value, so each case's Spielende is explained on a fresh copy.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        // Language 2 selects the German section.
        EXPECT_EQ(erklaere(erklaerungFuer(2), c.e), c.text);
    }
}

// Branches of the English keyword chains that the packaged catalogue does not reach, and the
// cases where the order of the chain or the overwritten fields matter.
TEST(ErklaerungTest, EnglishKeywordChainsWordForWord) {
    // Builds an end with the English interface texts; the keyword chains read the card's `beg`, so
    // most rows set only the text, `beg` and an article.
    auto en = [](Ende wie, bool wahr, const Karte& k) { return endeIn(kTexteEn, wie, wahr, k); };
    // Short names for the three endings keep each row of the table readable.
    const Ende Z = Ende::ZeitAus, Ja = Ende::FalschesJa, Nein = Ende::FalschesNein;
    // Language 1 selects the English section. Rows with four values also check the verdict text
    // and result phrase the chain overwrites, e.g. after "sweet, wrong yes" the result phrase
    // becomes "DOES NOT taste sweet!".
    pruefe(1, {
        {"only the exact word takes the taste question", en(Z, true, {.text = "cake", .beg = "very sweet"}),
         "The correct answer to the question,\n'Is cake very sweet?' is 'YES'."},
        {"exact sweet", en(Z, true, {.text = "honey", .beg = "sweet"}),
         "The correct answer to the question,\n'Does honey taste sweet?' is 'YES'."},
        {"wings with NO at a time-out", en(Z, false, {.text = "snail", .beg = "NO wings", .artikel = "a "}),
         "You should have responded 'FALSE'\nto the statement that a snail\n has NO wings."},
        {"wheels at a time-out", en(Z, true, {.text = "car", .beg = "wheels", .artikel = "a "}),
         "You should have responded 'TRUE'\nto the statement that a car\n has wheels."},
        {"bowl game at a time-out", en(Z, true, {.text = "football", .beg = "ball or bowl game"}),
         "You should have responded 'TRUE'\nto the statement that football\n is a ball or bowl game."},
        {"round with NO at a time-out", en(Z, false, {.text = "ball", .beg = "NOT round", .artikel = "a "}),
         "You should have responded 'FALSE'\nto the statement that a ball\n is NOT round."},
        {"a statement mark goes before every keyword", en(Z, true, {.text = "dog", .beg = "has four legs!", .artikel = "a "}),
         "You should have responded 'TRUE'\nto the statement that a dog\nhas four legs!."},
        {"negated picture at a time-out", en(Z, false, {.text = "sun", .bild = "Sonne", .beg = "NICHT ", .en = "sun"}),
         "You should have responded 'FALSE' to the statement that the image (sun) DOES NOT match the text 'sun'."},
        {"calculation at a time-out", en(Z, false, {.text = "3 + 5", .bild = "Zahl_7", .zahl = "7"}),
         "You should have responded 'NO'\nto the statement that the calculation\n'3 + 5 = 7' is CORRECT."},
        // after a wrong verdict
        {"sweet, wrong yes", en(Ja, false, {.text = "lemon", .beg = "sweet", .artikel = "a "}),
         "You answered 'YES' to the question,\n'Does a lemon taste sweet?'\n\nBut a lemon DOES NOT taste sweet!",
         "'YES'", "DOES NOT taste sweet!"},
        {"four legs, wrong no", en(Nein, true, {.text = "cat", .beg = "four legs", .artikel = "a "}),
         "You answered 'NO' to the question,\n'Does a cat have four legs?'\n\nBut a cat has four legs!",
         "'NO'", "has four legs!"},
        {"Xmas comes before sport", en(Ja, false, {.text = "sledging", .beg = "is an Xmas sport"}),
         "You responded to the statement that\nsledging is an Xmas sport with\n'Yes, sledging IS Xmas related'.\n\n"
         "But sledging IS NOT Xmas related!"},
        {"the last category named wins", en(Nein, true, {.text = "oak", .beg = "NOT a fruit tree", .artikel = "an "}),
         "You responded to the statement that\nan oak is NOT a fruit tree with\n'NO, an oak IS a tree'.\n\n"
         "But an oak IS NOT a tree!"},
        {"quality with NOT", en(Nein, true, {.text = "rock", .beg = "NOT fluffy", .artikel = "a "}),
         "You responded to the statement that\na rock is NOT fluffy with\n'NO, a rock IS fluffy'.\n\n"
         "But a rock IS NOT fluffy!"},
        {"human with NOT keeps the answer on the line",
         en(Nein, true, {.text = "hoof", .beg = "IS NOT part of the human body", .artikel = "a "}),
         "You responded to the statement that\na hoof IS NOT part of the human body with 'NO, a hoof IS part of the "
         "human body'.\n\nBut a hoof IS NOT part of the human body!"},
        {"human without NOT", en(Ja, false, {.text = "wheel", .beg = "is part of the human body", .artikel = "a "}),
         "You responded to the statement that\na wheel is part of the human body with\n'Yes, a wheel IS part of the "
         "human body'.\n\nBut a wheel IS NOT part of the human body!"},
        {"water with NOT", en(Ja, false, {.text = "fish", .beg = "DOES NOT live underwater", .artikel = "a "}),
         "You responded to the statement that\na fish DOES NOT live underwater with\n'Yes, a fish DOES NOT live "
         "underwater'.\n\nBut a fish IS living underwater!"},
        {"wheels with NO", en(Nein, true, {.text = "boat", .beg = "NO wheels", .artikel = "a "}),
         "You responded to the statement that\na boat has NO wheels with\n'NO, a boat has wheels'.\n\n"
         "But a boat DOES NOT have wheels!"},
        {"wheels without NO", en(Ja, false, {.text = "boat", .beg = "wheels", .artikel = "a "}),
         "You responded to the statement that\na boat has wheels with\n'Yes, a boat has wheels'.\n\n"
         "But a boat DOES NOT have wheels!"},
        {"feathers with NO, wrong yes", en(Ja, false, {.text = "duck", .beg = "NO feathers", .artikel = "a "}),
         "You responded to the statement that\na duck has NO feathers with\n'Yes, a duck DOES NOT have feathers'.\n\n"
         "But a duck DOES have feathers!",
         "'YES'", "DOES NOT have feathers!"},
        {"feathers with NO, wrong no", en(Nein, true, {.text = "fish", .beg = "NO feathers", .artikel = "a "}),
         "You responded to the statement that\na fish has NO feathers with\n'NO, a fish has feathers'.\n\n"
         "But a fish DOESN'T have feathers!"},
        {"wings without NO", en(Nein, true, {.text = "bee", .beg = "wings", .artikel = "a "}),
         "You answered 'NO' to the question,\n'Does a bee have wings?'\n\nBut a bee has wings!", "'NO'", "has wings!"},
        {"no keyword", en(Ja, false, {.text = "snow", .beg = "hot"}),
         "You answered 'YES' to the question,\n'Is snow hot?'\n\nBut snow IS NOT hot!"},
        {"picture, wrong no", en(Nein, true, {.text = "sun", .bild = "Sonne", .en = "sun"}),
         "You responded to the statement that the image (sun) matches the text 'sun' with 'FALSE'.\n\n"
         "... the statement, however, was true!"},
        {"negated calculation, wrong yes", en(Ja, false, {.text = "9 - 3", .bild = "Zahl_6", .beg = "NICHT ", .zahl = "6"}),
         "You answered\n'Yes, the calculation is wrong!'\n\nBut the calculation '9 - 3 = 6' is 'CORRECT'.",
         "'Yes, the calculation is wrong!'"},
        {"calculation, wrong no", en(Nein, true, {.text = "3 + 4", .bild = "Zahl_7", .zahl = "7"}),
         "You answered\n'No, the calculation is wrong!'\n\nBut the calculation '3 + 4 = 7' is 'CORRECT'.",
         "'No, the calculation is wrong!'"},
    });
}

// The Russian forms by sweetness, animal words and theme number, word for word.
TEST(ErklaerungTest, RussianFormsWordForWord) {
    // Builds an end with the Russian interface texts; several forms are chosen by `thema`, so rows
    // set it explicitly unless theme 7, Karte's default, is meant.
    auto ru = [](Ende wie, bool wahr, const Karte& k) { return endeIn(kTexteRu, wie, wahr, k); };
    // Short names for the three endings.
    const Ende Z = Ende::ZeitAus, Ja = Ende::FalschesJa, Nein = Ende::FalschesNein;
    // Language 3 selects the Russian section. The "any other theme" and "theme 7" rows leave
    // `thema` at its default 7.
    pruefe(3, {
        {"theme 10 without the English word", ru(Z, false, {.text = "соль", .beg = "имеет сладкий вкус", .thema = 10}),
         "Правильный ответ на вопрос,\n'Соль имеет сладкий вкус?'\n\nСоль не имеет сладкий вкус."},
        {"the English word sweet", ru(Z, true, {.text = "мёд", .beg = "sweet", .thema = 10}),
         "Правильный ответ на вопрос,\n'Мёдимеет сладкий вкус?'\n'ДА'."},
        {"animal, whatever the theme", ru(Z, false, {.text = "стол", .beg = "- это животное", .thema = 9}),
         "Вы должны были ответить 'НЕВЕРНО',\nчто стол\n- это животное."},
        {"theme 9", ru(Z, true, {.text = "огонь", .beg = "горячее", .thema = 9}),
         "Правильный ответ на вопрос,\n'Огонь - это горячее?'\n\nОгонь - это горячее."},
        {"theme 12", ru(Z, false, {.text = "камень", .beg = "есть", .thema = 12}),
         "Правильный ответ на вопрос,\n'Камень можно есть?'\n\nКамень нельзя есть."},
        {"any other theme", ru(Z, true, {.text = "россия", .beg = "является страной"}),
         "Правильный ответ на вопрос,\n'Россия является страной?'\n\n'ДА'."},
        {"picture", ru(Z, true, {.text = "солнце", .bild = "Sonne", .en = "sun"}),
         "Нужно было ответить 'ПРАВДА' на утверждение, что картинка (sun) СООТВЕТСТВУЕТ тексту 'солнце'."},
        {"negated calculation", ru(Z, false, {.text = "9 - 3", .bild = "Zahl_6", .beg = "NICHT ", .zahl = "6"}),
         "Нужно было ответить 'НЕТ'\nна утверждение, что вычисление\n'9 - 3 = 6' НЕПРАВИЛЬНО."},
        // after a wrong verdict
        {"sweetness", ru(Ja, false, {.text = "лимон", .beg = "- это сладкое", .thema = 13}),
         "Вы ответили 'ДА' на вопрос,' Лимон имеет сладкий вкус?'\n\nНо лимон НЕ ИМЕЕТ сладкий вкус!", "'ДА'",
         "НЕ ИМЕЕТ сладкий вкус!"},
        {"theme 11", ru(Ja, false, {.text = "хлеб", .beg = "пить", .thema = 11}),
         "Вы ответили 'ДА'\nна вопрос,\n'Хлеб можно пить?'\n\nНо хлеб на самом деле нельзя пить!"},
        {"theme 20, wrong yes", ru(Ja, false, {.text = "кошка", .beg = "не является животным", .thema = 20}),
         "Вы ответили 'ДА'\nна вопрос,\n'Кошка не является животным?'\n\nНо кошка на самом деле является животным!"},
        {"theme 20, wrong no", ru(Nein, true, {.text = "стул", .beg = "не является животным", .thema = 20}),
         "Вы ответили 'НЕТ'\nна вопрос,\n'Стул не является животным?'\n\nНо стул всё-таки не является животным!"},
        {"theme 7, wrong yes", ru(Ja, false, {.text = "париж", .beg = "является страной"}),
         "Вы ответили 'ДА'\nна вопрос,\n'Париж является страной?'\n\nНо париж на самом деле не является страной!"},
        {"theme 7, wrong no", ru(Nein, true, {.text = "россия", .beg = "является страной"}),
         "Вы ответили 'НЕТ'\nна вопрос,\n'Россия является страной?'\n\nНо россия всё-таки является страной!"},
        {"negated picture, wrong yes", ru(Ja, false, {.text = "солнце", .bild = "Sonne", .beg = "NICHT ", .en = "sun"}),
         "Вы ответили, что утверждение 'Картинка (sun) НЕ СООТВЕТСТВУЕТ тексту 'солнце'  'ВЕРНО'.\n\n"
         "… утверждение, однако, было неверно!"},
        {"picture, wrong no", ru(Nein, true, {.text = "солнце", .bild = "Sonne", .en = "sun"}),
         "Вы ответили, что утверждение, 'Картинка (sun) СООТВЕТСТВУЕТ тексту’ 'солнце'  'ЛОЖЬ'.\n\n"
         "... утверждение, однако, было верно!"},
        {"negated calculation, wrong no", ru(Nein, true, {.text = "9 - 3", .bild = "Zahl_7", .beg = "NICHT ", .zahl = "7"}),
         "Вы ответили\n'Нет, вычисление правильно!'\n\nНо вычисление '9 - 3 = 7' 'НЕВЕРНО'.",
         "'Нет, вычисление правильно!'"},
        {"calculation, wrong yes", ru(Ja, false, {.text = "3 + 5", .bild = "Zahl_7", .zahl = "7"}),
         "Вы ответили\n'Да, вычисление правильно!'\n\nНо вычисление '3 + 5 = 7' 'НЕВЕРНО'.",
         "'Да, вычисление правильно!'"},
    });
}

// The animal sentences quote the player's answer by the card's truth; the closing sentence
// must state that truth, for a negated ("не") and a plain theme alike.
TEST(ErklaerungTest, RussianAnimalSentenceEndsWithTheCardsTruth) {
    // Fixes the theme at 1, so the form is chosen only by the animal wording in `beg` and by the
    // card's truth.
    auto ru = [](Ende wie, bool wahr, const char* text, const char* beg) {
        return endeIn(kTexteRu, wie, wahr, {.text = text, .beg = beg, .thema = 1});
    };
    // The opening every animal sentence shares; each row appends the quoted answer and the closing
    // sentence.
    const std::string kopf = "Вы ответили, что утверждение,\n";
    // Each case pairs the truth with the verdict that contradicts it: a true card with a wrong no
    // and a false card with a wrong yes, once for a `beg` containing "не" and once without.
    pruefe(3, {
        {"negated, true card", ru(Ende::FalschesNein, true, "стол", "- это не животное"),
         kopf + "стол 'НЕТ, стол ЯВЛЯЕТСЯ животным!'\n\nНо стол - это не животное!"},
        {"negated, false card", ru(Ende::FalschesJa, false, "кошка", "- это не животное"),
         kopf + "кошка 'ДА, кошка НЕ ЯВЛЯЕТСЯ животным'\n\nНо кошка является животным!"},
        {"plain, true card", ru(Ende::FalschesNein, true, "кошка", "- это животное"),
         kopf + "кошка 'НЕТ, кошка НЕ ЯВЛЯЕТСЯ животным'\n\nНо кошка является животным!"},
        {"plain, false card", ru(Ende::FalschesJa, false, "стол", "- это животное"),
         kopf + "стол 'ДА, стол ЯВЛЯЕТСЯ животным!'\n\nНо стол не является животным!"},
    });
}

// The Turkish statement and question forms, and the picture wording that pairs the negation
// marker with the matching picture.
TEST(ErklaerungTest, TurkishFormsWordForWord) {
    // Builds an end with the Turkish interface texts; picture rows pass the Turkish picture name
    // in `.en`, which the sentence quotes in parentheses.
    auto tr = [](Ende wie, bool wahr, const Karte& k) { return endeIn(kTexteTr, wie, wahr, k); };
    // Short names for the three endings.
    const Ende Z = Ende::ZeitAus, Ja = Ende::FalschesJa, Nein = Ende::FalschesNein;
    // Language 4 selects the Turkish section. The two calculation rows after a wrong verdict also
    // check the overwritten verdict text, which begins without its opening quote mark.
    pruefe(4, {
        {"negated picture, false card", tr(Z, false, {.text = "Güneş", .bild = "Mond", .beg = "NICHT ", .en = "Ay"}),
         "'Güneş' ile EŞLEŞEN (Ay) resmini  'YANLIŞ' olarak cevaplamalıydın."},
        {"picture, true card", tr(Z, true, {.text = "kare", .bild = "Kreis", .en = "Daire"}),
         "'Kare' ile EŞLEŞMEYEN (Daire) resmini  'DOĞRU' olarak cevaplamalıydın."},
        {"negated calculation", tr(Z, true, {.text = "9 - 3", .bild = "Zahl_7", .beg = "NICHT ", .zahl = "7"}),
         "9 - 3 = 7 YANLIŞ hesaplamasını 'EVET' olarak cevaplamalıydın."},
        {"Halloween statement", tr(Z, false, {.text = "cadı", .beg = " cadılar bayramı ile ilgili değildir"}),
         "'Cadı cadılar bayramı ile ilgili değildir!' Önermesinin doğru cevabı 'HAYIR'."},
        {"Halloween question", tr(Z, true, {.text = "kabak", .beg = " cadılar bayramı ile ilgili mi"}),
         "'Kabak cadılar bayramı ile ilgili mi?' Sorusunun doğru cevabı 'EVET'."},
        {"question, plain upper case", tr(Z, false, {.text = "ıspanak", .beg = "tatlı mı"}),
         "'Ispanak tatlı mı?' Sorusunun doğru cevabı 'HAYIR'."},
        // after a wrong verdict
        {"Halloween statement, wrong no", tr(Nein, true, {.text = "plaj", .beg = " cadılar bayramı ile ilgili değildir"}),
         "'Plaj cadılar bayramı ile ilgili değildir!' Önermesini 'HAYIR' olarak cevapladın.\nHalbuki tam tersi olmalıydı."},
        {"question, wrong yes", tr(Ja, false, {.text = "limon", .beg = "tatlı mı"}),
         "'Limon tatlı mı?' Sorusunu 'EVET' olarak cevapladın.\nHalbuki tam tersi olmalıydı."},
        {"picture, wrong yes", tr(Ja, false, {.text = "Güneş", .bild = "Mond", .en = "Ay"}),
         "'Güneş' ile EŞLEŞMEYEN (Ay) resmini  'DOĞRU' olarak cevapladın.\nBu önerme ne yazıkki yanlıştı."},
        {"negated picture, wrong no", tr(Nein, true, {.text = "Güneş", .bild = "Sonne", .beg = "NICHT ", .en = "Güneş"}),
         "'Güneş' ile EŞLEŞEN (Güneş) resmini  'YANLIŞ' olarak cevapladın.\nBu önerme ne yazıkki doğruydu."},
        {"calculation, wrong no", tr(Nein, true, {.text = "3 + 4", .bild = "Zahl_7", .zahl = "7"}),
         "'Hayır, hesaplama yanlış!' olarak cevapladın ama 3 + 4 = 7 hesaplaması 'DOĞRU'.",
         "Hayır, hesaplama yanlış!'"},
        {"negated calculation, wrong yes", tr(Ja, false, {.text = "3 + 4", .bild = "Zahl_7", .beg = "NICHT ", .zahl = "7"}),
         "'Evet, hesaplama hatalı!' olarak cevapladın ama 3 + 4 = 7 hesaplaması 'DOĞRU'.",
         "Evet, hesaplama hatalı!'"},
    });
}

// Shows how the German explanation reads when the catalogue answers no key at all and the card has
// no `beg` or article.
TEST(ErklaerungTest, MissingCatalogueValuesEnterAsEmptyText) {
    // A false card "Tisch" under the default question "Ist es ein Tier?", with empty `beg` and
    // article.
    Spielende e = ende(Ende::FalschesJa, false, "Tisch");
    // Replaces the text lookup after spielende filled the fields from kTexte, so every lookup made
    // while explaining finds nothing.
    e.texte = [](const std::string&) { return std::string(); };
    // Clears the verdict text that spielende had already taken from kTexte ("'ist richtig'" for a
    // wrong yes).
    e.but_wertung = "";
    e.zeit_aus = true;  // with no verdict text, a wrong verdict reads as a time-out
    // The empty article and `beg` leave their gaps in the sentence: "ob Tisch , " has a space
    // where each empty value stands.
    EXPECT_EQ(erklaere(erklaerungFuer(2), e), "Die Frage, ob Tisch , hättest du mit 'ist falsch' beantworten müssen.");
}

// Ties each language number to its explanation section and its restart overlay frames.
TEST(ErklaerungTest, SectionsAndOverlayFramesPerLanguage) {
    // A language has a section exactly where the language table gives the overlay a frame.
    struct Case {
        // A double, so a non-integer number can be checked too.
        double sprache;
        // Whether erklaerungFuer returns a section for the number.
        bool hasSection;
        // The overlay frames expected after a wrong verdict and after a time-out; only read when
        // the language has a section.
        int wrongFrame, timeoutFrame;
    };
    // Languages 1 to 4 have sections, language n with frame 2n-1 after a wrong verdict and 2n
    // after a time-out, e.g. language 3 gives frames 5 and 6. Numbers 0, 5, 6, 7 and 2.5 have
    // none.
    for (Case c : {Case{1, true, 1, 2}, Case{2, true, 3, 4}, Case{3, true, 5, 6}, Case{4, true, 7, 8},
                   Case{5, false, 0, 0}, Case{6, false, 0, 0}, Case{0, false, 0, 0}, Case{7, false, 0, 0},
                   Case{2.5, false, 0, 0}}) {
        SCOPED_TRACE(c.sprache);
        // Compares only whether a section exists, not which one.
        EXPECT_EQ(erklaerungFuer(c.sprache) != nullptr, c.hasSection);
        // The second argument is false for a wrong verdict; a language without a section must give
        // no frame at all, not frame 0.
        EXPECT_EQ(Sprache::restartFrame(c.sprache, false), c.hasSection ? std::optional<int>(c.wrongFrame) : std::nullopt);
        // With true, the time-out frame is asked for.
        EXPECT_EQ(Sprache::restartFrame(c.sprache, true), c.hasSection ? std::optional<int>(c.timeoutFrame) : std::nullopt);
    }
}

// Runs the same four ends through every language and checks only the verdict text left behind, not
// the sentences.
TEST(ErklaerungTest, EveryLanguageQuotesANegatedVerdictInTheThemesWords) {
    // The shared step runs before any language's sentences; on a picture card no language
    // changes the quoted verdict again (calculation cards: see each language's table).
    for (int sprache : {1, 2, 3, 4}) {
        // Labels failures with the language number.
        SCOPED_TRACE(sprache);
        // Wrong yes on a negated picture card: the picture matches the text, so "does NOT match"
        // is false.
        Spielende ja = ende(Ende::FalschesJa, false, "Sonne", "Sonne", "NICHT ");
        // The returned sentence is discarded; only the verdict field erklaere leaves is checked.
        erklaere(erklaerungFuer(sprache), ja);
        // The verdict is replaced by the "passt_nicht" text of kTexte in place of spielende's
        // "'ist richtig'". The German texts are used for every language, so the expected quote is
        // German even for languages 1, 3 and 4.
        EXPECT_EQ(ja.but_wertung, "'Ja, stimmt'");
        // Wrong no on a negated picture card whose picture differs from its text, so the card is
        // true.
        Spielende nein = ende(Ende::FalschesNein, true, "Sonne", "Mond", "NICHT ");
        erklaere(erklaerungFuer(sprache), nein);
        // Here the "stimmt_doch" text takes the place of "'ist falsch'".
        EXPECT_EQ(nein.but_wertung, "'Nein, stimmt nicht'");
        // Without the negation marker in `beg`, the verdict stays as spielende set it.
        Spielende normal = ende(Ende::FalschesJa, false, "Sonne", "Mond", "");
        erklaere(erklaerungFuer(sprache), normal);
        EXPECT_EQ(normal.but_wertung, "'ist richtig'");
        // A time-out has no verdict text, and the negation marker does not give it one.
        Spielende zeit = ende(Ende::ZeitAus, true, "Sonne", "Mond", "NICHT ");
        erklaere(erklaerungFuer(sprache), zeit);
        EXPECT_EQ(zeit.but_wertung, "");
    }
}

}  // namespace
}  // namespace vimo
