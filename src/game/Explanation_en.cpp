// English sentences of the game-over explanation. Text cards pick their sentence by keywords
// in the theme phrase, in a fixed order: the first keyword found wins.
#include "game/Explanation.h"

namespace vimo {

namespace {
// Negated category phrases. Each entry contains one of the keywords that category() looks up, so a
// phrase caught here always yields a category word.
const char* const kNotCategories[] = {"NOT an insect", "NOT a mammal", "NOT a capital city", "NOT a bird",
                                     "NOT a tree",    "NOT a country", "NOT a fruit", "NOT a vegetable",
                                     "NOT a plant"};

// has() is a case-sensitive substring test on beg, so any entry appearing anywhere in the phrase
// counts.
bool notCategory(const GameOver& e) {
    for (const char* k : kNotCategories)
        if (e.has(k)) return true;
    return false;
}

// Builds the time-out sentence. Pictures and calculations get fixed frames. Text cards go through
// an ordered keyword chain where the first match picks a question form (QI, QH) or a statement
// form (S0, S1, S2).
std::string afterTimeOut(const GameOver& e) {
    // X quotes TRUE or FALSE for statements. Y and Yc quote YES or NO for questions, with and
    // without the period.
    const std::string X = e.cardTrue ? "'TRUE'" : "'FALSE'";
    const std::string Y = e.cardTrue ? "'YES'." : "'NO'.";
    const std::string Yc = e.cardTrue ? "'YES'" : "'NO'";
    const std::string card = e.artikel_ist + e.antwort_text;
    switch (e.kind) {
    case CardKind::Picture:
        return "You should have responded " + X + " to the statement that the image (" + e.en_name + ") " +
               (e.negated() ? "DOES NOT match" : "matches") + " the text '" + e.antwort_text + "'.";
    case CardKind::Calculation:
        return "You should have responded " + Yc + "\nto the statement that the calculation\n'" + e.antwort_text +
               " = " + e.zahl_name + "' is " + (e.negated() ? "WRONG." : "CORRECT.");
    case CardKind::Text: break;
    }
    const std::string question = "The correct answer to the question,\n";
    const std::string QI = question + "'Is " + card + " " + e.beg + "?' is " + Y;
    const std::string QH = question + "'Does " + card + " have " + e.beg + "?' is " + Y;
    const std::string statement = "You should have responded " + X + "\nto the statement that " + card;
    // S0 appends the phrase with no verb, for phrases that carry their own; S1 and S2 insert "is"
    // and "has". Example with card "the whale", phrase "NOT a bird" and a true card: S1 reads "You
    // should have responded 'TRUE'\nto the statement that the whale\n is NOT a bird."
    const std::string S0 = statement + "\n" + e.beg + ".";
    const std::string S1 = statement + "\n is " + e.beg + ".";
    const std::string S2 = statement + "\n has " + e.beg + ".";

    // Only the exact phrase "sweet" gets the taste question, and it is tested before every
    // keyword.
    if (e.beg == "sweet") return question + "'Does " + card + " taste " + e.beg + "?' is " + Y;
    // The '!' test looks in beg, unlike the German sentences, which look in fragen_txt.
    if (e.has("!")) return S0;
    if (e.hasOne({"Halloween", "on land", "underwater", "IS NOT an animal", "Xmas", "sport", "human body"}))
        return S0;
    if (notCategory(e)) return S1;
    // has("NO") is a substring test, so a phrase containing "NOT" also takes the S2 statement.
    // Otherwise the phrase becomes a "Does … have" question.
    if (e.hasOne({"wings", "feathers"})) return e.has("NO") ? S2 : QH;
    if (e.has("wheels")) return S2;
    if (e.has("four legs")) return QH;
    if (e.has("bowl game")) return statement + "\n is a " + e.beg + ".";
    // Same split for these qualities: "NO" or "NOT" gives S1, otherwise the "Is … ?" question. Any
    // phrase matched by no test also ends in QI.
    if (e.hasOne({"fluffy", "round", "river"})) return e.has("NO") ? S1 : QI;
    return QI;
}

// A keyword group that quotes the player's answer as a statement of its own.
struct Group {
    // Exact key that group() compares against.
    const char* keyword;
    // Joiner placed between the card and the theme phrase in the quoted statement.
    const char* J;
    // Ending of the quoted answer when it affirms the claim. It closes the quote that RS opens.
    const char* positive;
    // Ending of the quoted answer when it denies the claim.
    const char* negative;
    // Words that follow the aber_doch or aber_nicht text in the closing line.
    const char* ending;
};
const Group kGroups[] = {
    {"ball or bowl game", " is a ", " IS a ball or bowl game'", " IS NOT a ball or bowl game'", " a ball or bowl game!"},
    {"Xmas", " ", " IS Xmas related'", " IS NOT Xmas related'", " Xmas related!"},
    {"sport", " ", " IS a sport'", " IS NOT a sport'", " a sport!"},
    {"human", " ", " IS part of the human body'", " IS NOT part of the human body'", " part of the human body!"},
    {"water", " ", " lives underwater'", " DOES NOT live underwater'", " living underwater!"},
    {"land", " ", " lives on land'", " DOES NOT live on land'", " living on land!"},
    {"Halloween", " ", " IS Halloween related'", " IS NOT Halloween related'", " Halloween related!"},
};
// Searches the table linearly for the exact keyword and falls back to the first row otherwise.
// Every call in text() passes a keyword that is in the table.
const Group& group(const char* keyword) {
    for (const Group& g : kGroups)
        if (std::string(g.keyword) == keyword) return g;
    return kGroups[0];
}

// Builds the sentence after a wrong verdict. It holds a reference to e and may overwrite
// e.ergebniss and e.but_wertung before quoting them, so the caller sees those writes and e must
// outlive the object.
class AfterWrongVerdict {
public:
    // card is fixed at construction; later writes to e do not change it.
    explicit AfterWrongVerdict(GameOver& e) : e(e), card(e.artikel_ist + e.antwort_text) {}

