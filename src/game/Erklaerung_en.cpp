// English sentences of the game-over explanation. Text cards pick their sentence by keywords
// in the theme phrase, in a fixed order: the first keyword found wins.
#include "game/Erklaerung.h"

namespace vimo {

namespace {
// Negated category phrases: a theme phrase containing any of them is treated as a category
// statement. Each entry also contains one of the keywords that kategorie() looks up later, so that
// lookup always finds a word.
const char* const kNichtKategorien[] = {"NOT an insect", "NOT a mammal", "NOT a capital city", "NOT a bird",
                                        "NOT a tree",    "NOT a country", "NOT a fruit", "NOT a vegetable",
                                        "NOT a plant"};

// Returns true as soon as any entry of kNichtKategorien is found in the phrase. Only a yes or no
// comes back, so table order does not matter.
bool nichtKategorie(const Spielende& e) {
    for (const char* k : kNichtKategorien)
        if (e.hat(k)) return true;
    return false;
}

// Builds the time-out sentence. Pictures and calculations get one fixed frame each. Text cards go
// through an ordered keyword chain, where the first match chooses between a question form (QI, QH)
// and a statement form (S0, S1, S2).
std::string nachZeit(const Spielende& e) {
    // X quotes the verdict as TRUE or FALSE for statements. Y and Yc quote it as YES or NO for
    // questions, with and without the closing period.
    const std::string X = e.karte_wahr ? "'TRUE'" : "'FALSE'";
    const std::string Y = e.karte_wahr ? "'YES'." : "'NO'.";
    const std::string Yc = e.karte_wahr ? "'YES'" : "'NO'";
    const std::string karte = e.artikel_ist + e.antwort_text;
    switch (e.art) {
    case Kartenart::Bild:
        return "You should have responded " + X + " to the statement that the image (" + e.en_name + ") " +
               (e.verneint() ? "DOES NOT match" : "matches") + " the text '" + e.antwort_text + "'.";
    case Kartenart::Rechnung:
        return "You should have responded " + Yc + "\nto the statement that the calculation\n'" + e.antwort_text +
               " = " + e.zahl_name + "' is " + (e.verneint() ? "WRONG." : "CORRECT.");
    case Kartenart::Text: break;
    }
    const std::string frage = "The correct answer to the question,\n";
    const std::string QI = frage + "'Is " + karte + " " + e.beg + "?' is " + Y;
    const std::string QH = frage + "'Does " + karte + " have " + e.beg + "?' is " + Y;
    const std::string aussage = "You should have responded " + X + "\nto the statement that " + karte;
    // S0 puts the phrase right after the card with no verb, which suits phrases that carry their
    // own verb; S1 and S2 insert "is" and "has". Example with card "the whale", phrase "NOT a
    // bird" and a true card: S1 reads "You should have responded 'TRUE'\nto the statement that the
    // whale\n is NOT a bird."
    const std::string S0 = aussage + "\n" + e.beg + ".";
    const std::string S1 = aussage + "\n is " + e.beg + ".";
    const std::string S2 = aussage + "\n has " + e.beg + ".";

    // Only the exact phrase "sweet" gets the taste question, and it is tested before every
    // keyword.
    if (e.beg == "sweet") return frage + "'Does " + karte + " taste " + e.beg + "?' is " + Y;
    if (e.hat("!")) return S0;
    // "IS NOT an animal" is caught here as a plain statement, before the category and quality
    // tests further down.
    if (e.hatEines({"Halloween", "on land", "underwater", "IS NOT an animal", "Xmas", "sport", "human body"}))
        return S0;
    if (nichtKategorie(e)) return S1;
    // With "NO" in the phrase, the wings and feathers themes read as a "has" statement. Otherwise
    // they read as a "Does … have" question.
    if (e.hatEines({"wings", "feathers"})) return e.hat("NO") ? S2 : QH;
    if (e.hat("wheels")) return S2;
    if (e.hat("four legs")) return QH;
    if (e.hat("bowl game")) return aussage + "\n is a " + e.beg + ".";
    // These qualities split the same way: with "NO" they get statement S1, otherwise the "Is … ?"
    // question. Any phrase matched by no test also ends in QI.
    if (e.hatEines({"fluffy", "round", "river"})) return e.hat("NO") ? S1 : QI;
    return QI;
}

// A keyword group that quotes the player's answer as a statement of its own.
struct Gruppe {
    // Exact key that gruppe() compares against.
    const char* wort;
    // Joiner placed between the card and the theme phrase in the quoted statement.
    const char* J;
    // Ending of the quoted answer when it affirms the claim. It closes the quote that RS opens
    // with "'NO, " or "'Yes, ".
    const char* positiv;
    // Ending of the quoted answer when it denies the claim.
    const char* negativ;
    // Words that follow the aber_doch or aber_nicht text in the closing "But …" line.
    const char* ende;
};
// Lookup is by exact key, so the order of rows does not change which row is found, except for the
// fallback to the first row.
const Gruppe kGruppen[] = {
    {"ball or bowl game", " is a ", " IS a ball or bowl game'", " IS NOT a ball or bowl game'", " a ball or bowl game!"},
    {"Xmas", " ", " IS Xmas related'", " IS NOT Xmas related'", " Xmas related!"},
    {"sport", " ", " IS a sport'", " IS NOT a sport'", " a sport!"},
    {"human", " ", " IS part of the human body'", " IS NOT part of the human body'", " part of the human body!"},
    {"water", " ", " lives underwater'", " DOES NOT live underwater'", " living underwater!"},
    {"land", " ", " lives on land'", " DOES NOT live on land'", " living on land!"},
    {"Halloween", " ", " IS Halloween related'", " IS NOT Halloween related'", " Halloween related!"},
};
// Searches the table linearly for the exact keyword and falls back to the first row for an unknown
// one. Every call in text() passes a keyword that is in the table.
const Gruppe& gruppe(const char* wort) {
    for (const Gruppe& g : kGruppen)
        if (std::string(g.wort) == wort) return g;
    return kGruppen[0];
}

// Builds the sentence after a wrong verdict. It holds a reference to e and may overwrite
// e.ergebniss and e.but_wertung before quoting them, so e must outlive the object and the caller
// sees those writes.
class NachFehler {
public:
    // karte is built once from the article and the answer text, so later writes to e do not change
    // it.
    explicit NachFehler(Spielende& e) : e(e), karte(e.artikel_ist + e.antwort_text) {}

