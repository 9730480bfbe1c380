// German sentences of the game-over explanation.
#include "game/Explanation.h"

namespace vimo {

namespace {
// Builds the sentence for a game lost on time. It states the verdict the card needed, chosen by
// cardTrue, in a frame that depends on the card kind.
std::string afterTimeOut(const GameOver& e) {
    // Text statements and pictures share A with "werten". Text questions spell out their own
    // ending with "beantworten".
    const std::string A = e.cardTrue ? "'ist richtig' werten müssen." : "'ist falsch' werten müssen.";
    switch (e.kind) {
    case CardKind::Text:
        // A '!' anywhere in fragen_txt marks a statement, quoted as "Die Aussage, dass …";
        // anything else is quoted as "Die Frage, ob …".
        if (e.fragen_txt.find('!') != std::string::npos)
            return "Die Aussage, dass " + e.artikel_ist + e.antwort_text + " " + e.beg + ", hättest du mit " + A;
        return "Die Frage, ob " + e.artikel_ist + e.antwort_text + " " + e.beg + ", hättest du mit " +
               (e.cardTrue ? "'ist richtig' beantworten müssen." : "'ist falsch' beantworten müssen.");
    case CardKind::Picture:
        return "Die Aussage, dass das Bild (" + e.bild_ist + ") " + e.beg + "\nzum Text '" + e.antwort_text +
               "' passt, hättest du mit\n" + A;
    case CardKind::Calculation:
        // negated() compares beg with "NICHT ", so the question asks whether the calculation is
        // wrong. A true card then needs "Ja, … falsch" and a false card "Nein, … korrekt".
        if (e.negated())
            return "Auf die Frage, ob die Rechnung\n'" + e.antwort_text + " = " + e.zahl_name +
                   "' falsch ist, hättest Du mit\n" +
                   (e.cardTrue ? "'Ja, die Rechnung ist falsch!'\nantworten müssen."
                                 : "'Nein, die Rechnung ist korrekt!'\nantworten müssen.");
        return "Auf die Frage, ob die Rechnung\n'" + e.antwort_text + " = " + e.zahl_name +
               "' richtig ist, hättest Du mit\n" +
               (e.cardTrue ? "'Ja, die Rechnung ist korrekt!'\nantworten müssen."
                             : "'Nein, die Rechnung ist falsch!'\nantworten müssen.");
    }
    // Reached only for a kind outside the three cases, which leaves an empty explanation.
    return "";
}

// Builds the sentence after a wrong verdict. Text cards quote but_wertung and ergebniss exactly as
// the caller set them. Picture and calculation cards build most of the wording from saidYes.
std::string afterWrongVerdict(const GameOver& e) {
    if (e.kind == CardKind::Text) {
        if (e.fragen_txt.find('!') != std::string::npos)
            return "Die Aussage, dass " + e.artikel_ist + e.antwort_text + " " + e.beg + ", hast du mit " +
                   e.but_wertung + " gewertet.\n\n" + e.ergebniss;
        return "Die Frage, ob " + e.artikel_ist + e.antwort_text + " " + e.beg + ", hast du mit " + e.but_wertung +
               " beantwortet.\n\n" + e.ergebniss;
    }
    // E contradicts the player: a yes yields "war aber falsch", a no yields "war aber richtig".
    const std::string E = e.saidYes ? "... die Aussage war aber falsch!" : "... die Aussage war aber richtig!";
    const std::string pictureSentence = "Die Aussage, dass das Bild (" + e.bild_ist + ") " + e.beg + "\nzum Text '" +
                                 e.antwort_text + "' passt, hast du mit\n";
    const std::string calculation = "Die Frage, ob die Rechnung '" + e.antwort_text + " = " + e.zahl_name + "'\n";
    // When called through explain(), but_wertung has already been set to the "passt_nicht" text
    // after a yes or the "stimmt_doch" text after a no.
    if (e.negated()) {
        // but_wertung already holds the theme's own words for the verdict.
        if (e.kind == CardKind::Picture) return pictureSentence + e.but_wertung + " gewertet.\n\n" + E;
        return calculation + "FALSCH ist, hast du mit\n" + e.but_wertung + " gewertet.\n\n" +
               (e.saidYes ? "Die Rechung war aber richtig!" : "Die Rechnung war aber falsch!");
    }
    // On a plain picture or calculation the verdict is rebuilt from saidYes, so but_wertung is not
    // read.
    const std::string V = e.saidYes ? "'Ja, ist richtig'" : "'Nein, ist falsch'";
    if (e.kind == CardKind::Picture) return pictureSentence + V + " gewertet.\n\n" + E;
    return calculation + "richtig ist, hast du mit\n" + V + " gewertet.\n\n" +
           (e.saidYes ? "...stimmt aber nicht!" : "...ist aber richtig!");
}
} // namespace

// Picks the sentence by timedOut. Both helpers take e as const, so this language never writes into
// it.
std::string explainGerman(GameOver& e) { return e.timedOut ? afterTimeOut(e) : afterWrongVerdict(e); }

} // namespace vimo
