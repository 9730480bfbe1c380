// XML as the catalogue reads it: default parse settings, DTD refusal, errors and queries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/amf/Value.h"
#include "platform/xml/Xml.h"

namespace vimo {
namespace {

// A failed parse is reported through EXPECT with the error's description, and the document, empty
// in that case, is still returned so the test can go on.
XmlDocument parseOk(const std::string& text) {
    XmlParseResult r = XmlDocument::parse(text);
    EXPECT_TRUE(r.ok()) << (r.error ? r.error->describe() : "");
    return r.document;
}

// Collects element names in order, so a child list can be compared as one vector.
std::vector<std::string> names(const std::vector<XmlNode>& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes) out.push_back(n.name());
    return out;
}

TEST(XmlTest, CatalogueShapeUnderDefaultSettings) {
    // Opens with a BOM and a declaration and mixes comments, a processing instruction, entities,
    // CDATA and nested elements.
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!-- header comment -->\n"
        "<fragen>\n"
        "  <?editor keep-going?>\n"
        "  <texte id=\"titel\">\n     Hallo  <!-- inside -->Welt\n  </texte>\n"
        "  <texte id=\" leer \">   \n\t  </texte>\n"
        "  <thema_1 frage=\"  Ist das so?--Ja \" beg=\"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &#65;&#x42;\">\n"
        "    <propos id=\"1\" text_name=\"Apfel\"/>\n"
        "    <propos id=\"2\" text_name=\"Birne\"/>\n"
        "  </thema_1>\n"
        "  <texte id=\"cdata\"><![CDATA[  <b>fett</b>  ]]></texte>\n"
        "  <texte id=\"nested\"> a <i>b</i> c </texte>\n"
        "</fragen>\n";
    XmlDocument doc = parseOk(text);
    XmlNode root = doc.root();
    ASSERT_TRUE(root.valid());
    EXPECT_EQ(root.name(), "fragen");
    // Comments and processing instructions leave no trace among the children.
    EXPECT_EQ(names(root.children()), (std::vector<std::string>{"texte", "texte", "thema_1", "texte", "texte"}));

    // childrenNamed returns the four texte children in document order, skipping thema_1.
    auto texte = childrenNamed(root, "texte");
    ASSERT_EQ(texte.size(), 4u);
    EXPECT_EQ(texte[0].text(), "Hallo  Welt");       // trimmed at the ends only, comment gone
    EXPECT_EQ(texte[1].text(), "");                  // white space only disappears
    EXPECT_EQ(texte[1].attribute("id"), " leer ");   // attributes are not trimmed
    EXPECT_EQ(texte[2].text(), "<b>fett</b>");
    // The text of the nested element takes in the child's text as well, and only its two ends are
    // trimmed.
    EXPECT_EQ(texte[3].text(), "a b c");

    XmlNode theme = root.children("thema_1").at(0);
    EXPECT_EQ(theme.attribute("frage"), "  Ist das so?--Ja ");
    // Five named entities and two character references, one decimal and one hexadecimal, are all
    // expanded inside attributes.
    EXPECT_EQ(theme.attribute("beg"), "a & b <c> \"d\" 'e' AB");
    // A missing attribute is nullopt, which is not the same as an empty value.
    EXPECT_EQ(theme.attribute("missing"), std::nullopt);
    EXPECT_EQ(theme.children("propos").size(), 2u);
    EXPECT_TRUE(theme.children("thema_2").empty());
}

TEST(XmlTest, EmptyDocumentsAnswerNothing) {
    // A default-constructed document has no root; the invalid node answers every query with an
    // empty result instead of failing.
    XmlDocument doc;
    EXPECT_TRUE(doc.empty());
    XmlNode root = doc.root();
    EXPECT_FALSE(root.valid());
    EXPECT_EQ(root.name(), "");
    EXPECT_EQ(root.text(), "");
    EXPECT_EQ(root.attribute("id"), std::nullopt);
    EXPECT_TRUE(childrenNamed(root, "texte").empty());
}

TEST(XmlTest, TextWithoutARootElementIsNotADocument) {
    // None of these inputs contains an element, so each fails with "No root element" and yields an
    // empty document.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"white space", " \n\t "},
        {"byte order mark", "\xEF\xBB\xBF"},
        {"comment", "<!-- nur ein Kommentar -->\n"},
        {"declaration and comment", "<?xml version='1.0'?>\n<!-- a --><?pi x?>\n"},
    };
    for (const auto& [what, text] : cases) {
        XmlParseResult r = XmlDocument::parse(text);
        ASSERT_FALSE(r.ok()) << what;
        EXPECT_EQ(r.error->message, "No root element") << what;
        EXPECT_TRUE(r.document.empty()) << what;
    }
}

