// Turkish sentences of the game-over explanation. The Turkish picture themes carry the
// negation marker on the side that asks whether the picture matches, so the marker selects
// the matching wording here.
#include "game/Explanation.h"
#include "game/Spiel.h"

namespace vimo {

namespace {
// Halloween phrases bring their own blank or suffix; a statement among them ends with "değildir".
std::string question(const GameOver& e, const char* questionEnd, const char* statementEnd) {
    const std::string T = Spiel::upperCase(e.antwort_text);
    if (!e.has("cadılar bayramı")) return "'" + T + " " + e.beg + questionEnd;
    return "'" + T + e.beg + (e.has("değildir") ? statementEnd : questionEnd);
}

std::string pictureSentence(const GameOver& e, const std::string& answer, const char* ending) {
    return "'" + Spiel::upperCase(e.antwort_text) + "' ile " + (e.negated() ? "EŞLEŞEN" : "EŞLEŞMEYEN") + " (" +
           e.en_name + ") resmini  " + answer + ending;
}

std::string afterTimeOut(const GameOver& e) {
    const std::string Y = e.cardTrue ? "'EVET'." : "'HAYIR'.";
    const std::string Yc = e.cardTrue ? "'EVET'" : "'HAYIR'";
    const std::string X = e.cardTrue ? "'DOĞRU'" : "'YANLIŞ'";
    switch (e.kind) {
    case CardKind::Picture: return pictureSentence(e, X, " olarak cevaplamalıydın.");
    case CardKind::Calculation:
        return Spiel::upperCase(e.antwort_text) + " = " + e.zahl_name + (e.negated() ? " YANLIŞ" : " DOĞRU") +
               " hesaplamasını " + Yc + " olarak cevaplamalıydın.";
    case CardKind::Text: break;
    }
    return question(e, "?' Sorusunun doğru cevabı ", "!' Önermesinin doğru cevabı ") + Y;
}

std::string afterWrongVerdict(GameOver& e) {
    const std::string S = e.saidYes ? "Bu önerme ne yazıkki yanlıştı." : "Bu önerme ne yazıkki doğruydu.";
    std::string C;
    switch (e.kind) {
    case CardKind::Text:
        return question(e, "?' Sorusunu ", "!' Önermesini ") + e.but_wertung +
               " olarak cevapladın.\nHalbuki tam tersi olmalıydı.";
    case CardKind::Picture:
        // On a negated theme but_wertung already holds the theme's own words for the verdict.
        return pictureSentence(e, e.negated() ? e.but_wertung : e.saidYes ? "'DOĞRU'" : "'YANLIŞ'",
                     " olarak cevapladın.\n") + S;
    case CardKind::Calculation:
        if (e.negated()) {
            e.but_wertung = e.but_wertung != e.text("passt_nicht") ? "Hayır, hesaplama doğru!'"
                                                                   : "Evet, hesaplama hatalı!'";
            C = e.cardTrue ? "'YANLIŞ'" : "'DOĞRU'";
        } else {
            e.but_wertung = e.but_wertung != e.text("ist_richtig") ? "Hayır, hesaplama yanlış!'"
                                                                   : "Evet, hesaplama doğru!'";
            C = e.cardTrue ? "'DOĞRU'" : "'YANLIŞ'";
        }
        break;
    }
    return "'" + Spiel::upperCase(e.but_wertung) + " olarak cevapladın ama " + e.antwort_text + " = " + e.zahl_name +
           " hesaplaması " + C + ".";
}
} // namespace

std::string explainTurkish(GameOver& e) { return e.timedOut ? afterTimeOut(e) : afterWrongVerdict(e); }

} // namespace vimo
