#pragma once
// The explanation of the right answer on the game-over screen. The tree is shared by all
// languages: the reason (time-out or wrong verdict) picks the overlay frame, the card kind
// and the theme phrase pick the sentence; each language writes its sentences in one function.
#include <functional>
#include <initializer_list>
#include <string>

#include "game/Pictures.h"

namespace vimo {

// What the explanation reads when a game ends. Sections may overwrite but_wertung and
// ergebniss before quoting them.
struct GameOver {
    bool timedOut = false;  // the time ran out (no verdict)
    CardKind kind = CardKind::Text;
    bool cardTrue = false;  // the card's flag is "true"
    bool saidYes = false;   // after a verdict: the player said yes
    std::string but_wertung, ergebniss;
    std::string antwort_text, artikel_ist, bild_ist, fragen_txt;
    std::string beg, zahl_name, en_name;
    int thema_dran = 0;
    // An interface text of the catalogue by key ("" when missing).
    std::function<std::string(const std::string&)> text;

    // The marker of a negated picture or calculation theme.
    bool negated() const { return beg == "NICHT "; }
    // The keyword tests of the text cards: case-sensitive, anywhere in the theme phrase.
    bool has(const char* word) const { return beg.find(word) != std::string::npos; }
    bool hasOne(std::initializer_list<const char*> words) const {
        for (const char* w : words)
            if (has(w)) return true;
        return false;
    }
};

// One language's sentences.
using Explanation = std::string (*)(GameOver&);
std::string explainGerman(GameOver& e);
std::string explainEnglish(GameOver& e);
std::string explainRussian(GameOver& e);
std::string explainTurkish(GameOver& e);

// The section of a language number (Main::sprache_nr), or nullptr for the languages that
// the language table gives no explanation. The overlay's frame is Sprache::restartFrame.
Explanation explanationFor(double sprache_nr);
// Runs the shared steps of the tree, then the language's sentences.
std::string explain(Explanation section, GameOver& e);

} // namespace vimo
