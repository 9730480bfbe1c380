// Symbol library files: what a good file loads into, how instances built from it
// behave, and how every kind of broken entry is reported and skipped.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LibraryTestUtil.h"
#include "ScopedEnv.h"
#include "TestRuntime.h"
#include "platform/Log.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "platform/library/LibraryLoader.h"
#include "platform/net/Assets.h"

namespace vimo {
namespace {

using test::TempLibraryDir;

// Exercises most of the format in one file. Labels are written out of frame order, and the inline
// SVG relies on the xlink namespace declared on <library>. One art file is used at the same offset
// from two symbols, plus once at a lower resolution. Keys are written out of frame order, two text
// fields share a name on separate spans, and one tween's last key lies past its child's span.
const char* const kGoodLibrary = R"(<?xml version="1.0" encoding="UTF-8"?>
<library xmlns:xlink="http://www.w3.org/1999/xlink">
  <symbol name="Box">
    <shape art="ui/box.svg" ox="-50" oy="-25"/>
  </symbol>
  <symbol name="Scene" frames="10">
    <label name="end" frame="10"/>
    <label name="start" frame="1"/>
    <label name="middle" frame="5"/>
    <shape frames="1-4" x="5">
      <svg viewBox="0 0 30 20"><defs><rect id="r" width="30" height="20"/></defs><use xlink:href="#r"/></svg>
    </shape>
    <shape art="ui/box.svg" frames="3" ox="-50" oy="-25"/>
    <shape art="ui/box.svg" ox="-50" oy="-25"/>
    <shape art="ui/box.svg" ox="-50" oy="-25" resolution="0.5"/>
    <clip symbol="Box" name="box_mc" frames="2-8" x="10" y="20" alpha="0.5">
      <key frame="8" scale="2"/>
      <key frame="4" y="40" tween="true"/>
    </clip>
    <text name="title_txt" frames="1-6" x="1" y="2" width="300" height="80" font="DejaVu Serif" size="32"
          color="#FF8000" align="center" bold="true" italic="false" leading="4"
          multiline="true" wordWrap="true" selectable="true">
        Привет,&#10;мир!
    </text>
    <text name="pad_txt" frames="7-10" xml:space="preserve">  İstanbul  </text>
    <text name="title_txt" frames="7-10">later field, same name</text>
    <clip symbol="Box" name="hidden_mc" visible="false" rotation="45" scaleX="0.5"/>
    <clip symbol="Box" name="fade_mc" frames="1-4">
      <key frame="1" tween="true"/>
      <key frame="8" alpha="0"/>
    </clip>
  </symbol>
</library>
)";

class LibraryLoaderTest : public ::testing::Test {
protected:
    // The constructor body runs after every member is built, so dir already exists when the art
    // file shared by these tests is written.
    LibraryLoaderTest() { dir.writeArt("ui/box.svg", test::svgOfSize(100, 50)); }

    LibraryLoadReport load() { return loadLibrary(dir.libraryDir(), dir.artDir(), lib); }

    // Returns the first child with this instance name whose span covers frame, or nullptr. The
    // frame picks between the two title_txt fields on 1-6 and 7-10.
    static const ChildDef* child(const SymbolDef& d, const std::string& name, int frame) {
        for (const auto& c : d.children)
            if (c.instanceName == name && frame >= c.firstFrame && frame <= c.lastFrame) return &c;
        return nullptr;
    }

    LogCapture log;
    TempLibraryDir dir;
    SymbolLibrary lib;
};

TEST_F(LibraryLoaderTest, GoodFileLoadsFramesLabelsChildrenAndArt) {
    dir.writeLibrary("good.xml", kGoodLibrary);
    LibraryLoadReport r = load();
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.problems);
    EXPECT_EQ(r.files, std::vector<std::string>{"good.xml"});
    EXPECT_EQ(r.symbols, (std::vector<std::string>{"Box", "Scene"}));

