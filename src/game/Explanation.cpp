#include "game/Explanation.h"

#include "shell/Sprache.h"

namespace vimo {

Explanation explanationFor(double sprache_nr) {
    if (!Sprache::hasExplanation(sprache_nr)) return nullptr;
    switch (Sprache::whole(sprache_nr)) {
    case Sprache::GERMAN: return &explainGerman;
    case Sprache::ENGLISH: return &explainEnglish;
    case Sprache::RUSSIAN: return &explainRussian;
    case Sprache::TURKISH: return &explainTurkish;
    default: return nullptr;
    }
}

std::string explain(Explanation section, GameOver& e) {
    // On a negated picture or calculation theme every language first quotes the verdict in
    // the theme's own words.
    if (!e.timedOut && e.kind != CardKind::Text && e.negated())
        e.but_wertung = e.text(e.saidYes ? "passt_nicht" : "stimmt_doch");
    return section ? section(e) : "";
}

} // namespace vimo
