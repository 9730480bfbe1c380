#include "game/Erklaerung.h"

namespace vimo {

Erklaerung erklaerungFuer(int sprache) {
    // Tested in this order; at most one applies.
    switch (sprache) {
    case 2: return &erklaerung_deutsch;
    case 1: return &erklaerung_englisch;
    case 3: return &erklaerung_russisch;
    case 4: return &erklaerung_tuerkisch;
    default: return nullptr;
    }
}

int erklaerungsFrame(int sprache, bool zeit_aus) { return 2 * sprache - 1 + (zeit_aus ? 1 : 0); }

std::string erklaere(Erklaerung section, Spielende& e) {
    // On a negated picture or calculation theme every language first quotes the verdict in
    // the theme's own words.
    if (!e.zeit_aus && e.art != Kartenart::Text && e.verneint())
        e.but_wertung = e.texte(e.ja_gesagt ? "passt_nicht" : "stimmt_doch");
    return section ? section(e) : "";
}

} // namespace vimo