    auto scene = lib.find("Scene");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->totalFrames, 10);
    EXPECT_EQ(scene->sourceFile, "good.xml");
    ASSERT_EQ(scene->labels.size(), 3u);  // in frame order
    EXPECT_EQ(scene->labels[0].name, "start");
    EXPECT_EQ(scene->labels[1].name, "middle");
    EXPECT_EQ(scene->labels[1].frame, 5);
    EXPECT_EQ(scene->labels[2].name, "end");
    // Ten children: the four shapes, three clips and three text fields; labels are not children.
    ASSERT_EQ(scene->children.size(), 10u);

    // Inline SVG: namespaces come along, the viewBox gives the size.
    const ChildDef& inl = scene->children[0];
    ASSERT_EQ(inl.kind, ChildDef::Kind::Shape);
    EXPECT_EQ(inl.firstFrame, 1);
    EXPECT_EQ(inl.lastFrame, 4);
    ASSERT_TRUE(inl.art);
    EXPECT_NE(inl.art->svg.find("http://www.w3.org/2000/svg"), std::string::npos);
    EXPECT_NE(inl.art->svg.find("xmlns:xlink"), std::string::npos);
    EXPECT_EQ(inl.art->bounds.width, 30);
    EXPECT_EQ(inl.art->bounds.height, 20);
    // The element's attributes become a single key on the child's first frame, here x=5 on frame
    // 1.
    ASSERT_EQ(inl.keys.size(), 1u);
    EXPECT_EQ(inl.keys[0].frame, 1);
    EXPECT_EQ(inl.keys[0].props.x, 5);

    // File art: offset in the bounds, one shared drawing per file and offset; no frames means all.
    const ChildDef& once = scene->children[1];
    const ChildDef& always = scene->children[2];
    EXPECT_EQ(once.firstFrame, 3);
    EXPECT_EQ(once.lastFrame, 3);
    EXPECT_EQ(always.firstFrame, 1);
    EXPECT_EQ(always.lastFrame, 10);
    ASSERT_TRUE(once.art);
    // The pointers are equal because both Scene shapes and Box's shape use ui/box.svg at -50,-25,
    // so all three share one drawing.
    EXPECT_EQ(once.art, always.art);
    EXPECT_EQ(once.art, lib.find("Box")->children[0].art);
    EXPECT_EQ(once.art->source, "ui/box.svg");
    EXPECT_EQ(once.art->bounds.x, -50);
    EXPECT_EQ(once.art->bounds.y, -25);
    EXPECT_EQ(once.art->bounds.width, 100);
    EXPECT_EQ(once.art->bounds.height, 50);
    // No resolution attribute gives 1.
    EXPECT_EQ(once.art->resolution, 1);
    // Soft art of the same file is art of its own.
    const ChildDef& soft = scene->children[3];
    ASSERT_TRUE(soft.art);
    EXPECT_NE(soft.art, once.art);
    EXPECT_EQ(soft.art->resolution, 0.5);
    EXPECT_EQ(soft.art->bounds.x, -50);

    // Keys: sorted; the element's attributes hold from the first frame; each key starts from the one before.
    const ChildDef* box = child(*scene, "box_mc", 2);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->kind, ChildDef::Kind::Symbol);
    EXPECT_EQ(box->symbolName, "Box");
    // Three keys: the element's own on frame 2, then the keys written for 8 and 4, sorted to 4 and
    // 8.
    ASSERT_EQ(box->keys.size(), 3u);
    EXPECT_EQ(box->keys[0].frame, 2);
    EXPECT_EQ(box->keys[0].props.y, 20);
    EXPECT_FALSE(box->keys[0].tweenToNext);
    EXPECT_EQ(box->keys[1].frame, 4);
    // Frame 4 changes only y and the tween flag; x=10 and alpha 0.5 carry over from the frame-2
    // key.
    EXPECT_EQ(box->keys[1].props.x, 10);
    EXPECT_EQ(box->keys[1].props.y, 40);
    EXPECT_EQ(box->keys[1].props.alpha, 0.5);
    EXPECT_TRUE(box->keys[1].tweenToNext);
    EXPECT_EQ(box->keys[2].frame, 8);
    EXPECT_EQ(box->keys[2].props.y, 40);
    // scale sets both scaleX and scaleY, and y=40 carries over from frame 4.
    EXPECT_EQ(box->keys[2].props.scaleX, 2);
    EXPECT_EQ(box->keys[2].props.scaleY, 2);
    // Frame 3 lies after an untweened key, so y holds at 20 until frame 4 instead of moving toward
    // 40.
    EXPECT_EQ(box->propsAt(3).y, 20);
    // Frame 6 is halfway along the tween from frame 4 (scale 1) to frame 8 (scale 2): 1 +
    // (6-4)/(8-4) × 1 = 1.5.
    EXPECT_DOUBLE_EQ(box->propsAt(6).scaleX, 1.5);

    const ChildDef* hidden = child(*scene, "hidden_mc", 1);
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->keys[0].props.visible);
    EXPECT_EQ(hidden->keys[0].props.rotation, 45);
    // scaleX alone leaves scaleY at its default of 1.
    EXPECT_EQ(hidden->keys[0].props.scaleX, 0.5);
    EXPECT_EQ(hidden->keys[0].props.scaleY, 1);

    // A tween may end after the span: its target shapes the last frames.
    const ChildDef* fade = child(*scene, "fade_mc", 1);
    ASSERT_TRUE(fade);
    // The frame-8 key is kept although the span ends at 4, because it ends the tween from frame 1.
    ASSERT_EQ(fade->keys.size(), 2u);
    // Frame 4 is three of the seven frames from alpha 1 at frame 1 toward 0 at frame 8: 1 - 3/7 ≈
    // 0.571.
    EXPECT_DOUBLE_EQ(fade->propsAt(4).alpha, 1.0 - 3.0 / 7.0);

    // Text: format, box, flags; content trimmed, line feeds kept; preserve keeps spaces.
    const ChildDef* title = child(*scene, "title_txt", 1);
    ASSERT_TRUE(title && title->text);
    const TextDef& t = *title->text;
    // The newline and indentation around the element content are trimmed, while the &#10; inside
    // becomes a kept line feed.
    EXPECT_EQ(t.text, "Привет,\nмир!");
    EXPECT_EQ(t.format.font, "DejaVu Serif");
    EXPECT_EQ(t.format.size, 32);
    // color="#FF8000" is read as the number 0xFF8000.
    EXPECT_EQ(t.format.color, 0xFF8000u);
    EXPECT_EQ(t.format.align, "center");
    EXPECT_EQ(t.format.bold, true);
    EXPECT_EQ(t.format.italic, false);
    EXPECT_EQ(t.format.leading, 4);
    EXPECT_EQ(t.width, 300);
    EXPECT_EQ(t.height, 80);
    EXPECT_TRUE(t.multiline);
    EXPECT_TRUE(t.wordWrap);
    EXPECT_TRUE(t.selectable);
    const ChildDef* pad = child(*scene, "pad_txt", 7);
    ASSERT_TRUE(pad && pad->text);
    // xml:space="preserve" keeps the two spaces on each side, and the non-ASCII text passes
    // through unchanged.
    EXPECT_EQ(pad->text->text, "  İstanbul  ");
    EXPECT_FALSE(pad->text->format.font.has_value());  // the field's default applies
    // Neither font nor selectable is given, so font stays unset and selectable is false.
    EXPECT_FALSE(pad->text->selectable);
    // Frame 7 falls in the second title_txt span, so this finds the later field.
    const ChildDef* later = child(*scene, "title_txt", 7);
    ASSERT_TRUE(later && later->text);
    EXPECT_EQ(later->text->text, "later field, same name");
}

