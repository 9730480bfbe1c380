// Turkish sentences of the game-over explanation. The Turkish picture themes carry the
// negation marker on the side that asks whether the picture matches, so the marker selects
// the matching wording here.
#include "game/Erklaerung.h"
#include "game/Spiel.h"

namespace vimo {

namespace {
// Halloween phrases bring their own blank or suffix; a statement among them ends with "değildir".
std::string sorusu(const Spielende& e, const char* soru, const char* oenerme) {
    const std::string T = Spiel::upperCase(e.antwort_text);
    if (!e.hat("cadılar bayramı")) return "'" + T + " " + e.beg + soru;
    return "'" + T + e.beg + (e.hat("değildir") ? oenerme : soru);
}

std::string resim(const Spielende& e, const std::string& cevap, const char* son) {
    return "'" + Spiel::upperCase(e.antwort_text) + "' ile " + (e.verneint() ? "EŞLEŞEN" : "EŞLEŞMEYEN") + " (" +
           e.en_name + ") resmini  " + cevap + son;
}

std::string nachZeit(const Spielende& e) {
    const std::string Y = e.karte_wahr ? "'EVET'." : "'HAYIR'.";
    const std::string Yc = e.karte_wahr ? "'EVET'" : "'HAYIR'";
    const std::string X = e.karte_wahr ? "'DOĞRU'" : "'YANLIŞ'";
    switch (e.art) {
    case Kartenart::Bild: return resim(e, X, " olarak cevaplamalıydın.");
    case Kartenart::Rechnung:
        return Spiel::upperCase(e.antwort_text) + " = " + e.zahl_name + (e.verneint() ? " YANLIŞ" : " DOĞRU") +
               " hesaplamasını " + Yc + " olarak cevaplamalıydın.";
    case Kartenart::Text: break;
    }
    return sorusu(e, "?' Sorusunun doğru cevabı ", "!' Önermesinin doğru cevabı ") + Y;
}

std::string nachFehler(Spielende& e) {
    const std::string S = e.ja_gesagt ? "Bu önerme ne yazıkki yanlıştı." : "Bu önerme ne yazıkki doğruydu.";
    std::string C;
    switch (e.art) {
    case Kartenart::Text:
        return sorusu(e, "?' Sorusunu ", "!' Önermesini ") + e.but_wertung +
               " olarak cevapladın.\nHalbuki tam tersi olmalıydı.";
    case Kartenart::Bild:
        // On a negated theme but_wertung already holds the theme's own words for the verdict.
        return resim(e, e.verneint() ? e.but_wertung : e.ja_gesagt ? "'DOĞRU'" : "'YANLIŞ'",
                     " olarak cevapladın.\n") + S;
    case Kartenart::Rechnung:
        if (e.verneint()) {
            e.but_wertung = e.but_wertung != e.texte("passt_nicht") ? "Hayır, hesaplama doğru!'"
                                                                    : "Evet, hesaplama hatalı!'";
            C = e.karte_wahr ? "'YANLIŞ'" : "'DOĞRU'";
        } else {
            e.but_wertung = e.but_wertung != e.texte("ist_richtig") ? "Hayır, hesaplama yanlış!'"
                                                                    : "Evet, hesaplama doğru!'";
            C = e.karte_wahr ? "'DOĞRU'" : "'YANLIŞ'";
        }
        break;
    }
    return "'" + Spiel::upperCase(e.but_wertung) + " olarak cevapladın ama " + e.antwort_text + " = " + e.zahl_name +
           " hesaplaması " + C + ".";
}
} // namespace

std::string erklaerung_tuerkisch(Spielende& e) { return e.zeit_aus ? nachZeit(e) : nachFehler(e); }

} // namespace vimo