    std::string text() {
        // Picture and calculation cards leave at once, split only by negation, and never reach the
        // keyword chain.
        if (e.art != Kartenart::Text) return e.verneint() ? verneintesBild() : bild();
        if (e.beg == "sweet") {
            e.ergebniss = e.ja_gesagt ? "DOES NOT taste sweet!" : "tastes sweet!";
            return AT();
        }
        // Order decides for phrases with several keywords. "ball or bowl game" comes before "four
        // legs", the qualities, the categories and the group loop, while "Halloween" is tested
        // only after wheels and wings.
        if (e.hat("ball or bowl game")) return RS(gruppe("ball or bowl game"));
        if (e.hat("four legs")) {
            e.ergebniss = e.ja_gesagt ? "DOES NOT have four legs!" : "has four legs!";
            return AH();
        }
        // "an animal" here sends "IS NOT an animal" into qualitaet(), whereas the time-out chain
        // treats that phrase as a plain S0 statement.
        if (e.hatEines({"fluffy", "round", "a river", "an animal"})) return qualitaet();
        if (nichtKategorie(e)) return kategorie();
        // Loop order decides among the groups. For example, a phrase containing both "sport" and
        // "land" gets the sport group.
        for (const char* w : {"Xmas", "sport", "human", "water", "land"})
            if (e.hat(w)) return RS(gruppe(w));
        if (e.hat("wheels")) return raeder();
        if (e.hatEines({"wings", "feathers"})) return fluegel();
        if (e.hat("Halloween")) return RS(gruppe("Halloween"));
        // Fallback is the "Is … ?" question, quoting e.ergebniss as the caller left it.
        return AI();
    }

private:
    Spielende& e;
    const std::string karte;

