// German sentences of the game-over explanation.
#include "game/Erklaerung.h"

namespace vimo {

namespace {
// Builds the sentence for a game lost on time. It names the verdict the card needed, chosen by
// karte_wahr, in a frame that depends on the card kind.
std::string nachZeit(const Spielende& e) {
    // Text statements and pictures share A with the verb "werten". Text questions spell out their
    // own ending with "beantworten" instead.
    const std::string A = e.karte_wahr ? "'ist richtig' werten müssen." : "'ist falsch' werten müssen.";
    switch (e.art) {
    case Kartenart::Text:
        // A '!' anywhere in the question text marks a statement, so it is quoted as "Die Aussage,
        // dass …" rather than "Die Frage, ob …".
        if (e.fragen_txt.find('!') != std::string::npos)
            return "Die Aussage, dass " + e.artikel_ist + e.antwort_text + " " + e.beg + ", hättest du mit " + A;
        return "Die Frage, ob " + e.artikel_ist + e.antwort_text + " " + e.beg + ", hättest du mit " +
               (e.karte_wahr ? "'ist richtig' beantworten müssen." : "'ist falsch' beantworten müssen.");
    case Kartenart::Bild:
        return "Die Aussage, dass das Bild (" + e.bild_ist + ") " + e.beg + "\nzum Text '" + e.antwort_text +
               "' passt, hättest du mit\n" + A;
    case Kartenart::Rechnung:
        // On a negated calculation the question asks whether the calculation is wrong. A true card
        // therefore needs "Ja, … falsch" and a false card "Nein, … korrekt".
        if (e.verneint())
            return "Auf die Frage, ob die Rechnung\n'" + e.antwort_text + " = " + e.zahl_name +
                   "' falsch ist, hättest Du mit\n" +
                   (e.karte_wahr ? "'Ja, die Rechnung ist falsch!'\nantworten müssen."
                                 : "'Nein, die Rechnung ist korrekt!'\nantworten müssen.");
        return "Auf die Frage, ob die Rechnung\n'" + e.antwort_text + " = " + e.zahl_name +
               "' richtig ist, hättest Du mit\n" +
               (e.karte_wahr ? "'Ja, die Rechnung ist korrekt!'\nantworten müssen."
                             : "'Nein, die Rechnung ist falsch!'\nantworten müssen.");
    }
    // Reached only for a kind outside the three cases, and the caller then gets an empty
    // explanation.
    return "";
}

// Builds the sentence after a wrong verdict. Text cards quote but_wertung and ergebniss exactly as
// the caller filled them. Picture and calculation cards build most of their wording from
// ja_gesagt.
std::string nachFehler(const Spielende& e) {
    if (e.art == Kartenart::Text) {
        if (e.fragen_txt.find('!') != std::string::npos)
            return "Die Aussage, dass " + e.artikel_ist + e.antwort_text + " " + e.beg + ", hast du mit " +
                   e.but_wertung + " gewertet.\n\n" + e.ergebniss;
        return "Die Frage, ob " + e.artikel_ist + e.antwort_text + " " + e.beg + ", hast du mit " + e.but_wertung +
               " beantwortet.\n\n" + e.ergebniss;
    }
    // E contradicts the player: a yes yields "war aber falsch", a no yields "war aber richtig".
    const std::string E = e.ja_gesagt ? "... die Aussage war aber falsch!" : "... die Aussage war aber richtig!";
    const std::string bildSatz = "Die Aussage, dass das Bild (" + e.bild_ist + ") " + e.beg + "\nzum Text '" +
                                 e.antwort_text + "' passt, hast du mit\n";
    const std::string rechnung = "Die Frage, ob die Rechnung '" + e.antwort_text + " = " + e.zahl_name + "'\n";
    if (e.verneint()) {
        // but_wertung already holds the theme's own words for the verdict.
        if (e.art == Kartenart::Bild) return bildSatz + e.but_wertung + " gewertet.\n\n" + E;
        return rechnung + "FALSCH ist, hast du mit\n" + e.but_wertung + " gewertet.\n\n" +
               (e.ja_gesagt ? "Die Rechung war aber richtig!" : "Die Rechnung war aber falsch!");
    }
    // Without negation the player's verdict is rebuilt from ja_gesagt, so but_wertung is not read
    // on these two paths.
    const std::string V = e.ja_gesagt ? "'Ja, ist richtig'" : "'Nein, ist falsch'";
    if (e.art == Kartenart::Bild) return bildSatz + V + " gewertet.\n\n" + E;
    return rechnung + "richtig ist, hast du mit\n" + V + " gewertet.\n\n" +
           (e.ja_gesagt ? "...stimmt aber nicht!" : "...ist aber richtig!");
}
} // namespace

// Picks the time-out or the wrong-verdict sentence by zeit_aus. Both helpers take e as const, so
// this language never writes into it.
std::string erklaerung_deutsch(Spielende& e) { return e.zeit_aus ? nachZeit(e) : nachFehler(e); }

} // namespace vimo
