/*
 * Answers queries against the catalogue root kept by init; the accessor lives in the current
 * Runtime. Each query gathers every matching child of the root and concatenates the matching texts
 * or attributes, giving "" when nothing matches. Question and interface texts also turn "--" into
 * line feeds; card attributes do not.
 */
#include "shell/TextXML.h"

#include "platform/Runtime.h"

namespace vimo {

TextXML* TextXML::getInstance() { return &Runtime::current().local<TextXML>(); }

// The vector holds just this node; root reads its front.
void TextXML::init(const XmlDocument& catalogue) { _dataXML = {catalogue.root()}; }

std::string TextXML::lineBreaks(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string TextXML::getDaten(const std::string& art, const std::string& id) const {
    auto hits = findByAttributeString(childrenNamed(root(), art), "id", id);
    std::string text;
    for (const auto& h : hits) text += h.text();
    // All children named art whose id matches are joined in the order found.
    return lineBreaks(text);
}

std::string TextXML::getFrage(int theme) const {
    auto themes = childrenNamed(root(), "thema_" + std::to_string(theme));
    std::string out;
    for (const auto& t : themes) out += t.attribute("frage").value_or("");
    return lineBreaks(out);
}

std::vector<std::string> TextXML::getBeruendung(int theme) const {
    auto themes = childrenNamed(root(), "thema_" + std::to_string(theme));
    std::string out;
    for (const auto& t : themes) out += t.attribute("beg").value_or("");
    // One element holding the joined "beg" attributes, with no line-break conversion.
    return {out};
}

std::string TextXML::cardAttribute(int theme, int answer, const char* attr) const {
    std::vector<XmlNode> cards;
    // Cards are the propos children of every thema_<theme> element; the id, compared as a number,
    // picks the answer.
    for (const auto& t : childrenNamed(root(), "thema_" + std::to_string(theme)))
        for (const auto& p : t.children("propos")) cards.push_back(p);
    std::string out;
    for (const auto& c : findByAttributeNumber(cards, "id", answer)) out += c.attribute(attr).value_or("");
    return out;
}

std::string TextXML::get_en_bildname(int t, int a) const { return cardAttribute(t, a, "en_name"); }
std::string TextXML::get_zahlname(int t, int a) const { return cardAttribute(t, a, "zahl_name"); }

Antwort_Daten TextXML::getAntworten(int t, int a) const {
    return {cardAttribute(t, a, "text_name"), cardAttribute(t, a, "flag"), cardAttribute(t, a, "bild_name"),
            cardAttribute(t, a, "artikel")};
}

} // namespace vimo