TEST_F(LibraryLoaderTest, FilesLoadInNameOrderAndOnlyXmlCounts) {
    dir.writeLibrary("b.xml", R"(<library><symbol name="B"/></library>)");
    dir.writeLibrary("a.xml", R"(<library><symbol name="A"><clip symbol="B"/></symbol></library>)");
    dir.writeLibrary("notes.txt", "not a library file");
    LibraryLoadReport r = load();
    EXPECT_TRUE(r.ok()) << ::testing::PrintToString(r.problems);
    EXPECT_EQ(r.files, (std::vector<std::string>{"a.xml", "b.xml"}));
    // A clip may use a symbol from a later file.
    ASSERT_TRUE(lib.find("A"));
    // A's clip survives although B is only defined in b.xml, which is read after a.xml.
    EXPECT_EQ(lib.find("A")->children.size(), 1u);
}

using LibraryInstanceTest = test::RuntimeTest;

// Builds instances from the loaded Scene through the global library and checks that children
// appear, persist and change with the frame.
TEST_F(LibraryInstanceTest, ClipFromLoadedSymbolHasNamedChildrenOnTheirFrames) {
    TempLibraryDir dir;
    dir.writeArt("ui/box.svg", test::svgOfSize(100, 50));
    dir.writeLibrary("good.xml", kGoodLibrary);
    LibraryLoadReport r = loadLibrary(dir.libraryDir(), dir.artDir(), SymbolLibrary::global());
    ASSERT_TRUE(r.ok()) << ::testing::PrintToString(r.problems);

    auto clip = std::make_shared<MovieClip>("Scene");
    stage().addChild(clip);
    clip->gotoAndStop("start");
    // "start" is frame 1 and box_mc spans 2-8, so it is absent.
    EXPECT_EQ(clip->getChildByName("box_mc"), nullptr);
    auto* title = clip->child<TextField>("title_txt");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Привет,\nмир!");
    EXPECT_EQ(title->defaultTextFormat().font, "DejaVu Serif");
    EXPECT_EQ(title->textColor(), 0xFF8000u);
    EXPECT_TRUE(title->multiline());
    EXPECT_EQ(title->boxWidth(), 300);

    clip->gotoAndStop(2);
    auto* box = clip->child<MovieClip>("box_mc");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->className(), "Box");
    EXPECT_EQ(box->numChildren(), 1);  // its shape
    // Position and alpha come from the frame-2 key: y=20, alpha 0.5.
    EXPECT_EQ(box->y(), 20);
    EXPECT_EQ(box->alpha(), 0.5);

    clip->gotoAndStop(6);
    EXPECT_EQ(clip->child<MovieClip>("box_mc"), box);  // one instance across its span
    // This is the same tween as in the definition test: frame 6 gives 1.5.
    EXPECT_DOUBLE_EQ(box->scaleX(), 1.5);
    // Frame 6 is still inside title_txt's span 1-6, so the same field remains.
    EXPECT_EQ(clip->child<TextField>("title_txt"), title);

    // "end" is frame 10: box_mc's span ended at 8, and title_txt is now the separate field on
    // 7-10.
    clip->gotoAndStop("end");
    EXPECT_EQ(clip->getChildByName("box_mc"), nullptr);
    auto* later = clip->child<TextField>("title_txt");
    ASSERT_TRUE(later);
    EXPECT_NE(later, title);
    EXPECT_EQ(later->text(), "later field, same name");
    // hidden_mc has no frames attribute, so it exists on every frame, including 10.
    auto* hidden = clip->child<MovieClip>("hidden_mc");
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->visible());
    EXPECT_EQ(hidden->rotation(), 45);
}

