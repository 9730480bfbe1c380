// Russian sentences of the game-over explanation. Text cards are told apart by the sweetness
// and animal words of the theme phrase, otherwise by the theme's number in the catalogue.
#include "game/Erklaerung.h"
#include "game/Spiel.h"

namespace vimo {

namespace {
// Builds the time-out sentence. Pictures and calculations use fixed frames. Text cards test
// "sweet" first, then the animal word, then the theme number.
std::string nachZeit(const Spielende& e) {
    // Y and Yc quote ДА or НЕТ with and without the period. X and Xa differ only in the word used
    // for a false card.
    const std::string Y = e.karte_wahr ? "'ДА'." : "'НЕТ'.";
    const std::string Yc = e.karte_wahr ? "'ДА'" : "'НЕТ'";
    const std::string X = e.karte_wahr ? "'ПРАВДА'" : "'ЛОЖЬ'";
    const std::string Xa = e.karte_wahr ? "'ПРАВДА'" : "'НЕВЕРНО'";
    // T, the answer text passed through Spiel::upperCase, appears inside quoted questions. The
    // unconverted text names the card in the animal statement.
    const std::string T = Spiel::upperCase(e.antwort_text);
    switch (e.art) {
    case Kartenart::Bild:
        return "Нужно было ответить " + X + " на утверждение, что картинка (" + e.en_name + ") " +
               (e.verneint() ? "НЕ СООТВЕТСТВУЕТ" : "СООТВЕТСТВУЕТ") + " тексту '" + e.antwort_text + "'.";
    case Kartenart::Rechnung:
        return "Нужно было ответить " + Yc + "\nна утверждение, что вычисление\n'" + e.antwort_text + " = " +
               e.zahl_name + "' " + (e.verneint() ? "НЕПРАВИЛЬНО." : "ПРАВИЛЬНО.");
    case Kartenart::Text: break;
    }
    const std::string frage = "Правильный ответ на вопрос,\n'";
    // Only the exact phrase "sweet" reaches this line; the wrong-verdict path tests for "сладкое"
    // instead.
    if (e.beg == "sweet") return frage + e.artikel_ist + T + "имеет сладкий вкус?'\n" + Y;
    if (e.hat("животное"))
        return "Вы должны были ответить " + Xa + ",\nчто " + e.artikel_ist + e.antwort_text + "\n" + e.beg + ".";
    const bool w = e.karte_wahr;
    // Themes 9 to 12 close with a spelled-out statement chosen by karte_wahr. Every other theme
    // ends with the bare ДА or НЕТ.
    switch (e.thema_dran) {
    case 9: return frage + T + " - это " + e.beg + "?'\n\n" + T + (w ? " - это горячее." : " - это не горячее.");
    case 10:
        return frage + T + " имеет сладкий вкус?'\n\n" + T + (w ? " имеет сладкий вкус." : " не имеет сладкий вкус.");
    case 11: return frage + T + " можно пить?'\n\n" + T + (w ? " можно пить." : " нельзя пить.");
    case 12: return frage + T + " можно есть?'\n\n" + T + (w ? " можно есть." : " нельзя есть.");
    default: return frage + T + " " + e.beg + "?'\n\n" + Y;
    }
}

// Contradicts the verdict: a yes yields "неверно", a no yields "верно".
std::string S(const Spielende& e) {
    return e.ja_gesagt ? "… утверждение, однако, было неверно!" : "... утверждение, однако, было верно!";
}

std::string rechnung(const Spielende& e, const std::string& C) {
    return "Вы ответили\n" + e.but_wertung + "\n\nНо вычисление '" + e.antwort_text + " = " + e.zahl_name + "' " + C +
           ".";
}

// Negated pictures quote but_wertung as given. Calculations re-word it against the "passt_nicht"
// text when negated and against the "ist_richtig" text otherwise, and their closing word follows
// karte_wahr.
std::string bildOderRechnung(Spielende& e) {
    if (e.verneint()) {
        // but_wertung already holds the theme's own words for the verdict.
        if (e.art == Kartenart::Bild)
            return "Вы ответили, что утверждение 'Картинка (" + e.en_name + ") НЕ СООТВЕТСТВУЕТ тексту '" +
                   e.antwort_text + "'  " + e.but_wertung + ".\n\n" + S(e);
        // A but_wertung equal to the "passt_nicht" text becomes the "Да, … неправильно" answer;
        // anything else becomes the "Нет, … правильно" answer.
        e.but_wertung = e.but_wertung != e.texte("passt_nicht") ? "'Нет, вычисление правильно!'"
                                                                : "'Да, вычисление неправильно!'";
        return rechnung(e, e.karte_wahr ? "'НЕВЕРНО'" : "'ВЕРНО'");
    }
    if (e.art == Kartenart::Bild)
        return "Вы ответили, что утверждение, 'Картинка (" + e.en_name + ") СООТВЕТСТВУЕТ тексту’ '" +
               e.antwort_text + "'  " + (e.ja_gesagt ? "'ВЕРНО'" : "'ЛОЖЬ'") + ".\n\n" + S(e);
    e.but_wertung = e.but_wertung != e.texte("ist_richtig") ? "'Нет, вычисление неправильно!'"
                                                            : "'Да, вычисление правильно!'";
    return rechnung(e, e.karte_wahr ? "'ВЕРНО'" : "'НЕВЕРНО'");
}

// The quoted answer contradicts the card's truth; the closing sentence states that truth.
// A phrase with "не" names the negated theme, so its own words are the truth only for a
// true card.
std::string tier(const Spielende& e) {
    // The card is named without Spiel::upperCase here.
    const std::string karte = e.artikel_ist + e.antwort_text;
    const bool nicht = e.hat("не");
    std::string V;
    if (e.karte_wahr) V = "'НЕТ, " + karte + (nicht ? " ЯВЛЯЕТСЯ животным!'" : " НЕ ЯВЛЯЕТСЯ животным'");
    else V = "'ДА, " + karte + (nicht ? " НЕ ЯВЛЯЕТСЯ животным'" : " ЯВЛЯЕТСЯ животным!'");
    // istTier is true when exactly one of karte_wahr and nicht holds. With "не" and a true card
    // the close repeats the phrase. Without "не" and a true card it reads "является животным".
    // With "не" and a false card istTier is true, so it also reads "является животным". With
    // neither it reads "не является животным".
    const bool istTier = e.karte_wahr != nicht;
    const std::string schluss = nicht && e.karte_wahr ? " " + e.beg + "!"
                                : istTier             ? " является животным!"
                                                      : " не является животным!";
    return "Вы ответили, что утверждение,\n" + karte + " " + V + "\n\nНо " + karte + schluss;
}

// Builds the sentence after a wrong verdict. Non-text cards go to bildOderRechnung; text cards
// test the sweet word, then the animal word, then the theme number.
std::string nachFehler(Spielende& e) {
    if (e.art != Kartenart::Text) return bildOderRechnung(e);
    const std::string T = Spiel::upperCase(e.antwort_text);
    if (e.hat("сладкое")) {
        // ergebniss is overwritten here so that the close contradicts the verdict. The other text
        // paths quote the caller's ergebniss.
        e.ergebniss = e.ja_gesagt ? "НЕ ИМЕЕТ сладкий вкус!" : "имеет сладкий вкус!";
        return "Вы ответили " + e.but_wertung + " на вопрос,' " + T + " имеет сладкий вкус?'\n\nНо " + e.antwort_text +
               " " + e.ergebniss;
    }
    if (e.hat("животное")) return tier(e);
    const bool ja = e.ja_gesagt;
    // J joins the quoted card and the phrase and defaults to a blank; only themes 9, 11 and 12 set
    // their own joiner. L follows ergebniss and flips on ja_gesagt.
    std::string J = " ", L;
    switch (e.thema_dran) {
    case 9: J = " - это ", L = ja ? " - это не горячее!" : " - это горячее!"; break;
    case 10: L = ja ? " это не сладкое!" : " это сладкое!"; break;
    case 11: J = " можно ", L = ja ? " нельзя пить!" : " можно пить!"; break;
    case 12: J = " можно ", L = ja ? " нельзя есть!" : " можно есть!"; break;
    // Theme 20 spells out the animal verdict for phrases without "животное", which therefore
    // skipped tier().
    case 20: L = ja ? " является животным!" : " не является животным!"; break;
    default: L = ja ? " не " + e.beg + "!" : " " + e.beg + "!"; break;
    }
    return "Вы ответили " + e.but_wertung + "\nна вопрос,\n'" + e.artikel_ist + T + J + e.beg + "?'\n\nНо " +
           e.artikel_ist + e.antwort_text + " " + e.ergebniss + L;
}
} // namespace

// Picks the sentence by zeit_aus. Only the wrong-verdict path may write ergebniss or but_wertung
// into e.
std::string erklaerung_russisch(Spielende& e) { return e.zeit_aus ? nachZeit(e) : nachFehler(e); }

} // namespace vimo
