/*
 * Checks a question catalogue for content the quiz cannot play as meant, and returns one log line
 * per finding. run sorts the root's children into theme elements, grouped by number, and counts of
 * texte ids. It then reads the theme counts that decide how many themes a game draws, checks each
 * drawn theme's question and cards, and checks the interface texts. say both traces and keeps
 * every line. textKeysSeen_ must be filled by run's first loop before count reads it, and
 * cardCounts_ is filled by theme and summed up at the end of run.
 */
#include "shell/CatalogueCheck.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <map>
#include <set>

#include "platform/Log.h"
#include "platform/amf/Value.h"
#include "shell/TextXML.h"

namespace vimo {

namespace {

// Five cards of every theme are asked.
constexpr size_t kCardsAsked = 5;

// Interface texts the quiz shows. Each one that no texte element names gets its own missing line.
const char* const kInterfaceTexts[] = {"ist_richtig", "ist_falsch", "aber_nicht",
                                       "aber_doch",   "stimmt_doch", "passt_nicht"};

// "thema_3" gives 3; names with other characters or a leading zero are no theme the quiz asks.
std::optional<int> themeNumber(const std::string& name) {
    static const std::string prefix = "thema_";
    // At least one character must follow the prefix, so "thema_" alone is no theme.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    int v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    // "thema_-3" parses to -3 and fails v < 1. "thema_03" fails the leading-zero test. "thema_3a"
    // stops early and fails end != last. A number too large for int fails on ec.
    if (ec != std::errc() || end != last || v < 1 || *first == '0') return std::nullopt;
    return v;
}

// "thema_3, thema_7 to thema_9" for the numbers given in rising order.
std::string themeRanges(const std::vector<int>& numbers) {
    std::string out;
    // i jumps past each run of consecutive numbers found by the inner loop. For {3, 7, 8, 9}: i=0
    // gives "thema_3", then i=1 runs to j=3 and gives "thema_7 to thema_9".
    for (size_t i = 0; i < numbers.size();) {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += "thema_" + std::to_string(numbers[i]);
        // A run of exactly two is listed as a pair, not a range: {4, 5} gives "thema_4, thema_5".
        if (j > i) out += (j == i + 1 ? ", thema_" : " to thema_") + std::to_string(numbers[j]);
        i = j + 1;
    }
    return out;
}

// {2, 4} gives "2, 4"; an empty list gives an empty string.
std::string joinedNumbers(const std::vector<int>& numbers) {
    std::string out;
    for (int n : numbers) out += (out.empty() ? "" : ", ") + std::to_string(n);
    return out;
}

// One pass over one document. lines_ grows with every say, so an instance is run once.
class Check {
public:
    Check(const XmlDocument& doc, const TextXML& textXML, std::string file)
        : doc_(doc), textXML_(textXML), file_(std::move(file)) {}

    std::vector<std::string> run(bool brainCount);

private:
    // An empty where leaves out the location, giving "Catalogue f.xml: ..." instead of "Catalogue
    // f.xml thema_2: ...".
    void say(const std::string& where, const std::string& what) {
        std::string line = "Catalogue " + file_ + (where.empty() ? "" : " " + where) + ": " + what;
        trace(line);
        lines_.push_back(std::move(line));
    }
    // The highest theme number this count lets a game draw (0 when it gives no theme).
    int count(const std::string& key, int limit);
    void theme(int number, const std::vector<XmlNode>& elements);

