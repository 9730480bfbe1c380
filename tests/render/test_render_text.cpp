// Text fields through pango: glyphs of every catalogue language inside the box,
// alignment, word wrap and line feeds.
#include <memory>
#include <string>

#include "RenderFixture.h"
#include "platform/TextField.h"

namespace vimo::rtest {
namespace {

class RenderText : public RenderTest {
protected:
    // Builds a white, single-format text field with its top-left corner at (x, y) and a box of w
    // by h, and adds it to the stage. The field is returned so that tests can change its wrap,
    // format or text later; the stage holds it too.
    std::shared_ptr<TextField> field(const std::string& text, double x, double y, double w, double h,
                                     double size = 30, const std::string& align = "left") {
        auto f = std::make_shared<TextField>();
        TextFormat fmt;
        fmt.font = "DejaVu Sans";
        fmt.size = size;
        fmt.color = 0xFFFFFF;
        fmt.align = align;
        f->setDefaultTextFormat(fmt);
        f->setWidth(w);
        f->setHeight(h);
        f->setX(x);
        f->setY(y);
        f->setText(text);
        stage().addChild(f);
        return f;
    }
};

// Each text is drawn alone in a 400x60 box at (100,100). inkIn takes corner coordinates, so
// (100,100,500,160) is exactly that box.
TEST_F(RenderText, LatinCyrillicAndTurkishInkStaysInsideTheBox) {
    const char* texts[] = {"GAME OVER", "ИГРА ОКОНЧЕНА", "OYUN BİTTİ ış ğ", "Spielende äöü ß", "Å Ø é ç"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        stage().removeChildren();
        field(t, 100, 100, 400, 60);
        frame();
        Ink inside = inkIn(renderer, 100, 100, 500, 160);
        EXPECT_GT(inside.count, 200);
        // The top 2 pixels inside the box stay empty, so the first inked row is 102 or lower.
        EXPECT_GE(inside.minY, 102);  // the 2 px gutter
        Ink all = inkIn(renderer, 0, 0, 700, 300);
        // The count over the surrounding 700x300 area equals the count inside the box, so no glyph
        // spills outside it.
        EXPECT_EQ(all.count, inside.count);
    }
}

TEST_F(RenderText, LongTextIsClippedToTheBox) {
    field("A very long title that cannot fit into this narrow box at all", 100, 100, 150, 30, 30);
    frame();
    EXPECT_GT(inkIn(renderer, 100, 100, 250, 130).count, 100);
    // The box ends at x = 250, so no ink may appear from there to x = 768, even though the text is
    // far wider.
    EXPECT_EQ(inkIn(renderer, 250, 80, 768, 150).count, 0);
}

// Real glyphs, not replacement boxes: the letters differ where the alphabet says they do.
TEST_F(RenderText, TurkishDotsAndCombiningMarksAreDrawn) {
    struct Pair {
        const char* plain;
        const char* marked;
    };
    const Pair pairs[] = {{"I", "İ"}, {"e", "e\xCC\x81"}, {"s", "ş"}, {"g", "ğ"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.marked);
        stage().removeChildren();
        field(p.plain, 0, 0, 200, 100, 48);
        field(p.marked, 300, 0, 200, 100, 48);
        frame();
        // The two fields sit side by side. Plain is drawn in x 0–200 and marked in x 300–500, so
        // each region holds one glyph.
        Ink plain = inkIn(renderer, 0, 0, 200, 100), marked = inkIn(renderer, 300, 0, 500, 100);
        ASSERT_GT(plain.count, 0);
        EXPECT_GT(marked.count, plain.count);
        // The mark sits above (dot, acute, breve) or below (cedilla) the base letter.
        EXPECT_TRUE(marked.minY < plain.minY - 2 || marked.maxY > plain.maxY + 2);
    }
    // Dotless ı has less ink than i.
    stage().removeChildren();
    field("i", 0, 0, 200, 100, 48);
    field("ı", 300, 0, 200, 100, 48);
    frame();
    // Dotless ı must differ from i by having less ink, yet still draw something.
    EXPECT_LT(inkIn(renderer, 300, 0, 500, 100).count, inkIn(renderer, 0, 0, 200, 100).count);
    EXPECT_GT(inkIn(renderer, 300, 0, 500, 100).count, 0);
}

TEST_F(RenderText, AlignmentPlacesInkInTheBox) {
    struct Case {
        const char* align;
        double lo, hi;  // expected ink centre on x
    };
    // The box is 600 wide, so centred text lands near x = 300. Left and right keep the 2 px
    // gutter: ink starts after x = 2 and ends before x = 598.
    const Case cases[] = {{"left", 2, 60}, {"center", 280, 320}, {"right", 540, 598}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        stage().removeChildren();
        auto f = field("OK", 0, 0, 600, 60, 30, c.align);
        frame();
        Ink ink = inkIn(renderer, 0, 0, 600, 60);
        EXPECT_GT(ink.centreX(), c.lo);
        EXPECT_LT(ink.centreX(), c.hi);
        // The same with word wrap on.
        f->setWordWrap(true);
        frame();
        Ink wrapped = inkIn(renderer, 0, 0, 600, 60);
        // Turning word wrap on must not move short text that fits on one line, within 2 px.
        EXPECT_NEAR(wrapped.centreX(), ink.centreX(), 2);
    }
}

TEST_F(RenderText, WordWrapAndLineFeedsMakeMoreLines) {
    const std::string text = "The purple monster knows every answer";
    auto one = field(text, 0, 0, 300, 200, 24);
    frame();
    Ink single = inkIn(renderer, 0, 0, 300, 200);
    ASSERT_GT(single.count, 0);
    // At size 24, one line of ink is under 30 px tall. Wrapping in a 300 px box must give more
    // than 40 px of height, meaning at least a second line.
    EXPECT_LT(single.maxY - single.minY, 30);

    one->setWordWrap(true);
    frame();
    Ink wrapped = inkIn(renderer, 0, 0, 300, 200);
    EXPECT_GT(wrapped.maxY - wrapped.minY, 40);
    // Wrapped lines keep the right gutter: 300 − 2 = 298.
    EXPECT_LE(wrapped.maxX, 298);

    // A line feed breaks even in a single-line field.
    stage().removeChildren();
    auto fed = field("YES\nNO", 0, 0, 300, 200, 24);
    ASSERT_FALSE(fed->multiline());
    frame();
    Ink two = inkIn(renderer, 0, 0, 300, 200);
    EXPECT_GT(two.maxY - two.minY, 40);
    // The line feed only affects drawing; text() returns the string unchanged.
    EXPECT_EQ(fed->text(), "YES\nNO");
}

TEST_F(RenderText, ChangesToTextFormatAndBoxShowOnTheNextFrame) {
    auto f = field("Hi", 0, 0, 300, 100, 20);
    frame();
    Ink small = inkIn(renderer, 0, 0, 300, 100);
    TextFormat big;
    big.size = 40;
    big.bold = true;
    f->setTextFormat(big);
    frame();
    Ink large = inkIn(renderer, 0, 0, 300, 100);
    // Doubling the size and adding bold must more than triple the inked pixels.
    EXPECT_GT(large.count, small.count * 3);

    f->setTextColor(0xFF0000);
    frame();
    bool sawRed = false;
    for (int y = 0; y < 60 && !sawRed; ++y)
        for (int x = 0; x < 100 && !sawRed; ++x) sawRed = px(x, y) == 0xFFFF0000;
    EXPECT_TRUE(sawRed);

    f->setText("");
    frame();
    // Empty text leaves no ink at all.
    EXPECT_EQ(inkIn(renderer, 0, 0, 300, 100).count, 0);
}

TEST_F(RenderText, TextIsDrawnAtTheScreenScale) {
    stage().setScreenSize(640, 1136);
    field("ИГРА", 384, 512, 300, 60, 40);
    frame();
    // The stage is 768 wide, shown on a 640-wide screen, so s ≈ 0.833. The box at (384,512), 60
    // high, maps to x ≥ 320, y ≥ 426 and a bottom of 476. The +1 allows for rounding.
    const double s = 640.0 / 768.0;
    Ink ink = inkIn(renderer, 0, 0, 640, 1136);
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.minX, int(384 * s));
    EXPECT_GE(ink.minY, int(512 * s));
    EXPECT_LE(ink.maxY, int((512 + 60) * s) + 1);
}

} // namespace
} // namespace vimo::rtest