// One broken entry next to a good one: the message names file, line and symbol, the
// rest loads.
struct BrokenCase {
    std::string what;
    std::string xml;        // the file b_broken.xml
    std::string fragment;   // expected in one problem line
    // Extra assertions on the resulting library; a null check skips them.
    std::function<void(const SymbolLibrary&)> check = nullptr;
};

// Returning size_t(-1) for a missing symbol keeps a missing S from ever matching an expected
// count.
size_t childCount(const SymbolLibrary& lib, const char* name) {
    auto d = lib.find(name);
    return d ? d->children.size() : size_t(-1);
}

// A valid child placed in every generated S, so S has one child when the broken entry is dropped
// and two when it is kept.
const char* const kOkChild = R"(<text name="ok_txt">fine</text>)";

// The lines are fixed: <library> on 1, <symbol> on 2, the good child on 3 and the body on 4, which
// the message "b_broken.xml:4:" depends on. The default three frames bound every span and label.
std::string symbolS(const std::string& body, const std::string& attrs = "frames=\"3\"") {
    return "<library>\n<symbol name=\"S\" " + attrs + ">\n" + kOkChild + "\n" + body + "\n</symbol>\n</library>\n";
}

std::vector<BrokenCase> brokenCases() {
    // Makes a check that S ended up with exactly n children.
    auto childrenOfS = [](size_t n) {
        return [n](const SymbolLibrary& lib) { EXPECT_EQ(childCount(lib, "S"), n); };
    };
    // Each case is written as b_broken.xml next to a_good.xml, which sorts first and so loads
    // first. That is why the redefinition names a_good.xml:2 as the first definition and the later
    // two-frame Good wins. Where keys are counted, the element's own attributes make one key, so
    // two keys on frame 2 leave two keys, not three. For P and Q, which use each other, exactly
    // one of the two clips is kept.
    return {
        {"unclosed element", "<library><symbol name=\"S\">", "b_broken.xml:1: XML error",
         [](const SymbolLibrary& lib) { EXPECT_FALSE(lib.has("S")); }},
        {"empty file", "", "b_broken.xml:1: XML error: No document element"},
        {"wrong root", "<symbols/>", "root element is <symbols>, not <library>"},
        {"unknown nested symbol", symbolS(R"(<clip symbol="Nope" name="n_mc"/>)"),
         "b_broken.xml:4: symbol 'S': clip 'n_mc' uses unknown symbol 'Nope'; child dropped", childrenOfS(1)},
        {"duplicate instance name on a shared frame",
         symbolS(R"(<text name="t" frames="1-2"/><text name="t" frames="2-3"/>)"),
         "duplicate instance name 't' on frame 2", childrenOfS(2)},
        {"label out of range", symbolS(R"(<label name="far" frame="9"/>)"),
         "symbol 'S': label 'far' at frame 9 outside 1-3; dropped",
         [](const SymbolLibrary& lib) { EXPECT_TRUE(lib.find("S")->labels.empty()); }},
        {"duplicate label", symbolS(R"(<label name="a" frame="1"/><label name="a" frame="2"/>)"),
         "duplicate label 'a' at frame 2",
         [](const SymbolLibrary& lib) {
             // Only the first label 'a' remains, at frame 1.
             ASSERT_EQ(lib.find("S")->labels.size(), 1u);
             EXPECT_EQ(lib.find("S")->labels[0].frame, 1);
         }},
        {"span past the end", symbolS(R"(<text name="t" frames="2-9"/>)"), "clamped to 2-3",
         [](const SymbolLibrary& lib) {
             // frames="2-9" against three frames is clamped to 2-3 and the field is kept, after
             // ok_txt.
             ASSERT_EQ(childCount(lib, "S"), 2u);
             EXPECT_EQ(lib.find("S")->children[1].lastFrame, 3);
         }},
        {"span before frame 1", symbolS(R"(<text name="t" frames="0-2"/>)"), "clamped to 1-2", childrenOfS(2)},
        {"inverted span", symbolS(R"(<text name="t" frames="3-1"/>)"), "inverted frame span frames=\"3-1\"; child dropped",
         childrenOfS(1)},
        {"span outside", symbolS(R"(<text name="t" frames="5-6"/>)"), "lies outside 1-3; child dropped",
         childrenOfS(1)},
        {"unreadable span", symbolS(R"(<text name="t" frames="one"/>)"), "bad frame span", childrenOfS(1)},
        {"missing art file", symbolS(R"(<shape art="ui/nope.svg"/>)"), "missing art file 'ui/nope.svg'",
         childrenOfS(1)},
        {"broken svg file", symbolS(R"(<shape art="bad.svg"/>)"), "broken SVG 'bad.svg'", childrenOfS(1)},
        {"svg file with a DOCTYPE", symbolS(R"(<shape art="doctype.svg"/>)"),
         "broken SVG 'doctype.svg': has a DOCTYPE", childrenOfS(1)},
        {"compressed svg file", symbolS(R"(<shape art="packed.svgz"/>)"),
         "broken SVG 'packed.svgz': not plain XML text", childrenOfS(1)},
        {"svg without size", symbolS(R"(<shape><svg xmlns="http://www.w3.org/2000/svg" width="huge"/></shape>)"),
         "broken inline SVG: no usable width/height or viewBox; shape dropped", childrenOfS(1)},
        {"shape without art", symbolS(R"(<shape x="1"/>)"), "<shape> without art", childrenOfS(1)},
        {"resolution out of range",
         symbolS(R"(<shape resolution="2"><svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/></shape>)"),
         "resolution 2 is outside 0.25 to 1; 1 is used",
         [](const SymbolLibrary& lib) {
             // Resolution 2 is replaced by 1 and the shape is kept.
             ASSERT_EQ(childCount(lib, "S"), 2u);
             EXPECT_EQ(lib.find("S")->children[1].art->resolution, 1);
         }},
        {"clip without symbol", symbolS(R"(<clip name="c"/>)"), "<clip> without a symbol", childrenOfS(1)},
        {"symbol without name", R"(<library><symbol frames="2"/></library>)", "<symbol> without a name"},
        {"symbol redefined", R"(<library><symbol name="Good" frames="2"><text name="g">g</text></symbol></library>)",
         "b_broken.xml:1: symbol 'Good': defined again (first in a_good.xml:2); the later one wins",
         [](const SymbolLibrary& lib) { EXPECT_EQ(lib.find("Good")->totalFrames, 2); }},
        {"bad number", symbolS(R"(<text name="t" x="1O0" y="7"/>)"), "bad number x=\"1O0\"; using 0",
         [](const SymbolLibrary& lib) {
             // The unreadable x falls back to 0, while the valid y=7 still applies.
             ASSERT_EQ(childCount(lib, "S"), 2u);
             EXPECT_EQ(lib.find("S")->children[1].keys[0].props.x, 0);
             EXPECT_EQ(lib.find("S")->children[1].keys[0].props.y, 7);
         }},
        {"bad colour", symbolS(R"(<text name="t" color="red"/>)"), "bad colour color=\"red\"",
         [](const SymbolLibrary& lib) {
             ASSERT_EQ(childCount(lib, "S"), 2u);
             // A bad colour leaves the colour unset instead of substituting one.
             EXPECT_FALSE(lib.find("S")->children[1].text->format.color.has_value());
         }},
        {"short colour", symbolS(R"(<text name="t" color="#FFF"/>)"), "bad colour color=\"#FFF\""},
        {"bad flag", symbolS(R"(<text name="t" bold="yes"/>)"), "bad flag bold=\"yes\""},
        {"bad alignment", symbolS(R"(<text name="t" align="middle"/>)"), "bad align=\"middle\""},
        {"bad text size", symbolS(R"(<text name="t" size="-3"/>)"), "text size must be positive"},
        {"alpha out of range", symbolS(R"(<text name="t" alpha="2"/>)"), "alpha 2 outside 0..1; using 1"},
        {"bad frame count", symbolS("", "frames=\"many\""), "bad frame count frames=\"many\"; using 1"},
        {"key after the span", symbolS(R"(<clip symbol="Good" frames="1-2"><key frame="3" x="1"/></clip>)"),
         "key at frame 3 after the child's frames 1-2 and not the end of a tween; dropped",
         [](const SymbolLibrary& lib) { EXPECT_EQ(lib.find("S")->children[1].keys.size(), 1u); }},
        {"key before the span", symbolS(R"(<clip symbol="Good" frames="2-3"><key frame="1" x="1"/></clip>)"),
         "key at frame 1 before the child's frames 2-3; dropped", childrenOfS(2)},
        {"key without frame", symbolS(R"(<clip symbol="Good"><key x="1"/></clip>)"),
         "key without a valid frame", childrenOfS(2)},
        {"two keys on one frame", symbolS(R"(<clip symbol="Good"><key frame="2"/><key frame="2"/></clip>)"),
         "second key at frame 2; dropped",
         [](const SymbolLibrary& lib) { EXPECT_EQ(lib.find("S")->children[1].keys.size(), 2u); }},
        {"unknown attribute", symbolS(R"(<clip symbol="Good" scalex="2"/>)"),
         "unknown attribute 'scalex' on <clip> ignored", childrenOfS(2)},
        {"unknown element", symbolS(R"(<shap art="x.svg"/>)"), "unknown element <shap> in <symbol> ignored",
         childrenOfS(1)},
        {"symbol inside itself", symbolS(R"(<clip symbol="S" name="me"/>)"),
         "clip of 'S' would contain 'S' inside itself; child dropped", childrenOfS(1)},
        {"symbols inside each other",
         R"(<library><symbol name="P"><clip symbol="Q"/></symbol><symbol name="Q"><clip symbol="P"/></symbol></library>)",
         "would contain", [](const SymbolLibrary& lib) { EXPECT_EQ(childCount(lib, "P") + childCount(lib, "Q"), 1u); }},
    };
}

// The art for the SVG cases is written once: a file cut off inside a tag, one whose DOCTYPE
// declares two entities that expand to each other, and four bytes that are not XML text.
TEST_F(LibraryLoaderTest, BrokenEntriesAreReportedAndTheRestLoads) {
    dir.writeArt("bad.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"><rect</svg>");
    dir.writeArt("doctype.svg", "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>"
                                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">&a;</svg>");
    dir.writeArt("packed.svgz", std::string("\x1f\x8b\x08\x00", 4));
    dir.writeLibrary("a_good.xml", "<library>\n<symbol name=\"Good\" frames=\"4\"><text name=\"g\">g</text></symbol>\n</library>");
    // Each pass overwrites b_broken.xml, loads into a new library and clears the log, so the
    // fragment must come from this pass alone.
    for (const BrokenCase& c : brokenCases()) {
        SCOPED_TRACE(c.what);
        dir.writeLibrary("b_broken.xml", c.xml);
        SymbolLibrary fresh;
        log.clear();
        LibraryLoadReport r = loadLibrary(dir.libraryDir(), dir.artDir(), fresh);
        bool found = false;
        // The fragment may appear in any problem line, not only the first.
        for (const auto& p : r.problems) found = found || p.find(c.fragment) != std::string::npos;
        EXPECT_TRUE(found) << "problems: " << ::testing::PrintToString(r.problems);
        // Each problem must also have gone to the log with the same text.
        EXPECT_TRUE(log.contains(c.fragment));
        // Good from a_good.xml must survive every broken neighbour with its one child intact.
        ASSERT_TRUE(fresh.has("Good"));
        EXPECT_EQ(fresh.find("Good")->children.size(), 1u);
        if (c.check) c.check(fresh);
    }
}

TEST_F(LibraryLoaderTest, MissingFolderIsReported) {
    LibraryLoadReport r = loadLibrary(dir.libraryDir() + "/nowhere", dir.artDir(), lib);
    // A missing folder gives exactly one problem and nothing else.
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find("cannot open the library folder"), std::string::npos);
    EXPECT_TRUE(log.contains("cannot open the library folder"));
}

// Cut the good file anywhere and load it again: never a crash, always a clean report.
TEST_F(LibraryLoaderTest, TruncatedFilesNeverCrash) {
    std::string good = kGoodLibrary;
    // Takes prefixes of 0, 11, 22 ... bytes, stopping before the full text. Each prefix lacks at
    // least the closing > of </library>, so none may load cleanly. Cuts count bytes, so some may
    // fall inside a two-byte Cyrillic character.
    for (size_t cut = 0; cut + 1 < good.size(); cut += 11) {
        dir.writeLibrary("good.xml", good.substr(0, cut));
        SymbolLibrary fresh;
        LibraryLoadReport r = loadLibrary(dir.libraryDir(), dir.artDir(), fresh);
        EXPECT_FALSE(r.ok()) << "cut at " << cut;
    }
}

// In a run of its own, so the override ends with it; the environment is put back however
// the test ends.
using LibraryPaths = test::RuntimeTest;

// While VIMO_ASSETS_DIR is set, library and art are its subfolders. The override is reset with
// std::nullopt before the scope ends, so the checks below see neither.
TEST_F(LibraryPaths, DefaultFoldersFollowTheContentRoot) {
    {
        test::ScopedEnv env("VIMO_ASSETS_DIR", "/opt/vimo/assets");
        EXPECT_EQ(defaultLibraryDir(), "/opt/vimo/assets/library");
        EXPECT_EQ(defaultArtDir(), "/opt/vimo/assets/art");
        setAssetsDirectoryOverride("/media/copy/assets");  // --assets wins over the environment
        EXPECT_EQ(defaultLibraryDir(), "/media/copy/assets/library");
        EXPECT_EQ(defaultArtDir(), "/media/copy/assets/art");
        setAssetsDirectoryOverride(std::nullopt);
    }
    // Without either, the content that came with the program: the build tree's folder.
    test::ScopedEnv none("VIMO_ASSETS_DIR", nullptr);
    std::error_code ec;
    // Without either, the root is the assets folder beside the running executable, read through
    // the Linux /proc/self/exe link, and its sounds folder must be there too.
    std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "assets";
    EXPECT_EQ(assetsDirectory(), beside.string());
    EXPECT_EQ(defaultLibraryDir(), beside.string() + "/library");
    EXPECT_TRUE(std::filesystem::is_directory(beside / "sounds"));
}

} // namespace
} // namespace vimo
