#pragma once
// XML as the catalogue reads it: a thin layer over pugixml.
//
// Parsing follows the platform's default XML settings: comments and processing
// instructions are dropped, text is trimmed at both ends (white-space-only text
// disappears), attribute values are kept as written, and the standard character
// and entity references are decoded. There is no DTD processing: a document with a
// DOCTYPE is refused, so no entity declaration is ever expanded and nothing is
// fetched from outside.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
struct xml_node_struct;
} // namespace pugi

namespace vimo {

// A handle on one element. It keeps its document alive, so it may outlive the
// XmlDocument it came from. A default or missing node is invalid and answers
// empty values for everything.
class XmlNode {
public:
    XmlNode() = default;

    bool valid() const { return node_ != nullptr; }
    explicit operator bool() const { return valid(); }

    std::string name() const;
    // The attribute exactly as written (not trimmed); nullopt when missing.
    std::optional<std::string> attribute(std::string_view name) const;
    // Child elements in document order: all of them, or those with this name.
    std::vector<XmlNode> children() const;
    std::vector<XmlNode> children(std::string_view name) const;
    // Text content of the element and its descendants, trimmed at both ends.
    std::string text() const;

    bool operator==(const XmlNode& o) const { return node_ == o.node_; }

private:
    friend class XmlDocument;
    XmlNode(std::shared_ptr<const pugi::xml_document> doc, pugi::xml_node_struct* node)
        : doc_(std::move(doc)), node_(node) {}
    pugi::xml_node handle() const;

    std::shared_ptr<const pugi::xml_document> doc_;
    pugi::xml_node_struct* node_ = nullptr;
};

struct XmlError {
    std::string message;     // e.g. "Start-end tags mismatch"
    std::ptrdiff_t offset = 0;  // byte offset in the text (after a stripped BOM)
    int line = 0;            // 1-based
    int column = 0;          // 1-based, in bytes
    std::string describe() const;  // "line 3, column 7: Start-end tags mismatch"
};

struct XmlParseResult;

// A parsed document. A default-constructed document is empty (as `new XML()`):
// no root, every query answers nothing.
class XmlDocument {
public:
    XmlDocument() = default;

    // Parses UTF-8 text (a leading UTF-8 BOM is skipped). Malformed text, and text
    // without a root element (empty, white space or comments only), gives an error value.
    static XmlParseResult parse(const std::string& text);

    bool empty() const { return !root().valid(); }
    XmlNode root() const;

private:
    std::shared_ptr<const pugi::xml_document> doc_;
};

struct XmlParseResult {
    XmlDocument document;  // empty when parsing failed
    std::optional<XmlError> error;

    bool ok() const { return !error.has_value(); }
    explicit operator bool() const { return ok(); }
};

// ---- queries of the catalogue accessor ----

// root.child(name): the root's child elements with this name.
std::vector<XmlNode> childrenNamed(const XmlNode& root, std::string_view name);

// list.(@attr == "value"): elements whose attribute equals the string exactly.
std::vector<XmlNode> findByAttributeString(const std::vector<XmlNode>& list, std::string_view attr,
                                           std::string_view value);

// list.(@attr == number): elements whose attribute, converted as the platform converts
// a string to a Number, equals the number. A missing attribute never matches.
std::vector<XmlNode> findByAttributeNumber(const std::vector<XmlNode>& list, std::string_view attr,
                                           double number);


} // namespace vimo