    const XmlDocument& doc_;
    const TextXML& textXML_;
    std::string file_;
    std::vector<std::string> lines_;
    // Maps each texte id to how many texte elements carry it. count and run's interface-text loop
    // read it with operator[], which adds absent keys as 0.
    std::map<std::string, int> textKeysSeen_;
    // The map is ordered by card count, so the final summary lists counts from fewest to most.
    std::map<size_t, std::vector<int>> cardCounts_;  // cards per theme -> the themes with that many
};

// The result lies in 0..limit. Every case that yields 0 or limit says why.
int Check::count(const std::string& key, int limit) {
    // A key that no texte element carried counts as missing.
    if (textKeysSeen_[key] == 0) {
        say("", "texte '" + key + "' is missing: the quiz has no themes");
        return 0;
    }
    const std::string text = textXML_.getDaten("texte", key);
    std::optional<int> n = catalogueCount(text);
    if (!n) {
        say("", "texte '" + key + "' is '" + text + "', not a whole number: the quiz has no themes");
        return 0;
    }
    if (*n < 1) {
        say("", "texte '" + key + "' is " + std::to_string(*n) + ": the quiz has no themes");
        return 0;
    }
    // With a text of "500" and a limit of 120, a game draws from themes 1 to 120, and 120 is
    // returned.
    if (*n > limit) {
        say("", "texte '" + key + "' is " + std::to_string(*n) + ", more themes than the catalogue's " +
                    std::to_string(limit) + " elements can hold: a game draws from themes 1 to " +
                    std::to_string(limit) + " only");
        return limit;
    }
    return *n;
}

// All elements with the same theme number are checked as one theme.
void Check::theme(int number, const std::vector<XmlNode>& elements) {
    const std::string where = "thema_" + std::to_string(number);
    if (elements.size() > 1)
        say(where, "occurs " + std::to_string(elements.size()) + " times: its questions and cards are read as one");
    std::string frage;
    // The frage attributes of duplicate elements are joined. The question counts as absent only if
    // all of them are empty or missing.
    for (const XmlNode& e : elements) frage += e.attribute("frage").value_or("");
    if (frage.empty()) say(where, "has no question (frage): it shows an empty one");

    std::vector<XmlNode> cards;
    // Cards are gathered from every duplicate element in document order, so ids are checked across
    // all of them.
    for (const XmlNode& e : elements)
        for (XmlNode& p : e.children("propos")) cards.push_back(std::move(p));
    if (cards.empty()) {
        say(where, "has no cards (propos): it shows empty cards, on which every verdict is wrong");
        return;
    }
    // Themes with no cards are left out of cardCounts_ and so take no part in the differing-counts
    // summary.
    cardCounts_[cards.size()].push_back(number);
    if (cards.size() < kCardsAsked)
        say(where, "has " + std::to_string(cards.size()) + " cards, but five are asked: empty cards come up");

    // Valid ids are the whole numbers 1 to the card count, compared as doubles. With 5 cards,
    // "2.5", "0" and "6" are all rejected.
    const double highest = static_cast<double>(cards.size());
    std::set<double> ids;
    // twice keeps a shared id to one line: the second card with id 2 reports it, and a third card
    // with id 2 finds 2 already in twice and stays silent.
    std::set<double> twice;
    for (size_t i = 0; i < cards.size(); ++i) {
        const XmlNode& card = cards[i];
        std::optional<std::string> id = card.attribute("id");
        std::string label = where + " card " + (id ? *id : "#" + std::to_string(i + 1) + " (no id)");
        if (!id) {
            say(label, "has no id: it is never asked");
        } else {
            double v = stringToNumber(*id);
            // A NaN fails every comparison, so an id that gives NaN lands here too.
            if (!(v >= 1 && v <= highest && v == std::floor(v)))
                say(label, "id '" + *id + "' is not one of 1 to " + std::to_string(cards.size()) + ": it is never asked");
            else if (!ids.insert(v).second && twice.insert(v).second)
                say(label, "id " + *id + " belongs to another card too: the two are read as one card");
        }
        if (card.attribute("text_name").value_or("").empty())
            say(label, "has no statement (text_name): it shows an empty card");
        std::optional<std::string> flag = card.attribute("flag");
        if (!flag)
            say(label, "has no flag: neither answer counts as right");
        else if (*flag != "true" && *flag != "false")
            say(label, "flag '" + *flag + "' is neither 'true' nor 'false': neither answer counts as right");
    }
    // These are the ids in 1..n that no card validly carries. Five cards with ids 1, 2, 2, 4, 5
    // give absent = {3}.
    std::vector<int> absent;
    for (size_t k = 1; k <= cards.size(); ++k)
        if (!ids.count(static_cast<double>(k))) absent.push_back(static_cast<int>(k));
    if (!absent.empty())
        say(where, "has no card with the id " + joinedNumbers(absent) + ": asking it shows an empty card");
}

// First pass: sort the children and count texte ids. Second pass: check the counts, the interface
// texts, each drawn theme, and finally the card counts across themes.
std::vector<std::string> Check::run(bool brainCount) {
    XmlNode root = doc_.root();
    std::vector<XmlNode> children = root.children();
    // A document with only a root element gets one line and no further checks.
    if (children.empty()) {
        say("", "holds nothing but its root element <" + root.name() + ">: no themes, no texts");
        return lines_;
    }
    std::map<int, std::vector<XmlNode>> themes;
    // Children that are neither texte nor a valid theme are ignored. The only exception is
    // zero-padded theme names, which are reported.
    for (XmlNode& c : children) {
        const std::string name = c.name();
        if (name == "texte") {
            if (std::optional<std::string> id = c.attribute("id")) ++textKeysSeen_[*id];
        } else if (std::optional<int> n = themeNumber(name)) {
            themes[*n].push_back(std::move(c));
        } else if (name.size() > 7 && name.rfind("thema_0", 0) == 0 &&
                   name.find_first_not_of("0123456789", 6) == std::string::npos) {
            say("", "<" + name + "> is never asked: themes are named without leading zeros (thema_1, thema_2, ...)");
        }
    }
    for (const auto& [key, seen] : textKeysSeen_)
        if (seen > 1)
            say("", "texte '" + key + "' occurs " + std::to_string(seen) + " times: the quiz reads their texts joined");

    // The limit is the total element count of the document, computed by themeListLimit.
    const int limit = themeListLimit(doc_);
    int playable = count("anzahl_fragen", limit);
    // With brainCount both keys are checked and reported. Themes are checked up to the larger
    // count, since a game may draw up to either.
    if (brainCount) playable = std::max(playable, count("anzahl_fragen_brain", limit));
    for (const char* key : kInterfaceTexts)
        if (textKeysSeen_[key] == 0) say("", std::string("texte '") + key + "' is missing: the quiz shows an empty text");

    std::vector<int> missing;
    // Only themes 1..playable are checked. Themes numbered above it are never inspected.
    for (int n = 1; n <= playable; ++n) {
        auto it = themes.find(n);
        if (it == themes.end()) missing.push_back(n);
        else theme(n, it->second);
    }
    if (!missing.empty())
        say("", themeRanges(missing) + (missing.size() == 1 ? " is" : " are") + " missing, though a game draws from themes 1 to " +
                    std::to_string(playable) + ": they show empty questions and cards");
    // Reported only when the checked themes carry more than one distinct card count.
    if (cardCounts_.size() > 1) {
        std::string counts;
        for (const auto& [cards, numbers] : cardCounts_)
            counts += (counts.empty() ? "" : ", ") + std::to_string(cards) + " in " + themeRanges(numbers);
        say("", "themes carry different card counts (" + counts +
                    "): a game asks every theme for as many cards as its first theme has");
    }
    return lines_;
}

} // namespace

// Blanks, tabs and line breaks around the number are trimmed: " 24\n" gives 24. An empty or
// all-blank text gives nullopt. "24x" and "+5" give nullopt, since from_chars accepts no '+'. "-3"
// gives -3, which count then rejects as below 1.
std::optional<int> catalogueCount(const std::string& text) {
    size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::nullopt;
    size_t b = text.find_last_not_of(" \t\r\n");
    int v = 0;
    auto [end, ec] = std::from_chars(text.data() + a, text.data() + b + 1, v);
    if (ec != std::errc() || end != text.data() + b + 1) return std::nullopt;
    return v;
}

// Depth-first count of every element, the root included. A document without a root gives 0. The
// result is clamped to INT_MAX.
int themeListLimit(const XmlDocument& catalogue) {
    size_t elements = 0;
    std::vector<XmlNode> open;
    if (XmlNode root = catalogue.root()) open.push_back(root);
    while (!open.empty()) {
        XmlNode n = std::move(open.back());
        open.pop_back();
        ++elements;
        for (XmlNode& c : n.children()) open.push_back(std::move(c));
    }
    return static_cast<int>(std::min<size_t>(elements, INT_MAX));
}

// A fresh Check per call, so lines never carry over between loads.
std::vector<std::string> checkCatalogue(const XmlDocument& catalogue, const TextXML& textXML, const std::string& file,
                                        bool brainCount) {
    return Check(catalogue, textXML, file).run(brainCount);
}

} // namespace vimo
