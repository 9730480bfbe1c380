// Russian sentences of the game-over explanation. Text cards are told apart by the sweetness
// and animal words of the theme phrase, otherwise by the theme's number in the catalogue.
#include "game/Explanation.h"
#include "game/Spiel.h"

namespace vimo {

namespace {
std::string afterTimeOut(const GameOver& e) {
    // Y ends the sentence with a full stop and Yc sits inside it; X and Xa differ only on a false
    // card, where X reads 'ЛОЖЬ' and Xa reads 'НЕВЕРНО'.
    const std::string Y = e.cardTrue ? "'ДА'." : "'НЕТ'.";
    const std::string Yc = e.cardTrue ? "'ДА'" : "'НЕТ'";
    const std::string X = e.cardTrue ? "'ПРАВДА'" : "'ЛОЖЬ'";
    const std::string Xa = e.cardTrue ? "'ПРАВДА'" : "'НЕВЕРНО'";
    // T is the answer text with only its first letter upper-cased, so it can open a quoted
    // question.
    const std::string T = Spiel::upperCase(e.antwort_text);
    // Picture and Calculation cards return at once, and only Text cards go on to the tests on the
    // theme phrase below.
    switch (e.kind) {
    case CardKind::Picture:
        // negated() picks whether the statement claims a match or no match, and X gives the truth
        // of that statement as the card holds it.
        return "Нужно было ответить " + X + " на утверждение, что картинка (" + e.en_name + ") " +
               (e.negated() ? "НЕ СООТВЕТСТВУЕТ" : "СООТВЕТСТВУЕТ") + " тексту '" + e.antwort_text + "'.";
    case CardKind::Calculation:
        return "Нужно было ответить " + Yc + "\nна утверждение, что вычисление\n'" + e.antwort_text + " = " +
               e.zahl_name + "' " + (e.negated() ? "НЕПРАВИЛЬНО." : "ПРАВИЛЬНО.");
    case CardKind::Text: break;
    }
    const std::string question = "Правильный ответ на вопрос,\n'";
    // An exact "sweet" phrase is tested first, so it wins over both the animal words and the theme
    // number.
    if (e.beg == "sweet") return question + e.artikel_ist + T + "имеет сладкий вкус?'\n" + Y;
    if (e.has("животное"))
        return "Вы должны были ответить " + Xa + ",\nчто " + e.artikel_ist + e.antwort_text + "\n" + e.beg + ".";
    const bool w = e.cardTrue;
    // Themes 9 to 12 close with a sentence in their own words; every other theme repeats the
    // question with its phrase and ends with Y, so a false card of theme 5 ends "'НЕТ'.".
    switch (e.thema_dran) {
    case 9: return question + T + " - это " + e.beg + "?'\n\n" + T + (w ? " - это горячее." : " - это не горячее.");
    case 10:
        return question + T + " имеет сладкий вкус?'\n\n" + T + (w ? " имеет сладкий вкус." : " не имеет сладкий вкус.");
    case 11: return question + T + " можно пить?'\n\n" + T + (w ? " можно пить." : " нельзя пить.");
    case 12: return question + T + " можно есть?'\n\n" + T + (w ? " можно есть." : " нельзя есть.");
    default: return question + T + " " + e.beg + "?'\n\n" + Y;
    }
}

// The clause states the opposite of the player's answer: after a yes it says the statement was
// false, after a no that it was true.
std::string S(const GameOver& e) {
    return e.saidYes ? "… утверждение, однако, было неверно!" : "... утверждение, однако, было верно!";
}

// C is the verdict word on the calculation, and the caller must already have rewritten but_wertung
// into a full sentence.
std::string calculation(const GameOver& e, const std::string& C) {
    return "Вы ответили\n" + e.but_wertung + "\n\nНо вычисление '" + e.antwort_text + " = " + e.zahl_name + "' " + C +
           ".";
}

// Takes e by reference because on calculation cards it overwrites but_wertung, so the GameOver
// stays changed after the call.
std::string pictureOrCalculation(GameOver& e) {
    if (e.negated()) {
        // but_wertung already holds the theme's own words for the verdict.
        if (e.kind == CardKind::Picture)
            return "Вы ответили, что утверждение 'Картинка (" + e.en_name + ") НЕ СООТВЕТСТВУЕТ тексту '" +
                   e.antwort_text + "'  " + e.but_wertung + ".\n\n" + S(e);
        // A verdict text other than the catalogue's "passt_nicht" wording becomes "No, the
        // calculation is correct"; one that matches it becomes "Yes, it is incorrect".
        e.but_wertung = e.but_wertung != e.text("passt_nicht") ? "'Нет, вычисление правильно!'"
                                                               : "'Да, вычисление неправильно!'";
        return calculation(e, e.cardTrue ? "'НЕВЕРНО'" : "'ВЕРНО'");
    }
    if (e.kind == CardKind::Picture)
        return "Вы ответили, что утверждение, 'Картинка (" + e.en_name + ") СООТВЕТСТВУЕТ тексту’ '" +
               e.antwort_text + "'  " + (e.saidYes ? "'ВЕРНО'" : "'ЛОЖЬ'") + ".\n\n" + S(e);
    // The same rewrite on a plain theme compares the verdict text with the "ist_richtig" wording
    // instead.
    e.but_wertung = e.but_wertung != e.text("ist_richtig") ? "'Нет, вычисление неправильно!'"
                                                           : "'Да, вычисление правильно!'";
    return calculation(e, e.cardTrue ? "'ВЕРНО'" : "'НЕВЕРНО'");
}

// The quoted answer contradicts the card's truth; the closing sentence states that truth.
// A phrase with "не" names the negated theme, so its own words are the truth only for a
// true card.
std::string animal(const GameOver& e) {
    const std::string card = e.artikel_ist + e.antwort_text;
    const bool negatedPhrase = e.has("не");
    std::string V;
    if (e.cardTrue) V = "'НЕТ, " + card + (negatedPhrase ? " ЯВЛЯЕТСЯ животным!'" : " НЕ ЯВЛЯЕТСЯ животным'");
    else V = "'ДА, " + card + (negatedPhrase ? " НЕ ЯВЛЯЕТСЯ животным'" : " ЯВЛЯЕТСЯ животным!'");
    // A true card with a plain phrase is an animal, and so is a false card whose phrase carries
    // "не": false != true gives true.
    const bool isAnimal = e.cardTrue != negatedPhrase;
    const std::string closing = negatedPhrase && e.cardTrue ? " " + e.beg + "!"
                                : isAnimal                  ? " является животным!"
                                                            : " не является животным!";
    return "Вы ответили, что утверждение,\n" + card + " " + V + "\n\nНо " + card + closing;
}

std::string afterWrongVerdict(GameOver& e) {
    if (e.kind != CardKind::Text) return pictureOrCalculation(e);
    const std::string T = Spiel::upperCase(e.antwort_text);
    if (e.has("сладкое")) {
        // ergebniss is written into e, so the sweet verdict stays on the GameOver after the call.
        e.ergebniss = e.saidYes ? "НЕ ИМЕЕТ сладкий вкус!" : "имеет сладкий вкус!";
        return "Вы ответили " + e.but_wertung + " на вопрос,' " + T + " имеет сладкий вкус?'\n\nНо " + e.antwort_text +
               " " + e.ergebniss;
    }
    if (e.has("животное")) return animal(e);
    const bool yes = e.saidYes;
    // J joins the answer to the theme phrase in the quoted question and defaults to one space; L
    // is the closing clause, which contradicts the player's answer.
    std::string J = " ", L;
    switch (e.thema_dran) {
    case 9: J = " - это ", L = yes ? " - это не горячее!" : " - это горячее!"; break;
    case 10: L = yes ? " это не сладкое!" : " это сладкое!"; break;
    case 11: J = " можно ", L = yes ? " нельзя пить!" : " можно пить!"; break;
    case 12: J = " можно ", L = yes ? " нельзя есть!" : " можно есть!"; break;
    case 20: L = yes ? " является животным!" : " не является животным!"; break;
    default: L = yes ? " не " + e.beg + "!" : " " + e.beg + "!"; break;
    }
    // Outside the sweet branch, ergebniss is used as the caller left it, since this function
    // writes it only in that branch.
    return "Вы ответили " + e.but_wertung + "\nна вопрос,\n'" + e.artikel_ist + T + J + e.beg + "?'\n\nНо " +
           e.artikel_ist + e.antwort_text + " " + e.ergebniss + L;
}
} // namespace

// Only the wrong-verdict path may change e, by rewriting but_wertung or ergebniss.
std::string explainRussian(GameOver& e) { return e.timedOut ? afterTimeOut(e) : afterWrongVerdict(e); }

} // namespace vimo