    // Contradicts the verdict: a yes means the statement was false, a no means it was true.
    std::string S() const {
        return e.ja_gesagt ? "... the statement, however, was false!" : "... the statement, however, was true!";
    }
    // Calculation frame. C is the true state of the calculation, and but_wertung holds the wording
    // that the caller rewrote just before.
    std::string rechnung(const std::string& C) const {
        return "You answered\n" + e.but_wertung + "\n\nBut the calculation '" + e.antwort_text + " = " + e.zahl_name +
               "' is " + C + ".";
    }
    // but_wertung already holds the theme's own words for the verdict.
    std::string verneintesBild() {
        if (e.art == Kartenart::Bild)
            return "You responded to the statement that the image (" + e.en_name + ") DOES NOT match the text '" +
                   e.antwort_text + "' with " + e.but_wertung + ".\n\n" + S();
        // Re-words the verdict: a but_wertung other than the "passt_nicht" text reads as "No,
        // correct", an equal one as "Yes, wrong". The closing word follows karte_wahr, because a
        // true negated card means the calculation is wrong.
        e.but_wertung = e.but_wertung != e.texte("passt_nicht") ? "'No, the calculation is correct!'"
                                                                : "'Yes, the calculation is wrong!'";
        return rechnung(e.karte_wahr ? "'WRONG'" : "'CORRECT'");
    }
    std::string bild() {
        if (e.art == Kartenart::Bild)
            return "You responded to the statement that the image (" + e.en_name + ") matches the text '" +
                   e.antwort_text + "' with " + (e.ja_gesagt ? "'CORRECT'" : "'FALSE'") + ".\n\n" + S();
        // Same re-wording for a plain calculation: a match with the "ist_richtig" text reads as
        // "Yes, correct", anything else as "No, wrong".
        e.but_wertung = e.but_wertung != e.texte("ist_richtig") ? "'No, the calculation is wrong!'"
                                                                : "'Yes, the calculation is correct!'";
        return rechnung(e.karte_wahr ? "'CORRECT'" : "'WRONG'");
    }

