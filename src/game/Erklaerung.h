#pragma once
// The explanation of the right answer on the game-over screen. The tree is shared by all
// languages: the reason (time-out or wrong verdict) picks the overlay frame, the card kind
// and the theme phrase pick the sentence; each language writes its sentences in one function.
#include <functional>
#include <initializer_list>
#include <string>

#include "game/Bilder.h"

namespace vimo {

// What the explanation reads when a game ends. Sections may overwrite but_wertung and
// ergebniss before quoting them.
struct Spielende {
    bool zeit_aus = false;      // the time ran out (no verdict)
    Kartenart art = Kartenart::Text;
    bool karte_wahr = false;    // the card's flag is "true"
    bool ja_gesagt = false;     // after a verdict: the player said yes
    std::string but_wertung, ergebniss;
    std::string antwort_text, artikel_ist, bild_ist, fragen_txt;
    std::string beg, zahl_name, en_name;
    int thema_dran = 0;
    // An interface text of the catalogue by key ("" when missing).
    std::function<std::string(const std::string&)> texte;

    // The marker of a negated picture or calculation theme.
    bool verneint() const { return beg == "NICHT "; }
    // The keyword tests of the text cards: case-sensitive, anywhere in the theme phrase.
    bool hat(const char* wort) const { return beg.find(wort) != std::string::npos; }
    bool hatEines(std::initializer_list<const char*> woerter) const {
        for (const char* w : woerter)
            if (hat(w)) return true;
        return false;
    }
};

// One language's sentences.
using Erklaerung = std::string (*)(Spielende&);
std::string erklaerung_deutsch(Spielende& e);
std::string erklaerung_englisch(Spielende& e);
std::string erklaerung_russisch(Spielende& e);
std::string erklaerung_tuerkisch(Spielende& e);

// The section of a language number (Main::sprache_nr), or nullptr for the languages that
// the language table gives no explanation. The overlay's frame is Sprache::restartFrame.
Erklaerung erklaerungFuer(double sprache_nr);
// Runs the shared steps of the tree, then the language's sentences.
std::string erklaere(Erklaerung section, Spielende& e);

} // namespace vimo
