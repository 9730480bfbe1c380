#include "game/Erklaerung.h"

#include "shell/Sprache.h"

namespace vimo {

Erklaerung erklaerungFuer(double sprache_nr) {
    if (!Sprache::hasExplanation(sprache_nr)) return nullptr;
    switch (Sprache::whole(sprache_nr)) {
    case Sprache::GERMAN: return &erklaerung_deutsch;
    case Sprache::ENGLISH: return &erklaerung_englisch;
    case Sprache::RUSSIAN: return &erklaerung_russisch;
    case Sprache::TURKISH: return &erklaerung_tuerkisch;
    default: return nullptr;
    }
}

std::string erklaere(Erklaerung section, Spielende& e) {
    // On a negated picture or calculation theme every language first quotes the verdict in
    // the theme's own words.
    if (!e.zeit_aus && e.art != Kartenart::Text && e.verneint())
        e.but_wertung = e.texte(e.ja_gesagt ? "passt_nicht" : "stimmt_doch");
    return section ? section(e) : "";
}

} // namespace vimo
