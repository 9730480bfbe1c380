/*
 * Checks a plain-text list of requirements against a loaded SymbolLibrary and returns one message
 * for each unmet requirement, each starting with its line number. checkRequirements strips '#'
 * comments, splits each line into whitespace-separated words and passes every non-empty line to a
 * Checker. The Checker dispatches on the first word: symbol, label, child or textfield. Frame sets
 * are lists of inclusive ranges, and normalised, subtract and intersect let child checks name
 * exactly which frames are missing or wrong. The Checker appends to the caller's vector by
 * reference, so that vector must outlive it.
 */
#include "platform/library/Requirements.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

namespace vimo {

namespace {

using Range = std::pair<int, int>;  // inclusive frames
using Ranges = std::vector<Range>;

// Accepts only a whole decimal integer; empty input, trailing characters such as "3x", or a value
// too large for int all give nullopt.
std::optional<int> parseInt(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Sorts the ranges, drops reversed ones and merges overlapping or adjacent ones. For example,
// {5,7},{1,3},{4,4} becomes {1,7}, because 4 <= 3+1 and 5 <= 4+1.
Ranges normalised(Ranges r) {
    std::sort(r.begin(), r.end());
    Ranges out;
    for (const Range& x : r) {
        if (x.first > x.second) continue;
        if (!out.empty() && x.first <= out.back().second + 1) out.back().second = std::max(out.back().second, x.second);
        else out.push_back(x);
    }
    return out;
}

// Frames of `a` not in `b`.
Ranges subtract(const Ranges& a, const Ranges& b) {
    // For each range of a, from is the first frame not yet accounted for as the sorted cover is
    // walked. Example: a={1,10} and b={3,4},{8,12} push {1,2}, set from=5, push {5,7}, then stop
    // because 12 >= 10, giving {1,2},{5,7}.
    Ranges cover = normalised(b), out;
    for (Range r : normalised(a)) {
        int from = r.first;
        for (const Range& c : cover) {
            if (c.second < from || c.first > r.second) continue;
            if (c.first > from) out.push_back({from, c.first - 1});
            // INT_MAX marks the range as fully covered, so the tail push after the loop is
            // skipped.
            if (c.second >= r.second) { from = INT_MAX; break; }
            from = c.second + 1;
        }
        if (from <= r.second) out.push_back({from, r.second});
    }
    return out;
}

// Removing from a everything outside b leaves exactly the frames in both, so subtract does all the
// work.
Ranges intersect(const Ranges& a, const Ranges& b) { return subtract(a, subtract(a, b)); }

std::string describe(const Ranges& r) {
    // Singular "frame" is used only for one single-frame range, giving "frame 3" but "frames 1-6,
    // 9".
    std::string s = r.size() == 1 && r[0].first == r[0].second ? "frame " : "frames ";
    for (size_t i = 0; i < r.size(); ++i) {
        if (i) s += ", ";
        s += std::to_string(r[i].first);
        if (r[i].second != r[i].first) s += "-" + std::to_string(r[i].second);
    }
    return s;
}

// "all", "3", "1-6" or a comma list of those.
std::optional<Ranges> parseFrames(std::string_view s, int total) {
    // total is not checked here, so the caller must clamp requested frames to the symbol's length.
    if (s == "all") return Ranges{{1, total}};
    Ranges out;
    while (!s.empty()) {
        size_t comma = s.find(',');
        std::string_view item = s.substr(0, comma);
        // A trailing comma just ends the loop, but an empty item in the middle, as in "1,,3",
        // fails to parse and rejects the whole list.
        s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
        size_t dash = item.find('-');
        auto a = parseInt(item.substr(0, dash));
        // Without a dash the item is one frame, so b mirrors a; "4-" fails because the empty text
        // after the dash does not parse.
        auto b = dash == std::string_view::npos ? a : parseInt(item.substr(dash + 1));
        if (!a || !b || *a < 1 || *a > *b) return std::nullopt;
        out.push_back({*a, *b});
    }
    if (out.empty()) return std::nullopt;
    return normalised(out);
}

const char* kindName(ChildDef::Kind k) {
    switch (k) {
    case ChildDef::Kind::Symbol: return "clip";
    case ChildDef::Kind::Shape: return "shape";
    case ChildDef::Kind::Text: return "text field";
    }
    return "?";
}

// line() sets line_ before each check so that fail() can prefix every message with the source
// line.
class Checker {
public:
    Checker(const SymbolLibrary& lib, std::vector<std::string>& unmet) : lib_(lib), unmet_(unmet) {}

    void line(int number, const std::vector<std::string>& words);

private:
    void fail(const std::string& text) { unmet_.push_back("line " + std::to_string(line_) + ": " + text); }
    const SymbolDef* symbol(const std::string& name);
    void checkSymbol(const std::vector<std::string>& w);
    void checkLabel(const std::vector<std::string>& w);
    void checkChild(const std::vector<std::string>& w, bool textfield);

    const SymbolLibrary& lib_;
    std::vector<std::string>& unmet_;
    int line_ = 0;
};

// Reports an unknown symbol and returns null, so each check stops without piling up further
// messages.
const SymbolDef* Checker::symbol(const std::string& name) {
    auto def = lib_.find(name);
    if (!def) fail("no symbol '" + name + "'");
    return def.get();
}

void Checker::line(int number, const std::vector<std::string>& w) {
    line_ = number;
    const std::string& verb = w[0];
    // Accepted shapes are: symbol NAME [frames OP N], label NAME LABEL [FRAME], child NAME FRAMES
    // INSTANCE [KIND [SYMBOL]], and textfield NAME FRAMES INSTANCE followed by properties.
    // Anything else is echoed back as unreadable.
    if (verb == "symbol" && (w.size() == 2 || w.size() == 3)) checkSymbol(w);
    else if (verb == "label" && (w.size() == 3 || w.size() == 4)) checkLabel(w);
    else if (verb == "child" && w.size() >= 4 && w.size() <= 6) checkChild(w, false);
    else if (verb == "textfield" && w.size() >= 4) checkChild(w, true);
    else {
        std::string all;
        for (const auto& s : w) all += (all.empty() ? "" : " ") + s;
        fail("cannot read '" + all + "'");
    }
}

void Checker::checkSymbol(const std::vector<std::string>& w) {
    const SymbolDef* def = symbol(w[1]);
    if (!def || w.size() < 3) return;
    const std::string& cond = w[2];
    for (const char* op : {">=", "<=", "="}) {
        std::string prefix = std::string("frames") + op;
        // A prefix with an unreadable number breaks out to the format message. For example,
        // "frames>=12" on a 10-frame symbol reports "has 10 frames, needs frames>=12".
        if (cond.rfind(prefix, 0) != 0) continue;
        auto n = parseInt(std::string_view(cond).substr(prefix.size()));
        if (!n) break;
        int t = def->totalFrames;
        bool ok = op[0] == '>' ? t >= *n : op[0] == '<' ? t <= *n : t == *n;
        if (!ok) fail("symbol '" + w[1] + "' has " + std::to_string(t) + " frames, needs " + cond);
        return;
    }
    fail("cannot read '" + cond + "' (frames>=N, frames=N or frames<=N)");
}

void Checker::checkLabel(const std::vector<std::string>& w) {
    const SymbolDef* def = symbol(w[1]);
    if (!def) return;
    std::optional<int> want;
    if (w.size() == 4) {
        want = parseInt(w[3]);
        if (!want) return fail("cannot read frame '" + w[3] + "'");
    }
    // Without a frame word only the label's existence is checked, and only the first label with
    // that name is compared.
    for (const FrameLabel& l : def->labels) {
        if (l.name != w[2]) continue;
        if (want && l.frame != *want)
            fail("label '" + w[2] + "' of '" + w[1] + "' is on frame " + std::to_string(l.frame) + ", not " +
                 std::to_string(*want));
        return;
    }
    fail("symbol '" + w[1] + "' has no label '" + w[2] + "'");
}

void Checker::checkChild(const std::vector<std::string>& w, bool textfield) {
    const SymbolDef* def = symbol(w[1]);
    if (!def) return;
    auto req = parseFrames(w[2], def->totalFrames);
    if (!req) return fail("cannot read frames '" + w[2] + "' (all, N, A-B or a comma list)");
    const std::string& name = w[3];
    std::string where = "symbol '" + w[1] + "': ";

    // Frames past the symbol's end are reported once and then dropped from the request, so later
    // messages name only existing frames. For example, "1-12" on a 10-frame symbol reports "no
    // frames 11-12" and continues with 1-10.
    Ranges beyond = subtract(*req, {{1, def->totalFrames}});
    if (!beyond.empty())
        fail(where + "has " + std::to_string(def->totalFrames) + " frames; no " + describe(beyond));
    *req = intersect(*req, {{1, def->totalFrames}});

    std::optional<ChildDef::Kind> kind;
    std::string clipSymbol;
    // Text field properties: name -> required value.
    std::vector<std::pair<std::string, std::string>> props;
    if (textfield) {
        kind = ChildDef::Kind::Text;
        for (size_t i = 4; i < w.size(); ++i) {
            std::string_view t = w[i];
            if (t.rfind("align=", 0) == 0) {
                props.emplace_back("align", std::string(t.substr(6)));
                continue;
            }
            // A leading '!' requires the property to be false. align=VALUE is compared against the
            // format's alignment, which counts as "left" when unset.
            bool on = t.empty() || t[0] != '!';
            if (!on) t.remove_prefix(1);
            if (t != "multiline" && t != "wordWrap" && t != "selectable" && t != "bold" && t != "italic" &&
                t != "visible")
                return fail("unknown text field property '" + w[i] + "'");
            props.emplace_back(std::string(t), on ? "true" : "false");
        }
    } else if (w.size() >= 5) {
        if (w[4] == "clip") kind = ChildDef::Kind::Symbol;
        else if (w[4] == "text") kind = ChildDef::Kind::Text;
        else if (w[4] == "shape") kind = ChildDef::Kind::Shape;
        else return fail("unknown kind '" + w[4] + "' (clip, text or shape)");
        if (w.size() == 6) {
            if (*kind != ChildDef::Kind::Symbol) return fail("only a clip names a symbol");
            clipSymbol = w[5];
        }
    }

    // Mismatches are gathered per reason so that one requirement gives one message per reason.
    Ranges named;
    // Keying by message text merges children with the same fault into one message, and the map
    // emits the messages in the sorted order of their reasons.
    std::map<std::string, Ranges> wrong;
    for (const ChildDef& cd : def->children) {
        if (cd.instanceName != name) continue;
        Range r{cd.firstFrame, cd.lastFrame};
        named.push_back(r);
        // Children with that name outside the requested frames still count as named, but their
        // properties are not checked.
        if (intersect(*req, {r}).empty()) continue;
        // A kind mismatch skips the symbol and property checks for that child.
        if (kind && cd.kind != *kind) {
            wrong["child '" + name + "' is a " + kindName(cd.kind) + ", not a " + kindName(*kind)].push_back(r);
            continue;
        }
        if (!clipSymbol.empty() && cd.symbolName != clipSymbol)
            wrong["clip '" + name + "' shows '" + cd.symbolName + "', not '" + clipSymbol + "'"].push_back(r);
        // Properties are compared only when the child carries text data; a child without it passes
        // silently.
        if (!props.empty() && cd.text) {
            const TextDef& t = *cd.text;
            auto b = [](bool v) { return std::string(v ? "true" : "false"); };
            // Shown when any of its keys shows it.
            bool shown = false;
            // Visibility comes from the key frames rather than the text data, so a field hidden on
            // every key reports visible as false.
            for (const KeyFrame& k : cd.keys) shown = shown || k.props.visible;
            std::string bad;
            for (const auto& [prop, want] : props) {
                std::string have = prop == "multiline"    ? b(t.multiline)
                                   : prop == "wordWrap"   ? b(t.wordWrap)
                                   : prop == "selectable" ? b(t.selectable)
                                   : prop == "bold"       ? b(t.format.bold.value_or(false))
                                   : prop == "italic"     ? b(t.format.italic.value_or(false))
                                   : prop == "visible"    ? b(shown)
                                                          : t.format.align.value_or("left");
                if (have != want) bad += (bad.empty() ? "" : ", ") + prop + " is " + have + ", not " + want;
            }
            if (!bad.empty()) wrong["text field '" + name + "': " + bad].push_back(r);
        }
    }
    // Each reason lists only its ranges clipped to the requested frames.
    for (const auto& [reason, ranges] : wrong) fail(where + reason + ", on " + describe(intersect(*req, ranges)));
    // Any child with the instance name covers its frames here, even one reported above as the
    // wrong kind.
    Ranges missing = subtract(*req, named);
    if (!missing.empty()) fail(where + "no child '" + name + "' on " + describe(missing));
}

} // namespace

std::vector<std::string> checkRequirements(const SymbolLibrary& library, const std::string& requirementsText) {
    std::vector<std::string> unmet;
    Checker checker(library, unmet);
    std::istringstream in(requirementsText);
    std::string text;
    int number = 0;
    // Line numbers count blank and comment lines too, so each message points at the source line;
    // the result is empty when every requirement is met.
    while (std::getline(in, text)) {
        ++number;
        if (size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (!w.empty()) checker.line(number, w);
    }
    return unmet;
}

} // namespace vimo