TEST(XmlTest, DuplicateAttributesAreFoundAmongVeryMany) {
    std::string attributes;
    for (int i = 0; i < 100000; ++i) attributes += " a" + std::to_string(i) + "='x'";
    XmlDocument doc = parseOk("<r><texte" + attributes + "/></r>");
    EXPECT_EQ(doc.root().children("texte").at(0).attribute("a99999"), "x");
    XmlParseResult twice = XmlDocument::parse("<r>\n<texte" + attributes + " a5='y'/></r>");
    ASSERT_FALSE(twice.ok());
    EXPECT_EQ(twice.error->message, "Duplicate attribute");
    EXPECT_EQ(twice.error->line, 2);
}

// A node copied out of the scope still answers after its XmlDocument variable is gone.
TEST(XmlTest, NodesKeepTheirDocumentAlive) {
    XmlNode texte;
    {
        XmlDocument doc = parseOk("<r><texte id='x'> bleibt </texte></r>");
        texte = doc.root().children("texte").at(0);
    }
    EXPECT_EQ(texte.text(), "bleibt");
    EXPECT_EQ(texte.attribute("id"), "x");
}

TEST(XmlTest, DoctypesAreRefusedAndEntitiesNeverExpanded) {
    // Each text carries a DOCTYPE: a bare one, one with an internal entity, nested entities that
    // would grow to 10 × 8 × 8 × 4 = 2560 characters if expanded, and external SYSTEM references;
    // every one must fail with a message naming DOCTYPE.
    const std::vector<std::string> refused = {
        "<!DOCTYPE r><r/>",
        "<!DOCTYPE r [<!ENTITY x \"boom\">]><r a='&x;'>&x;</r>",
        "<?xml version='1.0'?>\n<!DOCTYPE r [\n<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n<r>&c;&c;&c;&c;</r>",
        "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r/>",
        "<!DOCTYPE r [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]><r>&xxe;</r>",
    };
    for (const auto& text : refused) {
        XmlParseResult r = XmlDocument::parse(text);
        ASSERT_FALSE(r.ok()) << text;
        EXPECT_NE(r.error->message.find("DOCTYPE"), std::string::npos) << r.error->message;
        EXPECT_TRUE(r.document.empty());
    }
    // The same words inside a comment or CDATA are only text.
    XmlDocument doc = parseOk("<!-- <!DOCTYPE x> --><r><![CDATA[<!DOCTYPE x>]]></r>");
    EXPECT_EQ(doc.root().text(), "<!DOCTYPE x>");
    // An undeclared entity is left as written, never looked up anywhere.
    EXPECT_EQ(parseOk("<r>&xxe;</r>").root().text(), "&xxe;");
}

