#pragma once
// The catalogue accessor: questions, cards, explanation phrases and interface texts of
// the parsed catalogue. Every answer is a copy; a missing entry answers "".
#include <string>
#include <vector>

#include "platform/xml/Xml.h"

namespace vimo {

// A card: text_name, flag, bild_name, artikel.
using Antwort_Daten = std::vector<std::string>;

class TextXML {
public:
    // The current run's accessor.
    static TextXML* getInstance();
    // Keeps the root element of the catalogue to query; a later call replaces it.
    void init(const XmlDocument& catalogue);

    std::string getDaten(const std::string& art, const std::string& id) const;
    std::string getFrage(int theme) const;
    std::vector<std::string> getBeruendung(int theme) const;
    std::string get_en_bildname(int thema_dran, int antwort_dran) const;
    std::string get_zahlname(int thema_dran, int antwort_dran) const;
    Antwort_Daten getAntworten(int thema_dran, int antwort_dran) const;

    // "--" becomes a line feed, left to right ("---" gives a line feed and "-").
    static std::string lineBreaks(const std::string& s);

private:
    friend class Runtime;
    TextXML() = default;
    std::string cardAttribute(int theme, int answer, const char* attr) const;
    XmlNode root() const { return _dataXML.empty() ? XmlNode() : _dataXML.front(); }
    std::vector<XmlNode> _dataXML;
};

} // namespace vimo
