#pragma once
// What the quiz screen hands to the explanation when a game ends on a card: the card, the
// reason and, after a wrong verdict, the verdict's text and result phrase from the catalogue.
#include <functional>
#include <string>

#include "game/Erklaerung.h"

namespace vimo::test {

enum class Ende { ZeitAus, FalschesJa, FalschesNein };

// A card as the quiz screen knows it when the game ends on it.
struct Karte {
    std::string text, bild = "", beg = "", artikel = "", zahl = "", en = "";
    int thema = 7;
    std::string frage = "";
};

// `texte` answers the catalogue's interface text of a key ("" when missing).
inline Spielende spielende(std::function<std::string(const std::string&)> texte, Ende wie, bool wahr,
                           const Karte& k) {
    Spielende e;
    e.texte = std::move(texte);
    e.zeit_aus = wie == Ende::ZeitAus;
    e.but_wertung = wie == Ende::ZeitAus ? "" : e.texte(wie == Ende::FalschesJa ? "ist_richtig" : "ist_falsch");
    e.ergebniss = wie == Ende::FalschesJa ? e.texte("aber_nicht") : wie == Ende::FalschesNein ? e.texte("aber_doch") : "";
    e.ja_gesagt = e.but_wertung != e.texte("ist_falsch");
    e.art = kartenart(k.bild);
    e.karte_wahr = wahr;
    e.antwort_text = k.text;
    e.bild_ist = k.bild;
    e.beg = k.beg;
    e.fragen_txt = k.frage;
    e.artikel_ist = k.artikel;
    e.zahl_name = k.zahl;
    e.en_name = k.en;
    e.thema_dran = k.thema;
    return e;
}

} // namespace vimo::test