// Each malformed text must fail with a message, the expected 1-based line, a column of at least 1
// and an empty document.
TEST(XmlTest, MalformedTextGivesAnErrorWithItsPlace) {
    struct Case {
        std::string text;
        int line;
    };
    const std::vector<Case> cases = {
        {"<r>\n  <a>\n</r>", 3},
        {"<r", 1},
        {"<r a='1' a='2'/>", 1},
        {"<r a=1/>", 1},
        {"<r/>\n<s/>", 2},           // a second root element
        {"<r/>\ntrailing", 2},       // text after the root
        {"just text", 1},
        {"\xEF\xBB\xBF<r>\n\n<x></r>", 3},  // the BOM does not shift the place
    };
    for (const auto& c : cases) {
        XmlParseResult r = XmlDocument::parse(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_FALSE(r.error->message.empty());
        EXPECT_EQ(r.error->line, c.line) << c.text << " → " << r.error->describe();
        EXPECT_GE(r.error->column, 1);
        EXPECT_TRUE(r.document.empty());
    }
}

TEST(XmlTest, EveryTruncationOfADocumentIsHandled) {
    const std::string full =
        "\xEF\xBB\xBF<?xml version='1.0'?><fragen><!-- c --><texte id='a'>x &amp; y</texte>"
        "<thema_1 frage='f'><propos id='01' text_name='n'/></thema_1><![CDATA[z]]></fragen>";
    // Every prefix, from empty to one byte short, is parsed; a prefix may fail, but if it parses,
    // the document is either empty or rooted at fragen.
    for (size_t n = 0; n < full.size(); ++n) {
        XmlParseResult r = XmlDocument::parse(full.substr(0, n));
        if (r.ok()) {
            EXPECT_TRUE(r.document.empty() || r.document.root().name() == "fragen");
        }
    }
    EXPECT_TRUE(XmlDocument::parse(full).ok());
}

TEST(XmlTest, DeepNestingIsHandledWithoutRecursion) {
    // The root's text comes from the innermost element 200000 levels down, trimmed to "tief".
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += " tief ";
    for (int i = 0; i < depth; ++i) text += "</a>";
    XmlDocument doc = parseOk(text);
    EXPECT_EQ(doc.root().text(), "tief");
    text.pop_back();  // unclosed at the deepest point of the way out
    EXPECT_FALSE(XmlDocument::parse(text).ok());
}

TEST(XmlTest, StringToNumberFollowsThePlatformConversion) {
    const double nan = std::nan("");
    struct Case {
        const char* text;
        double value;
    };
    // White space around the number is ignored, blank text is 0, hex needs "0x" and no sign, only
    // "Infinity" spelled this way is infinite, overflow gives infinity and underflow 0; anything
    // else is NaN.
    const std::vector<Case> cases = {
        {"1", 1}, {"01", 1}, {"001", 1}, {" 1 ", 1}, {"\t\n1\r\n", 1}, {"1.0", 1}, {"1.", 1},
        {".5", 0.5}, {"+2", 2}, {"-3", -3}, {"1e2", 100}, {"1E-2", 0.01}, {"0x1F", 31}, {"0XfF", 255},
        {"", 0}, {"   ", 0}, {"\xC2\xA0" "7\xC2\xA0", 7}, {"Infinity", INFINITY}, {"-Infinity", -INFINITY},
        {"1e999", INFINITY}, {"1e-999", 0},
        {"abc", nan}, {"1a", nan}, {"1 2", nan}, {"0x", nan}, {"0xG", nan}, {".", nan}, {"-", nan},
        {"1e", nan}, {"e5", nan}, {"infinity", nan}, {"NaN", nan}, {"--1", nan}, {"1,5", nan}, {"-0x10", nan},
    };
    for (const auto& c : cases) {
        double v = stringToNumber(c.text);
        // NaN never compares equal, so the NaN cases are checked with isnan.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(v)) << "'" << c.text << "' gave " << v;
        } else {
            EXPECT_EQ(v, c.value) << "'" << c.text << "'";
        }
    }
}

TEST(XmlTest, AttributeQueriesMatchAsTheCatalogueExpects) {
    XmlDocument doc = parseOk(
        "<r><thema_1>"
        "<propos id='01' text_name='eins'/>"
        "<propos id=' 2 ' text_name='zwei'/>"
        "<propos id='3.0' text_name='drei'/>"
        "<propos id='' text_name='leer'/>"
        "<propos id='abc' text_name='abc'/>"
        "<propos text_name='ohne'/>"
        "<propos id='1' text_name='eins-b'/>"
        "</thema_1>"
        "<texte id='a'>A</texte><texte id='a '>A-space</texte><texte id='A'>upper</texte></r>");
    auto propos = doc.root().children("thema_1").at(0).children("propos");

    // Each id is converted as a number before comparing: "01" and "1" both match 1, " 2 " matches
    // 2, "3.0" matches 3, "" matches 0, "abc" gives NaN and matches nothing, and the propos
    // without an id never matches.
    auto numeric = [&](double n) {
        std::vector<std::string> out;
        for (const auto& p : findByAttributeNumber(propos, "id", n)) out.push_back(*p.attribute("text_name"));
        return out;
    };
    EXPECT_EQ(numeric(1), (std::vector<std::string>{"eins", "eins-b"}));
    EXPECT_EQ(numeric(2), (std::vector<std::string>{"zwei"}));
    EXPECT_EQ(numeric(3), (std::vector<std::string>{"drei"}));
    EXPECT_EQ(numeric(0), (std::vector<std::string>{"leer"}));  // "" is 0; a missing id is not
    EXPECT_TRUE(numeric(4).empty());
    // NaN equals no value, not even the NaN that "abc" converts to.
    EXPECT_TRUE(numeric(std::nan("")).empty());

    auto texte = childrenNamed(doc.root(), "texte");
    auto textOf = [&](const char* id) {
        std::vector<std::string> out;
        for (const auto& t : findByAttributeString(texte, "id", id)) out.push_back(t.text());
        return out;
    };
    // String matching is exact, so case and a trailing space both count.
    EXPECT_EQ(textOf("a"), (std::vector<std::string>{"A"}));
    EXPECT_EQ(textOf("a "), (std::vector<std::string>{"A-space"}));
    EXPECT_EQ(textOf("A"), (std::vector<std::string>{"upper"}));
    EXPECT_TRUE(textOf("b").empty());
    EXPECT_TRUE(findByAttributeString(propos, "id", "1.0").empty());  // strings compare as written
}

} // namespace
} // namespace vimo
