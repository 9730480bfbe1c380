#pragma once
// The game's six languages in one table: the number the settings store, the code that
// names the catalogue, and which frames and texts exist for each. Every screen, panel
// and tools/check_catalogues.py (which parses the table in Sprache.cpp) reads it here.
//
// A language number is a Number on Main (`sprache_nr`); a value that is not one of the
// six (a stored 7, say) has no row: it gets the English code and texts, and a clip with
// one frame per language is sent to that frame number all the same.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vimo {

class Sprache {
public:
    static constexpr int ENGLISH = 1, GERMAN = 2, RUSSIAN = 3, TURKISH = 4, SWEDISH = 5, FRENCH = 6;

    struct Row {
        int number;
        const char* code;         // land_name, and the catalogue "fragen_<code>.xml"
        const char* pageButton;   // its button on the settings page
        int selectorFrame;        // frame of the settings page's language selector
        bool builtInTexts;        // the quiz screen and the panels carry texts of their own
        bool explanation;         // game over explains the right answer
        bool extendedLetters;     // its texts go to the fields and text-clip frames made for
                                  // Cyrillic and Turkish letters
        bool brainThemeCount;     // brain mode reads "anzahl_fragen_brain" from its catalogue
    };

    // All six rows, by number.
    static std::span<const Row> table();
    // The row of a language number; nullptr for any other value.
    static const Row* row(double number);
    // The row of a settings-page button name; nullptr for other names.
    static const Row* byButton(std::string_view name);

    // The whole number of `number`, or 0 when it is not a whole number an int holds.
    static int whole(double number);
    // The frame of a clip with one frame per language: the number itself.
    static int frame(double number) { return whole(number); }
    // The language code: "de", "ru", "tr", "sv", "fr" for 2 to 6, "en" for anything else.
    static std::string code(double number);
    static std::string catalogueFile(std::string_view code);
    // Whether `code` is one of the six (the list Main keeps as land_arr).
    static bool knownCode(std::string_view code);
    // The number for the system's language code: de 2, ru 3, tr 4, sv 5, fr 6, else 1.
    static int fromSystemLanguage(std::string_view code);
    // The settings page's language selector: German 1, English 2, the others by number.
    static std::optional<int> selectorFrame(double number);
    // The language whose built-in texts apply: the number for 1 to 4, else English.
    static int textLanguage(double number);
    static bool hasExplanation(double number);
    static bool extendedLetters(double number);
    // The restart overlay's frame, two per language with built-in texts (after a wrong
    // verdict, after a time-out); nullopt for the others, whose overlay keeps its frame.
    static std::optional<int> restartFrame(double number, bool timeOut);
    // Whether brain mode takes its theme count from "anzahl_fragen_brain" (German and
    // English); the quiz tests the code it loaded the catalogue for.
    static bool brainThemeCount(std::string_view code);
};

} // namespace vimo
