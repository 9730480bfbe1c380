/*
 * Parses text with pugixml as a fragment and then checks what pugixml lets through: a DOCTYPE,
 * non-blank text or a second element at the top level, no root, and repeated attribute names. Any
 * failure becomes an XmlError with a 1-based line and byte column. On success the pugi document
 * goes into XmlDocument behind a shared pointer that every XmlNode copies, so nodes keep the tree
 * alive. Each XmlNode holds a raw pugi node pointer and rebuilds a pugi::xml_node from it for each
 * query.
 */
#include "platform/xml/Xml.h"

#include "platform/AsString.h"
#include "platform/amf/Value.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <pugixml.hpp>
#include <vector>

namespace vimo {

namespace {

// The four characters XML counts as white space; used both to accept blank top-level text and to
// find where stray text begins.
bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Walks the subtree depth-first without recursion: deep nesting must not exhaust the stack.
template <class Visit>
void walk(const pugi::xml_node& root, Visit&& visit) {
    pugi::xml_node n = root;
    while (n) {
        visit(n);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != root && !n.next_sibling()) n = n.parent();
        // Climbing back to root means the subtree is done; root's own siblings are never visited.
        if (n == root) break;
        n = n.next_sibling();
    }
}

// Joins the text and CDATA of every descendant in document order with nothing between the pieces,
// so <a>x<b>y</b>z</a> gives "xyz".
void appendText(const pugi::xml_node& root, std::string& out) {
    walk(root, [&](const pugi::xml_node& n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    });
}

bool onlyWhiteSpace(const char* s) {
    for (; *s; ++s)
        if (!isXmlSpace(*s)) return false;
    return true;
}

XmlError errorAt(const std::string& text, size_t start, std::ptrdiff_t offset, std::string message) {
    XmlError e;
    e.message = std::move(message);
    e.offset = offset;
    e.line = 1;
    size_t lineStart = start;
    size_t end = std::min(text.size(), start + static_cast<size_t>(std::max<std::ptrdiff_t>(offset, 0)));
    for (size_t i = start; i < end; ++i) {
        if (text[i] == '\n') {
            ++e.line;
            lineStart = i + 1;
        }
    }
    e.column = static_cast<int>(end - lineStart) + 1;
    return e;
}

// pugixml does not check that an element's attribute names are distinct; XML requires it.
// Sorting the names keeps an element with very many attributes at n log n.
pugi::xml_node duplicateAttributeIn(const pugi::xml_node& root) {
    pugi::xml_node found;
    std::vector<std::string_view> names;
    walk(root, [&](const pugi::xml_node& n) {
        // walk cannot stop early, so once a duplicate is found every later node returns here at
        // once.
        if (found) return;
        names.clear();
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) names.emplace_back(a.name());
        if (names.size() < 2) return;
        std::sort(names.begin(), names.end());
        // After sorting, equal names sit next to each other.
        if (std::adjacent_find(names.begin(), names.end()) != names.end()) found = n;
    });
    return found;
}

// The parser sees the document as a fragment so that stray text and extra elements
// at the top level are visible to the checks below instead of silently dropped.
constexpr unsigned kParseFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                 pugi::parse_eol | pugi::parse_doctype | pugi::parse_fragment;

} // namespace

// ---- XmlNode ----

pugi::xml_node XmlNode::handle() const { return pugi::xml_node(node_); }

std::string XmlNode::name() const { return valid() ? handle().name() : std::string(); }

// Linear scan; the first attribute with this name wins.
std::optional<std::string> XmlNode::attribute(std::string_view name) const {
    if (!valid()) return std::nullopt;
    for (pugi::xml_attribute a = handle().first_attribute(); a; a = a.next_attribute())
        if (name == a.name()) return std::string(a.value());
    return std::nullopt;
}

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> out;
    if (!valid()) return out;
    for (pugi::xml_node c = handle().first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) out.push_back(XmlNode(doc_, c.internal_object()));
    return out;
}

std::vector<XmlNode> XmlNode::children(std::string_view name) const {
    std::vector<XmlNode> out;
    if (!valid()) return out;
    for (pugi::xml_node c = handle().first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && name == c.name()) out.push_back(XmlNode(doc_, c.internal_object()));
    return out;
}

std::string XmlNode::text() const {
    if (!valid()) return {};
    std::string out;
    appendText(handle(), out);
    // The trim applies to the joined text, so white space between pieces stays.
    return std::string(trimAscii(out));  // XML white space is exactly the ASCII four
}

// ---- XmlDocument ----

std::string XmlError::describe() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

XmlNode XmlDocument::root() const {
    if (!doc_) return {};
    pugi::xml_node r = doc_->document_element();
    return r ? XmlNode(doc_, r.internal_object()) : XmlNode();
}

XmlParseResult XmlDocument::parse(const std::string& text) {
    XmlParseResult result;
    size_t start = 0;
    // pugixml is given the text after the BOM, so its offsets count from `start`, which is why
    // errorAt takes `start`.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        start = 3;

    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result r =
        doc->load_buffer(text.data() + start, text.size() - start, kParseFlags, pugi::encoding_utf8);
    if (!r) {
        result.error = errorAt(text, start, r.offset, r.description());
        return result;
    }

    int elements = 0;
    // With parse_fragment the top-level nodes are the document's children; they are checked in
    // order and the first problem found is the one reported.
    for (pugi::xml_node n = doc->first_child(); n; n = n.next_sibling()) {
        switch (n.type()) {
        case pugi::node_doctype:
            result.error = errorAt(text, start, n.offset_debug(), "DOCTYPE is not allowed");
            return result;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            if (!onlyWhiteSpace(n.value())) {
                // Point at the text itself, not at the line break before it.
                std::ptrdiff_t lead = 0;
                while (isXmlSpace(n.value()[lead])) ++lead;
                result.error = errorAt(text, start, n.offset_debug() + lead, "Text outside the root element");
                return result;
            }
            break;
        case pugi::node_element:
            if (++elements > 1) {
                result.error = errorAt(text, start, n.offset_debug(), "More than one root element");
                return result;
            }
            break;
        default: break;
        }
    }
    if (elements == 0) {
        // With no root there is nothing to point at, so the error is placed at the end of the
        // text.
        result.error = errorAt(text, start, std::ptrdiff_t(text.size() - start), "No root element");
        return result;
    }
    // Reached only with exactly one root, so document_element is that element.
    if (pugi::xml_node dup = duplicateAttributeIn(doc->document_element())) {
        result.error = errorAt(text, start, dup.offset_debug(), "Duplicate attribute");
        return result;
    }
    result.document.doc_ = std::move(doc);
    return result;
}

// ---- catalogue queries ----

std::vector<XmlNode> childrenNamed(const XmlNode& root, std::string_view name) { return root.children(name); }

std::vector<XmlNode> findByAttributeString(const std::vector<XmlNode>& list, std::string_view attr,
                                           std::string_view value) {
    std::vector<XmlNode> out;
    for (const auto& n : list) {
        auto v = n.attribute(attr);
        // Compared byte for byte with no trimming, so " a" does not match "a".
        if (v && *v == value) out.push_back(n);
    }
    return out;
}

std::vector<XmlNode> findByAttributeNumber(const std::vector<XmlNode>& list, std::string_view attr,
                                           double number) {
    std::vector<XmlNode> out;
    for (const auto& n : list) {
        auto v = n.attribute(attr);
        if (v && stringToNumber(*v) == number) out.push_back(n);  // NaN never compares equal
    }
    return out;
}



} // namespace vimo
