#pragma once
// What the quiz screen hands to the explanation when a game ends on a card: the card, the
// reason and, after a wrong verdict, the verdict's text and result phrase from the catalogue.
#include <functional>
#include <string>

#include "game/Explanation.h"

namespace vimo::test {

enum class Ending { TimeOut, WrongYes, WrongNo };

// A card as the quiz screen knows it when the game ends on it.
struct Card {
    std::string text, picture = "", beg = "", artikel = "", result = "", en = "";
    int theme = 7;
    std::string frage = "";
};

// `texte` answers the catalogue's interface text of a key ("" when missing).
inline GameOver gameOverOn(std::function<std::string(const std::string&)> texts, Ending ending, bool cardTrue,
                           const Card& k) {
    GameOver e;
    e.text = std::move(texts);
    e.timedOut = ending == Ending::TimeOut;
    e.but_wertung = ending == Ending::TimeOut ? "" : e.text(ending == Ending::WrongYes ? "ist_richtig" : "ist_falsch");
    e.ergebniss = ending == Ending::WrongYes ? e.text("aber_nicht") : ending == Ending::WrongNo ? e.text("aber_doch") : "";
    e.saidYes = e.but_wertung != e.text("ist_falsch");
    e.kind = cardKind(k.picture);
    e.cardTrue = cardTrue;
    e.antwort_text = k.text;
    e.bild_ist = k.picture;
    e.beg = k.beg;
    e.fragen_txt = k.frage;
    e.artikel_ist = k.artikel;
    e.zahl_name = k.result;
    e.en_name = k.en;
    e.thema_dran = k.theme;
    return e;
}

} // namespace vimo::test