    std::string text() {
        // Picture and calculation cards split only on negated(), meaning beg equals "NICHT ", and
        // skip the keyword chain.
        if (e.kind != CardKind::Text) return e.negated() ? negatedPictureCard() : pictureCard();
        if (e.beg == "sweet") {
            e.ergebniss = e.saidYes ? "DOES NOT taste sweet!" : "tastes sweet!";
            return AT();
        }
        // Order decides for phrases with several keywords. "ball or bowl game" is tested first,
        // and "Halloween" only after wheels and wings.
        if (e.has("ball or bowl game")) return RS(group("ball or bowl game"));
        if (e.has("four legs")) {
            e.ergebniss = e.saidYes ? "DOES NOT have four legs!" : "has four legs!";
            return AH();
        }
        // Matching "an animal" sends "IS NOT an animal" into quality(), whereas the time-out chain
        // treats it as a plain statement.
        if (e.hasOne({"fluffy", "round", "a river", "an animal"})) return quality();
        if (notCategory(e)) return category();
        // Loop order decides among the groups: a phrase with both "sport" and "land" gets the
        // sport group.
        for (const char* w : {"Xmas", "sport", "human", "water", "land"})
            if (e.has(w)) return RS(group(w));
        if (e.has("wheels")) return wheels();
        if (e.hasOne({"wings", "feathers"})) return wings();
        if (e.has("Halloween")) return RS(group("Halloween"));
        // Fallback is the "Is … ?" question, quoting e.ergebniss as the caller left it.
        return AI();
    }

private:
    GameOver& e;
    const std::string card;

    // Contradicts the verdict: a yes means the statement was false.
    std::string S() const {
        return e.saidYes ? "... the statement, however, was false!" : "... the statement, however, was true!";
    }
    // C is the true state of the calculation; but_wertung was rewritten just before the call.
    std::string calculation(const std::string& C) const {
        return "You answered\n" + e.but_wertung + "\n\nBut the calculation '" + e.antwort_text + " = " + e.zahl_name +
               "' is " + C + ".";
    }
    // but_wertung already holds the theme's own words for the verdict.
    std::string negatedPictureCard() {
        if (e.kind == CardKind::Picture)
            return "You responded to the statement that the image (" + e.en_name + ") DOES NOT match the text '" +
                   e.antwort_text + "' with " + e.but_wertung + ".\n\n" + S();
        // Through explain(), but_wertung is the "passt_nicht" text after a yes and the
        // "stimmt_doch" text after a no. As long as the two texts differ, a yes becomes "Yes, the
        // calculation is wrong!". The closing word follows cardTrue.
        e.but_wertung = e.but_wertung != e.text("passt_nicht") ? "'No, the calculation is correct!'"
                                                               : "'Yes, the calculation is wrong!'";
        return calculation(e.cardTrue ? "'WRONG'" : "'CORRECT'");
    }
    std::string pictureCard() {
        if (e.kind == CardKind::Picture)
            return "You responded to the statement that the image (" + e.en_name + ") matches the text '" +
                   e.antwort_text + "' with " + (e.saidYes ? "'CORRECT'" : "'FALSE'") + ".\n\n" + S();
        // but_wertung is not preset for plain calculations. A match with the "ist_richtig" text
        // reads as "Yes, correct", anything else as "No, wrong".
        e.but_wertung = e.but_wertung != e.text("ist_richtig") ? "'No, the calculation is wrong!'"
                                                               : "'Yes, the calculation is correct!'";
        return calculation(e.cardTrue ? "'CORRECT'" : "'WRONG'");
    }

