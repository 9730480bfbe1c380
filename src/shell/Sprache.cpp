/*
 * Answers every language query from one six-row table, indexed by language number minus one.
 * Numbers pass through whole and row, so a non-whole, out-of-range or NaN number finds no row, and
 * each query then falls back to English or to false.
 */
#include "shell/Sprache.h"

#include <array>
#include <cmath>
#include <limits>

namespace vimo {

namespace {
// tools/check_catalogues.py reads the pattern and the table: keep their form.
// The catalogue of a language: %s stands for its code.
constexpr std::string_view kCatalogue = "fragen_%s.xml";

// One row per line: number, code, page button, selector frame, built-in texts, explanation, extended letters,
// brain theme count
constexpr std::array<Sprache::Row, 6> kLanguages{{
    {1, "en", "english_btn", 2, true, true, false, true},
    {2, "de", "deutsch_btn", 1, true, true, false, true},
    {3, "ru", "russisch_btn", 3, true, true, true, false},
    {4, "tr", "turk_btn", 4, true, true, true, false},
    {5, "sv", "schweden_btn", 5, false, false, false, false},
    {6, "fr", "franz_btn", 6, false, false, false, false},
}};
} // namespace

std::span<const Sprache::Row> Sprache::table() { return kLanguages; }

int Sprache::whole(double number) {
    // NaN fails both comparisons and gives 0, as do values beyond the int range.
    if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())) return 0;
    return number == std::trunc(number) ? static_cast<int>(number) : 0;
}

const Sprache::Row* Sprache::row(double number) {
    int n = whole(number);
    // Number 3 gives kLanguages[2], the "ru" row; 0 and 7 give nullptr.
    return n >= 1 && n <= static_cast<int>(kLanguages.size()) ? &kLanguages[static_cast<size_t>(n - 1)] : nullptr;
}

const Sprache::Row* Sprache::byButton(std::string_view name) {
    for (const Row& r : kLanguages)
        if (name == r.pageButton) return &r;
    return nullptr;
}

std::string Sprache::code(double number) {
    const Row* r = row(number);
    return r ? r->code : kLanguages[0].code;
}

std::string Sprache::catalogueFile(std::string_view code) {
    std::string file(kCatalogue);
    // "de" gives "fragen_de.xml"; the pattern holds one %s.
    return file.replace(file.find("%s"), 2, code);
}

bool Sprache::knownCode(std::string_view code) {
    for (const Row& r : kLanguages)
        if (code == r.code) return true;
    return false;
}

int Sprache::fromSystemLanguage(std::string_view code) {
    for (const Row& r : kLanguages)
        if (code == r.code) return r.number;
    // An unlisted code such as "it" gives ENGLISH.
    return ENGLISH;
}

std::optional<int> Sprache::selectorFrame(double number) {
    const Row* r = row(number);
    return r ? std::optional<int>(r->selectorFrame) : std::nullopt;
}

int Sprache::textLanguage(double number) {
    const Row* r = row(number);
    // Swedish (5) and French (6) have no built-in texts and get the English ones.
    return r && r->builtInTexts ? r->number : ENGLISH;
}

bool Sprache::hasExplanation(double number) {
    const Row* r = row(number);
    return r && r->explanation;
}

bool Sprache::extendedLetters(double number) {
    const Row* r = row(number);
    return r && r->extendedLetters;
}

std::optional<int> Sprache::restartFrame(double number, bool timeOut) {
    if (!hasExplanation(number)) return std::nullopt;
    // Two frames per language: number 3 gives 5 after a wrong verdict and 6 after a time-out.
    // hasExplanation has already ruled out numbers with no row, so whole is at least 1 here.
    return 2 * whole(number) - (timeOut ? 0 : 1);
}

bool Sprache::brainThemeCount(std::string_view code) {
    for (const Row& r : kLanguages)
        if (code == r.code) return r.brainThemeCount;
    // An unknown code reads no theme count.
    return false;
}

} // namespace vimo
