#pragma once
// What a question catalogue holds that the quiz cannot play as meant. The quiz plays such
// content as it stands (empty questions, empty cards, verdicts that are never right); the
// check only says so in the log, once per load, naming the theme and the card, so that whoever
// edits a catalogue sees what is wrong. tools/check_catalogues.py reports the same faults.
#include <optional>
#include <string>
#include <vector>

#include "platform/xml/Xml.h"

namespace vimo {

class TextXML;

// The whole number a theme count is written as ("24", blanks around it allowed); nullopt for
// anything else, which the quiz reads as 0.
std::optional<int> catalogueCount(const std::string& text);

// The most theme numbers a game draws from: the number of elements in the catalogue. A count
// above it asks for themes that cannot all be in it, and would only cost time and memory.
int themeListLimit(const XmlDocument& catalogue);

// Checks the catalogue that `textXML` was given; `file` names it in the log and `brainCount` says
// whether the language reads "anzahl_fragen_brain". Each problem is traced as one line and
// answered.
std::vector<std::string> checkCatalogue(const XmlDocument& catalogue, const TextXML& textXML, const std::string& file,
                                        bool brainCount);

} // namespace vimo