    // Opening shared by AT, AH and AI, which quote but_wertung unchanged.
    std::string asked(const std::string& verb) const {
        return "You answered " + e.but_wertung + " to the question,\n'" + verb + " " + card;
    }
    // AT and AH depend on e.ergebniss having just been set by text() or wings().
    std::string AT() const { return asked("Does") + " taste " + e.beg + "?'\n\nBut " + card + " " + e.ergebniss; }
    std::string AH() const { return asked("Does") + " have " + e.beg + "?'\n\nBut " + card + " " + e.ergebniss; }
    // Closes with the card, then ergebniss, then the phrase again with "!".
    std::string AI() const {
        return asked("Is") + " " + e.beg + "?'\n\nBut " + card + " " + e.ergebniss + " " + e.beg + "!";
    }
    // Statement frame. The card, J and the phrase form the claim, K separates it from the quoted
    // answer V, and M completes the "But <card>" line.
    std::string RS(const std::string& J, const std::string& V, const std::string& M,
                   const std::string& K = " with\n") const {
        return "You responded to the statement that\n" + card + J + e.beg + K + V + ".\n\nBut " + card + M;
    }
    // has("NOT") flips which group ending is quoted. Example with the sport group, phrase "IS NOT
    // a sport" and a true card: V is "'NO, <card> IS a sport'" and the close is "But <card>
    // <aber_nicht text> a sport!".
    std::string RS(const Group& g) const {
        const bool hasNot = e.has("NOT");
        std::string V, U;
        if (e.cardTrue) {
            V = "'NO, " + card + (hasNot ? g.positive : g.negative);
            U = e.text(hasNot ? "aber_nicht" : "aber_doch");
        } else {
            V = "'Yes, " + card + (hasNot ? g.negative : g.positive);
            U = e.text(hasNot ? "aber_doch" : "aber_nicht");
        }
        // Only the human group with "NOT" keeps the answer on the same line.
        const bool humanWithNot = std::string(g.keyword) == "human" && hasNot;
        return RS(g.J, V, " " + U + g.ending, humanWithNot ? " with " : " with\n");
    }
    // The answer quoted as "IS word" or "IS NOT word", the truth as "aber_nicht"/"aber_doch".
    std::string isOrIsNot(const std::string& word) const {
        // A true card quotes "'NO, … IS word'" and closes with aber_nicht. A false card quotes
        // "'Yes, … IS NOT word'" and closes with aber_doch.
        if (e.cardTrue) return RS(" is ", "'NO, " + card + " IS " + word + "'", " " + e.text("aber_nicht") + " " + word + "!");
        return RS(" is ", "'Yes, " + card + " IS NOT " + word + "'", " " + e.text("aber_doch") + " " + word + "!");
    }
    std::string quality() const {
        // Without "NOT" the phrase is asked through AI. With it, the first of fluffy, round and a
        // river found names the word, and "an animal" is the fallback.
        if (!e.has("NOT")) return AI();
        return isOrIsNot(e.has("fluffy") ? "fluffy" : e.has("round") ? "round" : e.has("a river") ? "a river" : "an animal");
    }
    std::string category() const {
        // The last category named wins.
        static const std::pair<const char*, const char*> kCategoryWords[] = {
            {"plant", "a plant"}, {"fruit", "a fruit"}, {"vegetable", "a vegetable"},
            {"country", "a country"}, {"tree", "a tree"}, {"bird", "a bird"},
            {"capital city", "a capital city"}, {"mammal", "a mammal"}, {"insect", "an insect"}};
        // G stays empty only if no keyword matches. That cannot happen when the call comes from
        // text(), since every kNotCategories entry contains one of these keywords.
        std::string G;
        for (const auto& [keyword, word] : kCategoryWords)
            if (e.has(keyword)) G = word;
        return isOrIsNot(G);
    }
    std::string wheels() const {
        // A substring test, so "NOT" also sets no. Example with a true card and no set: V is "'NO,
        // <card> has wheels'" and the close is "But <card> DOES NOT have wheels!".
        const bool no = e.has("NO");
        std::string V, U;
        if (e.cardTrue) {
            V = "'NO, " + card + (no ? " has wheels'" : " DOES NOT have wheels'");
            U = no ? "DOES NOT have" : "HAS";
        } else {
            V = "'Yes, " + card + (no ? " DOES NOT have wheels'" : " has wheels'");
            U = no ? "HAS" : "DOES NOT have";
        }
        return RS(" has ", V, " " + U + " wheels!");
    }
    std::string wings() {
        // When the phrase names both, "feathers" wins.
        const std::string P = e.has("feathers") ? "feathers" : "wings";
        // ergebniss is set before the branch, but only the AH path quotes it.
        e.ergebniss = e.saidYes ? "DOES NOT have " + P + "!" : "has " + P + "!";
        if (!e.has("NO")) return AH();
        if (e.cardTrue) return RS(" has ", "'NO, " + card + " has " + P + "'", " DOESN'T have " + P + "!");
        return RS(" has ", "'Yes, " + card + " DOES NOT have " + P + "'", " DOES have " + P + "!");
    }
};
} // namespace

// The time-out path only reads e. The wrong-verdict path builds a temporary AfterWrongVerdict that
// may write into e.
std::string explainEnglish(GameOver& e) { return e.timedOut ? afterTimeOut(e) : AfterWrongVerdict(e).text(); }

} // namespace vimo
