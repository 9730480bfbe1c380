// Every sentence form of the German explanation, word for word, and the shared steps of
// the tree: the overlay frame per language and reason, and the verdict in the words of a
// negated theme.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "game/Erklaerung.h"
#include "shell/Sprache.h"

namespace vimo {
namespace {

const std::map<std::string, std::string> kTexte = {
    {"ist_richtig", "'ist richtig'"},           {"ist_falsch", "'ist falsch'"},
    {"aber_nicht", "Das stimmt aber nicht!"},   {"aber_doch", "Das stimmt aber doch!"},
    {"stimmt_doch", "'Nein, stimmt nicht'"},    {"passt_nicht", "'Ja, stimmt'"},
};

enum class Ende { ZeitAus, FalschesJa, FalschesNein };

// The game's end on a card, with what the quiz screen would hand to the explanation.
Spielende ende(Ende wie, bool wahr, const std::string& text, const std::string& bild = "",
               const std::string& beg = "", const std::string& frage = "Ist es ein Tier?",
               const std::string& artikel = "", const std::string& zahl = "") {
    Spielende e;
    e.texte = [](const std::string& k) {
        auto it = kTexte.find(k);
        return it == kTexte.end() ? std::string() : it->second;
    };
    e.zeit_aus = wie == Ende::ZeitAus;
    e.but_wertung = wie == Ende::ZeitAus ? "" : e.texte(wie == Ende::FalschesJa ? "ist_richtig" : "ist_falsch");
    e.ergebniss = wie == Ende::FalschesJa ? e.texte("aber_nicht") : wie == Ende::FalschesNein ? e.texte("aber_doch") : "";
    e.ja_gesagt = e.but_wertung != e.texte("ist_falsch");
    e.art = kartenart(bild);
    e.karte_wahr = wahr;
    e.antwort_text = text;
    e.bild_ist = bild;
    e.beg = beg;
    e.fragen_txt = frage;
    e.artikel_ist = artikel;
    e.zahl_name = zahl;
    return e;
}

TEST(ErklaerungTest, EveryGermanFormWordForWord) {
    struct Case {
        const char* name;
        Spielende e;
        const char* text;
    };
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
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(erklaere(erklaerungFuer(2), c.e), c.text);
    }
}

TEST(ErklaerungTest, MissingCatalogueValuesEnterAsEmptyText) {
    Spielende e = ende(Ende::FalschesJa, false, "Tisch");
    e.texte = [](const std::string&) { return std::string(); };
    e.but_wertung = "";
    e.zeit_aus = true;  // with no verdict text, a wrong verdict reads as a time-out
    EXPECT_EQ(erklaere(erklaerungFuer(2), e), "Die Frage, ob Tisch , hättest du mit 'ist falsch' beantworten müssen.");
}

TEST(ErklaerungTest, SectionsAndOverlayFramesPerLanguage) {
    // A language has a section exactly where the language table gives the overlay a frame.
    struct Case {
        double sprache;
        bool hasSection;
        int wrongFrame, timeoutFrame;
    };
    for (Case c : {Case{1, true, 1, 2}, Case{2, true, 3, 4}, Case{3, true, 5, 6}, Case{4, true, 7, 8},
                   Case{5, false, 0, 0}, Case{6, false, 0, 0}, Case{0, false, 0, 0}, Case{7, false, 0, 0},
                   Case{2.5, false, 0, 0}}) {
        SCOPED_TRACE(c.sprache);
        EXPECT_EQ(erklaerungFuer(c.sprache) != nullptr, c.hasSection);
        EXPECT_EQ(Sprache::restartFrame(c.sprache, false), c.hasSection ? std::optional<int>(c.wrongFrame) : std::nullopt);
        EXPECT_EQ(Sprache::restartFrame(c.sprache, true), c.hasSection ? std::optional<int>(c.timeoutFrame) : std::nullopt);
    }
}

TEST(ErklaerungTest, EveryLanguageQuotesANegatedVerdictInTheThemesWords) {
    // The shared step runs before any language's sentences, also those still to be written.
    for (int sprache : {1, 2, 3, 4}) {
        SCOPED_TRACE(sprache);
        Spielende ja = ende(Ende::FalschesJa, false, "Sonne", "Sonne", "NICHT ");
        erklaere(erklaerungFuer(sprache), ja);
        EXPECT_EQ(ja.but_wertung, "'Ja, stimmt'");
        Spielende nein = ende(Ende::FalschesNein, true, "3 + 5", "Zahl_7", "NICHT ", "", "", "7");
        erklaere(erklaerungFuer(sprache), nein);
        EXPECT_EQ(nein.but_wertung, "'Nein, stimmt nicht'");
        Spielende normal = ende(Ende::FalschesJa, false, "Sonne", "Mond", "");
        erklaere(erklaerungFuer(sprache), normal);
        EXPECT_EQ(normal.but_wertung, "'ist richtig'");
        Spielende zeit = ende(Ende::ZeitAus, true, "Sonne", "Mond", "NICHT ");
        erklaere(erklaerungFuer(sprache), zeit);
        EXPECT_EQ(zeit.but_wertung, "");
    }
}

}  // namespace
}  // namespace vimo