    // Opening shared by AT, AH and AI, which quote but_wertung unchanged.
    std::string gefragt(const std::string& verb) const {
        return "You answered " + e.but_wertung + " to the question,\n'" + verb + " " + karte;
    }
    // AT and AH depend on e.ergebniss having just been set by text() or fluegel().
    std::string AT() const { return gefragt("Does") + " taste " + e.beg + "?'\n\nBut " + karte + " " + e.ergebniss; }
    std::string AH() const { return gefragt("Does") + " have " + e.beg + "?'\n\nBut " + karte + " " + e.ergebniss; }
    // The closing line is the card, then ergebniss, then the theme phrase again with "!".
    std::string AI() const {
        return gefragt("Is") + " " + e.beg + "?'\n\nBut " + karte + " " + e.ergebniss + " " + e.beg + "!";
    }
    // Statement frame. The card, J and the phrase form the claim, K separates the claim from the
    // quoted answer V, and M completes the "But <card>" line.
    std::string RS(const std::string& J, const std::string& V, const std::string& M,
                   const std::string& K = " with\n") const {
        return "You responded to the statement that\n" + karte + J + e.beg + K + V + ".\n\nBut " + karte + M;
    }
    // Negation in the phrase flips which group ending is quoted. Example with the sport group,
    // phrase "IS NOT a sport" and a true card: V is "'NO, <card> IS a sport'" and the close is
    // "But <card> <aber_nicht text> a sport!".
    std::string RS(const Gruppe& g) const {
        const bool nicht = e.hat("NOT");
        std::string V, U;
        if (e.karte_wahr) {
            V = "'NO, " + karte + (nicht ? g.positiv : g.negativ);
            U = e.texte(nicht ? "aber_nicht" : "aber_doch");
        } else {
            V = "'Yes, " + karte + (nicht ? g.negativ : g.positiv);
            U = e.texte(nicht ? "aber_doch" : "aber_nicht");
        }
        // Only the human group with a negated phrase keeps the quoted answer on the same line,
        // using " with " instead of " with\n".
        const bool menschNicht = std::string(g.wort) == "human" && nicht;
        return RS(g.J, V, " " + U + g.ende, menschNicht ? " with " : " with\n");
    }
    // The answer quoted as "IS word" or "IS NOT word", the truth as "aber_nicht"/"aber_doch".
    std::string istOderNicht(const std::string& wort) const {
        // A true card quotes "'NO, … IS word'" and closes with aber_nicht. A false card quotes
        // "'Yes, … IS NOT word'" and closes with aber_doch.
        if (e.karte_wahr) return RS(" is ", "'NO, " + karte + " IS " + wort + "'", " " + e.texte("aber_nicht") + " " + wort + "!");
        return RS(" is ", "'Yes, " + karte + " IS NOT " + wort + "'", " " + e.texte("aber_doch") + " " + wort + "!");
    }
    std::string qualitaet() const {
        // Without "NOT" the phrase is asked as a question through AI. With it, the first of
        // fluffy, round and a river found names the word, and "an animal" is the fallback.
        if (!e.hat("NOT")) return AI();
        return istOderNicht(e.hat("fluffy") ? "fluffy" : e.hat("round") ? "round" : e.hat("a river") ? "a river" : "an animal");
    }
    std::string kategorie() const {
        // The last category named wins.
        static const std::pair<const char*, const char*> kWoerter[] = {
            {"plant", "a plant"}, {"fruit", "a fruit"}, {"vegetable", "a vegetable"},
            {"country", "a country"}, {"tree", "a tree"}, {"bird", "a bird"},
            {"capital city", "a capital city"}, {"mammal", "a mammal"}, {"insect", "an insect"}};
        // G ends up empty only if no keyword matches. That cannot happen when the call comes from
        // text(), because every kNichtKategorien entry contains one of these keywords.
        std::string G;
        for (const auto& [stichwort, wort] : kWoerter)
            if (e.hat(stichwort)) G = wort;
        return istOderNicht(G);
    }
    std::string raeder() const {
        // "NO" flips both the quoted answer and the closing verb. Example with a true card and
        // "NO" in the phrase: V is "'NO, <card> has wheels'" and the close is "But <card> DOES NOT
        // have wheels!".
        const bool no = e.hat("NO");
        std::string V, U;
        if (e.karte_wahr) {
            V = "'NO, " + karte + (no ? " has wheels'" : " DOES NOT have wheels'");
            U = no ? "DOES NOT have" : "HAS";
        } else {
            V = "'Yes, " + karte + (no ? " DOES NOT have wheels'" : " has wheels'");
            U = no ? "HAS" : "DOES NOT have";
        }
        return RS(" has ", V, " " + U + " wheels!");
    }
    std::string fluegel() {
        // When the phrase names both, "feathers" wins.
        const std::string P = e.hat("feathers") ? "feathers" : "wings";
        // ergebniss is set before the branch, but only the AH path quotes it; the statement forms
        // write their own closing.
        e.ergebniss = e.ja_gesagt ? "DOES NOT have " + P + "!" : "has " + P + "!";
        if (!e.hat("NO")) return AH();
        if (e.karte_wahr) return RS(" has ", "'NO, " + karte + " has " + P + "'", " DOESN'T have " + P + "!");
        return RS(" has ", "'Yes, " + karte + " DOES NOT have " + P + "'", " DOES have " + P + "!");
    }
};
} // namespace

// The time-out path only reads e. The wrong-verdict path builds a temporary NachFehler that may
// write into e.
std::string erklaerung_englisch(Spielende& e) { return e.zeit_aus ? nachZeit(e) : NachFehler(e).text(); }

} // namespace vimo
