// The info and settings screen: layout per device, page taps through the scroller with
// the tap tolerance, settings saved at once, language change, switches and links.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ShellFixture.h"
#include "platform/Bitmap.h"
#include "platform/Config.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/Symbol.h"
#include "platform/TextField.h"
#include "platform/net/PercentEncoding.h"
#include "platform/render/Renderer.h"
#include "platform/system/Navigate.h"
#include "services/GameCenterExample.h"
#include "shell/Info.h"
#include "shell/Sound_Klasse.h"
#include "shell/Sprache.h"
#include "shell/Titel.h"
#include "tween/TweenMax.h"

namespace vimo {
namespace {

class InfoTest : public test::ShellTest {
protected:
    // Links are recorded instead of opened, so the tests can read the URLs.
    void SetUp() override {
        ShellTest::SetUp();
        urls = std::make_shared<RecordingUrlOpener>();
        setUrlOpener(urls);
    }
    // Start, wait for the title, go to the info screen and wait until it is shown.
    Info& openInfo() {
        Main& m = start();
        rt.advance(1.0);
        m.play_info();
        rt.advance(1.0);
        auto* info = dynamic_cast<Info*>(m.info_screen.get());
        if (!info) throw std::runtime_error("no info screen");
        sound->clearEvents();
        return *info;
    }
    // The centre in stage coordinates, where the pointer calls take their positions.
    Point centreOf(const DisplayObject* o) {
        Rectangle r = o->getBounds(&stage());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A finger drag up the page from `p`, a frame per step.
    void dragUp(Point p, int steps, double stepPx) {
        // The tick after the press lets the press register before the first move.
        rt.pointerDown(p.x, p.y);
        rt.tick();
        for (int i = 1; i <= steps; ++i) {
            rt.pointerMove(p.x, p.y - stepPx * i);
            rt.tick();
        }
        rt.pointerUp(p.x, p.y - stepPx * steps);
    }
    // Press and release at the same point with a frame between them, so no movement counts against
    // the tap tolerance.
    void tap(const DisplayObject* o) {
        Point p = centreOf(o);
        rt.pointerDown(p.x, p.y);
        rt.tick();
        rt.pointerUp(p.x, p.y);
        rt.tick();
    }
    std::shared_ptr<RecordingUrlOpener> urls;
};

// Phone profiles show frame 3 with the scroller at x 0, y 270. Desktop and the wide tablet show
// frame 1 with the scroller at x 113, y 288. Only the height changes within each group, and the
// width is always 540.
TEST_F(InfoTest, LayoutAndScrollerPerDevice) {
    struct Case {
        const char* profile;
        int frame;
        double x, y, h;
        bool logoMoved;
    };
    for (Case c : {Case{"phone", 3, 0, 270, 765, true}, Case{"phone-tall", 3, 0, 270, 780, true},
                   Case{"desktop", 1, 113, 288, 740, false}, Case{"tablet-wide", 1, 113, 288, 780, false}}) {
        SCOPED_TRACE(c.profile);
        newRun();
        useProfile(c.profile);
        Info& info = openInfo();
        EXPECT_EQ(info.currentFrame(), c.frame);
        EXPECT_EQ(info.alpha(), 1);
        ASSERT_NE(info._scroller, nullptr);
        EXPECT_EQ(info._scroller->name(), "scroller");
        // The scroller must be the last child, so it draws over the artwork and receives the
        // touches.
        EXPECT_EQ(info.getChildAt(info.numChildren() - 1), info._scroller.get());  // above the artwork
        EXPECT_EQ(info._scroller->x(), c.x);
        EXPECT_EQ(info._scroller->y(), c.y);
        EXPECT_EQ(info._scroller->width(), 540);
        EXPECT_EQ(info._scroller->height(), c.h);
        EXPECT_EQ(info._content->currentFrame(), 2);  // German page
        EXPECT_EQ(info.page("sprach_mc")->currentFrame(), 1);
        EXPECT_EQ(*sound->lastVolumeOf("sound_loop") < 1.0, true);  // the title loop fades out for sound_info
        MovieClip* logo = info.vimo_mc();
        ASSERT_NE(logo, nullptr);
        // Only on the phone profiles has a script moved the logo.
        EXPECT_EQ(logo->scriptTransformed(), c.logoMoved);
    }
}

TEST_F(InfoTest, PageButtonsSetSelectorsAndSaveAtOnce) {
    struct Case {
        const char* button;
        const char* selector;
        int frame;
        const char* member;
        int stored;
    };
    // The stored number is not the frame. For example, schrift_2_btn stores 1 and schrift_1_btn
    // stores 2.
    const Case cases[] = {
        {"kids_btn", "kids_mc", 2, "kidsmode", 2},        {"eltern_btn", "kids_mc", 1, "kidsmode", 0},
        {"schrift_2_btn", "schrift_mc", 2, "schrift", 1}, {"schrift_1_btn", "schrift_mc", 1, "schrift", 2},
        {"swipe_invert_btn", "swipe_mc", 2, "swipe", 1},  {"swipe_normal_btn", "swipe_mc", 1, "swipe", 0},
        {"brain_btn", "brain_mc", 2, "brain", 1},         {"normal_btn", "brain_mc", 1, "brain", 0},
    };
    Info& info = openInfo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        int clicks = sound->playCount("sound_button");
        // Equal start and end positions make each release count as a tap.
        info.start_y = 0;
        info.end_y = 0;
        info.mouse_up(c.button);
        EXPECT_EQ(info.page(c.selector)->currentFrame(), c.frame);
        EXPECT_EQ(readSettings().get(c.member).toInt(), c.stored);
        EXPECT_EQ(sound->playCount("sound_button"), clicks + 1);
    }
    // The last button of each pair set the selector back, so the in-memory values are off again.
    EXPECT_FALSE(main->brain);
    EXPECT_EQ(main->schrift, 2);
}

TEST_F(InfoTest, TapToleranceCountsOnlyVerticalMovement) {
    Info& info = openInfo();
    struct Case { int startY, endY, startX, endX; bool acts; };
    // The cases show the rule: a move 15 or more upward blocks the tap, while 14 still acts.
    // Moving 300 across or 200 downward does not block it.
    for (Case c : {Case{0, -14, 0, 0, true}, Case{0, -15, 0, 0, false}, Case{-40, -26, 0, 0, true},
                   Case{0, 0, 0, 300, true}, Case{-100, 100, 0, 0, true}}) {
        // kidsmode and the selector are reset each time, so a case that does not act can be seen.
        main->kidsmode = 0;
        info.page("kids_mc")->gotoAndStop(1);
        info.start_x = c.startX;
        info.end_x = c.endX;
        info.start_y = c.startY;
        info.end_y = c.endY;
        info.mouse_up("kids_btn");
        EXPECT_EQ(main->kidsmode, c.acts ? 2 : 0) << c.startY << " -> " << c.endY;
    }
    info.start_y = info.end_y = 0;
    // Names that are not buttons; the test only needs these calls to return.
    info.mouse_up("nothing_here");  // not a button: nothing
    info.mouse_up("instance42");
}

TEST_F(InfoTest, AFingerTapOnThePageGoesThroughTheScroller) {
    Info& info = openInfo();
    MovieClip* kids = info.page("kids_btn");
    ASSERT_NE(kids, nullptr);
    tap(kids);
    EXPECT_EQ(main->kidsmode, 2);
    EXPECT_EQ(info.page("kids_mc")->currentFrame(), 2);

    // A long drag scrolls the page and is no tap.
    MovieClip* parentsButton = info.page("eltern_btn");
    Point p = centreOf(parentsButton);
    // Ten steps of 30 pixels, 300 in all, far beyond the tap tolerance. The parents button must
    // therefore not set kidsmode back to 0.
    rt.pointerDown(p.x, p.y);
    for (int i = 1; i <= 10; ++i) {
        rt.tick();
        rt.pointerMove(p.x, p.y - i * 30);
    }
    rt.pointerUp(p.x, p.y - 300);
    rt.advance(1);
    EXPECT_EQ(main->kidsmode, 2);
}

TEST_F(InfoTest, LanguageButtonsSaveReloadAndRebuild) {
    struct Case { const char* button; int frame; int number; const char* file; };
    for (Case c : {Case{"english_btn", 2, 1, "fragen_en.xml"}, Case{"turk_btn", 4, 4, "fragen_tr.xml"},
                   Case{"schweden_btn", 5, 5, "fragen_sv.xml"}, Case{"franz_btn", 6, 6, "fragen_fr.xml"},
                   Case{"deutsch_btn", 1, 2, "fragen_de.xml"}}) {
        SCOPED_TRACE(c.button);
        newRun();
        Info& info = openInfo();
        // The weak pointer expiring shows that nothing else kept the old screen alive after the
        // language button removed it.
        std::weak_ptr<MovieClip> old = main->info_screen;
        info.start_y = info.end_y = 0;
        info.mouse_up(c.button);
        EXPECT_EQ(main->sprache_nr, c.number);
        EXPECT_EQ(main->temp_pfad, c.file);
        EXPECT_EQ(readSettings().get("sprache_nr").toInt(), c.number);
        EXPECT_EQ(main->info_screen, nullptr);  // removed at once
        EXPECT_TRUE(old.expired());
        EXPECT_FALSE(main->game_center->visible());
        rt.advance(1.0);
        auto* rebuilt = dynamic_cast<Info*>(main->info_screen.get());
        ASSERT_NE(rebuilt, nullptr);
        // English is number 1 but shows frame 2, and German is number 2 but shows frame 1. The
        // rebuilt page content uses the number as its frame.
        EXPECT_EQ(rebuilt->page("sprach_mc")->currentFrame(), c.frame);
        EXPECT_EQ(rebuilt->_content->currentFrame(), c.number);
        EXPECT_TRUE(main->xml_spielbereit);
    }
}

// Mean brightness (0 to 1) of the rendered screen, on a coarse grid.
double brightness(Renderer& r) {
    r.render();
    double sum = 0;
    int n = 0;
    for (int y = 4; y < r.height(); y += 16)
        for (int x = 4; x < r.width(); x += 16, ++n) {
            uint32_t p = r.pixelAt(x, y);
            sum += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / (3 * 255.0);
        }
    return n ? sum / n : 0;
}

// Each of 21 frames after the tap must be no darker than the darker of the page and the overlay,
// with 0.03 to spare. A dip to black on the way would fail the test.
TEST_F(InfoTest, ALanguageChangeFadesTheOverlayInOverThePageNotOverBlack) {
    Renderer renderer(stage());
    Info& info = openInfo();
    const double page = brightness(renderer);
    MovieClip* english = info.page("english_btn");
    ASSERT_NE(english, nullptr);
    Point p = centreOf(english);
    rt.pointerDown(p.x, p.y);
    rt.tick();
    rt.pointerUp(p.x, p.y);
    ASSERT_EQ(main->info_screen, nullptr);  // the old screen is gone at once
    std::vector<double> fade;
    for (int frame = 0; frame <= 20; ++frame) {
        fade.push_back(brightness(renderer));
        rt.tick();
    }
    const double overlay = fade.back();  // covered by the overlay alone
    for (size_t i = 0; i < fade.size(); ++i)
        EXPECT_GE(fade[i], std::min(page, overlay) - 0.03) << "frame " << i << " of the fade-in";
    rt.advance(1.0);
    ASSERT_NE(main->info_screen, nullptr);
    EXPECT_EQ(main->standIn, nullptr);  // the picture left with the overlay's cover
    EXPECT_GT(brightness(renderer), page - 0.03);
}

// Left and right edge of a label's ink on the page, measured from the text as drawn.
std::pair<double, double> inkSpan(const TextField& label, const DisplayObject& page) {
    TextField probe;
    TextFormat left = label.textFormat();
    left.align = "left";
    probe.setDefaultTextFormat(left);
    probe.setText(label.text());
    probe.setWidth(2000);
    probe.setHeight(label.boxHeight());
    BitmapData pixels(2000, static_cast<int>(std::ceil(label.boxHeight())), true, 0);
    pixels.draw(probe);
    int first = -1, last = -1;
    for (int x = 0; x < pixels.width(); ++x)
        for (int y = 0; y < pixels.height(); ++y)
            if (pixels.getPixel32(x, y) >> 24) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    Rectangle box = label.getBounds(&page);
    double ink = last - first + 1;
    std::string align = label.textFormat().align.value_or("left");
    double start = align == "center" ? box.x + box.width / 2 - ink / 2
                   : align == "right" ? box.right() - 2 - ink
                                      : box.x + first;
    return {start, start + ink};
}

// Searches depth first, checking the direct children of each container before going deeper.
const DisplayObject* namedIn(const DisplayObjectContainer& in, const std::string& name) {
    if (const DisplayObject* hit = in.getChildByName(name)) return hit;
    for (const auto& child : in.children())
        if (auto* c = dynamic_cast<const DisplayObjectContainer*>(child.get()))
            if (const DisplayObject* hit = namedIn(*c, name)) return hit;
    return nullptr;
}

// Collects text fields with text, skipping hidden subtrees so only labels on the shown frame
// count.
void labelsOf(const DisplayObject& o, std::vector<const TextField*>& out) {
    if (auto* t = dynamic_cast<const TextField*>(&o)) {
        if (!t->text().empty()) out.push_back(t);
        return;
    }
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (const auto& child : c->children())
            if (child->visible()) labelsOf(*child, out);
}

// Each label whose box centre lies in a face must leave a gap of 10 past that kind's mark and 4
// plus 10 before the face's right edge. It must also stay 2 inside its own box. Every button must
// have exactly one such label, in every language frame.
TEST_F(InfoTest, PageLabelsKeepClearOfTheirMarksAndFacesInEveryLanguage) {
    // How far the radio circle (or the link's icon) reaches into each kind of face.
    struct Kind { std::vector<std::string> buttons; double markRight; };
    std::vector<std::string> languages;
    for (const Sprache::Row& r : Sprache::table()) languages.push_back(r.pageButton);
    const Kind kinds[] = {
        {languages, 42},
        {{"eltern_btn", "kids_btn", "normal_btn", "brain_btn", "schrift_1_btn", "schrift_2_btn", "swipe_normal_btn",
          "swipe_invert_btn"}, 48},
        {{"web_btn", "kelo_btn", "fb_btn", "twitter_btn", "privacy_btn", "rate_btn", "mail_btn"}, 62},
    };
    const double gap = 10, border = 4;
    auto page = std::make_shared<Bild>();
    stage().addChild(page);
    for (const Sprache::Row& language : Sprache::table()) {
        SCOPED_TRACE(language.code);
        page->gotoAndStop(language.number);
        std::vector<const TextField*> labels;
        labelsOf(*page, labels);
        for (const Kind& kind : kinds)
            for (const std::string& name : kind.buttons) {
                const DisplayObject* button = namedIn(*page, name);
                ASSERT_NE(button, nullptr) << name;
                Rectangle face = button->getBounds(page.get());
                int found = 0;
                for (const TextField* label : labels) {
                    Rectangle box = label->getBounds(page.get());
                    if (!face.contains(box.x + box.width / 2, box.y + box.height / 2)) continue;
                    ++found;
                    auto [from, to] = inkSpan(*label, *page);
                    EXPECT_GE(from, face.x + kind.markRight + gap) << name << " '" << label->text() << "' touches its mark";
                    EXPECT_LE(to, face.right() - border - gap) << name << " '" << label->text() << "' reaches the edge";
                    EXPECT_GE(from, box.x + 2) << name << " '" << label->text() << "' is cut by its box";
                    EXPECT_LE(to, box.right() - 2) << name << " '" << label->text() << "' is cut by its box";
                }
                EXPECT_EQ(found, 1) << name << " has " << found << " labels";
            }
    }
}

TEST_F(InfoTest, EveryLanguageCaptionsTheSwipePictureInItsOwnWords) {
    auto page = std::make_shared<Bild>();
    stage().addChild(page);
    std::set<std::string> captions;
    for (const Sprache::Row& language : Sprache::table()) {
        page->gotoAndStop(language.number);
        std::vector<const TextField*> labels;
        labelsOf(*page, labels);
        std::string caption;
        for (const TextField* label : labels) {
            Rectangle box = label->getBounds(page.get());
            // If several labels cover this point, the last one in drawing order is taken.
            if (box.contains(270, 774)) caption = label->text();  // above the swipe picture
        }
        EXPECT_FALSE(caption.empty()) << language.code;
        // insert reports false when the caption is already in the set, meaning two languages share
        // it.
        EXPECT_TRUE(captions.insert(caption).second) << language.code << " repeats '" << caption << "'";
    }
}

TEST_F(InfoTest, AWheelNotchMovesThePageATenthOfItsWindowFromWhereItStands) {
    Info& info = openInfo();
    TouchScroll& sc = *info._scroller;
    Sprite& holder = *sc.maskContentHolder();
    // A step is a tenth of the window per notch, plus the page's wheel speed of 1 pixel.
    const double tenth = sc.maskHeight() / 10, speed = sc.mouseWheelSpeed();
    // The lowest holder position: the content height beyond the window, as a negative offset.
    const double bottom = -(info._content->height() - sc.maskHeight());
    Point over = centreOf(info.page("kids_btn"));
    auto notch = [&](int notches) {
        rt.wheel(over.x, over.y, 3 * notches);  // the window sends three lines a notch
        rt.tick();
        return holder.y();
    };
    // A notch upward at the top stays clamped at 0. After that the steps add up: one notch down,
    // two more, then one back up.
    EXPECT_DOUBLE_EQ(notch(1), 0);  // already at the top
    EXPECT_NEAR(notch(-1), -tenth - speed, 0.01);
    EXPECT_NEAR(notch(-2), -3 * tenth - 2 * speed, 0.01);
    EXPECT_NEAR(notch(1), -2 * tenth - speed, 0.01);

    // A drag and its throw move the page; the next notch goes on from there.
    dragUp(over, 10, 25);
    rt.advance(3);
    const double parked = holder.y();
    ASSERT_LT(parked, -2 * tenth - 100);
    EXPECT_NEAR(notch(1), parked + tenth + speed, 0.01);
    EXPECT_NEAR(notch(-1), parked, 0.01);
    for (int i = 0; i < 20; ++i) notch(-1);
    EXPECT_NEAR(holder.y(), bottom, 0.01);  // and it stops at the end
}

// A link stops the throw for the rest of the screen's life; the wheel keeps working.
TEST_F(InfoTest, AfterALinkAndADragTheWheelStillMovesThePage) {
    Info& info = openInfo();
    TouchScroll& sc = *info._scroller;
    Sprite& holder = *sc.maskContentHolder();
    const double notch = sc.maskHeight() / 10 + sc.mouseWheelSpeed();
    Point p = centreOf(&sc);
    info.start_y = info.end_y = 0;
    // A link sets scroll_block. The drags below must then stop where the finger leaves them, while
    // the wheel still moves the page.
    info.mouse_up("web_btn");
    ASSERT_TRUE(sc.scroll_block);
    // Done twice, so the second drag shows the first left the wheel working.
    for (int drags = 0; drags < 2; ++drags) {
        SCOPED_TRACE(drags);
        dragUp(p, 6, 30);
        rt.advance(1);
        const double dropped = holder.y();
        EXPECT_LT(dropped, -100);  // where the finger left it: no throw
        rt.wheel(p.x, p.y, 3);
        rt.tick();
        EXPECT_NEAR(holder.y(), dropped + notch, 0.01);
        rt.wheel(p.x, p.y, -3);
        rt.tick();
        EXPECT_NEAR(holder.y(), dropped, 0.01);
    }
}

TEST_F(InfoTest, ALanguageFingerTapRebuildsTheScreenFromInsideTheScroller) {
    // The screen goes away inside the scroller's own release handling; nothing may dangle.
    for (bool releaseOutside : {false, true}) {
        SCOPED_TRACE(releaseOutside ? "released outside the window" : "released on the button");
        newRun();
        Info& info = openInfo();
        MovieClip* english = info.page("english_btn");
        ASSERT_NE(english, nullptr);
        Point p = centreOf(english);
        rt.pointerDown(p.x, p.y);
        rt.tick();
        // Four pixels is within the tap tolerance, so the release still counts as a tap on the
        // button.
        rt.pointerMove(p.x, p.y + 4);
        rt.tick();
        if (releaseOutside) rt.pointerUp(-500, p.y + 4);
        else rt.pointerUp(p.x, p.y + 4);
        EXPECT_EQ(main->sprache_nr, 1);
        EXPECT_EQ(main->info_screen, nullptr);
        // The removed screen's release listener on the stage must be gone. One left behind would
        // outlive its screen.
        EXPECT_FALSE(stage().hasEventListener(MouseEvent::MOUSE_UP));
        rt.advance(1.0);
        ASSERT_NE(main->info_screen, nullptr);
        EXPECT_EQ(dynamic_cast<Info*>(main->info_screen.get())->_content->currentFrame(), 1);
    }
}

TEST_F(InfoTest, AFlickOnThePageStaysOnThePageAndSettlesSoon) {
    Info& info = openInfo();
    Sprite* holder = info._scroller->maskContentHolder();
    ASSERT_NE(holder, nullptr);
    double range = info._content->height() - info._scroller->height();
    Point p = centreOf(info._scroller.get());
    // Flicks of 160 pixels, four steps of 40, up, down and up again. For 90 frames after each one
    // the holder must stay within its range, allowing half a pixel.
    for (int direction : {-1, 1, -1}) {
        rt.pointerDown(p.x, p.y);
        for (int i = 1; i <= 4; ++i) {
            rt.tick();
            rt.pointerMove(p.x, p.y + direction * i * 40);
        }
        rt.pointerUp(p.x, p.y + direction * 160);
        for (int f = 0; f < 90; ++f) {  // settles within 1.5 s
            rt.tick();
            EXPECT_GE(holder->y(), -range - 0.5);
            EXPECT_LE(holder->y(), 0.5);
        }
        EXPECT_FALSE(TweenMax::isTweening(holder));
    }
}

// Scrolled to its end, the page ends with its own card on every device: below the card the
// screen shows nothing of the info screen but its backdrop, and no drawing of the screen runs
// off the bottom of the device's screen.
TEST_F(InfoTest, ScrolledToTheEndThePageEndsWithItsOwnCard) {
    for (const char* profile : {"phone", "phone-tall", "tablet", "tablet-retina", "tablet-wide", "small", "desktop"}) {
        SCOPED_TRACE(profile);
        newRun();
        useProfile(profile);
        Info& info = openInfo();
        Sprite* holder = info._scroller->maskContentHolder();
        ASSERT_NE(holder, nullptr);
        const double range = info._content->height() - info._scroller->height();
        const Point p = info._scroller->localToGlobal({270, 300});
        // Up to six drags of 240 pixels, each followed by 1.5 seconds to settle, until the holder
        // is at the end of its range.
        for (int drag = 0; drag < 6 && holder->y() > -range + 0.5; ++drag) {
            rt.pointerDown(p.x, p.y);
            for (int i = 1; i <= 8; ++i) {
                rt.tick();
                rt.pointerMove(p.x, p.y - i * 30);
            }
            rt.pointerUp(p.x, p.y - 240);
            rt.advance(1.5);
        }
        ASSERT_NEAR(holder->y(), -range, 0.5);

        const DisplayObject* card = nullptr;
        // The loop keeps the last shape whose art comes from page.svg.
        for (int i = 0; i < info._content->numChildren(); ++i) {
            auto* shape = dynamic_cast<Shape*>(info._content->getChildAt(i));
            if (shape && shape->art() && shape->art()->source.find("page.svg") != std::string::npos) card = shape;
        }
        ASSERT_NE(card, nullptr);
        // The device screen's corners in stage coordinates, for checking that artwork does not run
        // past the screen.
        const Point top = stage().screenToStage({0, 0});
        const Point bottom = stage().screenToStage({double(stage().screenWidth()), double(stage().screenHeight())});
        const double cardEnd = card->getBounds(&stage()).bottom();
        EXPECT_LE(cardEnd, bottom.y) << "the page's end is off the screen";

        Renderer renderer(stage());
        renderer.render();
        std::vector<uint32_t> shown;
        // Rows from the first whole row below the card's end down to the bottom of the render are
        // kept for comparison.
        const int firstRow = std::max(0, int(std::ceil(stage().stageToScreen({0, cardEnd}).y)) + 1);
        for (int y = firstRow; y < renderer.height(); ++y)
            for (int x = 0; x < renderer.width(); ++x) shown.push_back(renderer.pixelAt(x, y));
        std::vector<DisplayObject*> artwork;
        // Everything but the backdrop and the scroller is checked against the screen edges and
        // then hidden. If the second render differs below the card, something other than the
        // backdrop was drawn there.
        for (int i = 1; i < info.numChildren(); ++i)  // the backdrop (child 0) fills the screen
            if (info.getChildAt(i) != info._scroller.get()) artwork.push_back(info.getChildAt(i));
        for (DisplayObject* o : artwork) {
            EXPECT_LE(o->getBounds(&stage()).bottom(), bottom.y + 0.5) << o->name() << " runs off the screen";
            EXPECT_GE(o->getBounds(&stage()).y, top.y - 0.5) << o->name() << " runs off the screen";
            o->setVisible(false);
        }
        renderer.render();
        size_t differ = 0, i = 0;
        for (int y = firstRow; y < renderer.height(); ++y)
            for (int x = 0; x < renderer.width(); ++x) differ += renderer.pixelAt(x, y) != shown[i++];
        EXPECT_EQ(differ, 0u) << "the screen shows more than its backdrop below the page";
        for (DisplayObject* o : artwork) o->setVisible(true);
    }
}

TEST_F(InfoTest, MusicAndEffectSwitches) {
    Info& info = openInfo();
    // Turning music off plays the click and stops the info loop. Turning it on restarts that loop
    // once.
    tap(info.sound_btn());  // music off: click heard, music stops
    EXPECT_FALSE(main->hg_sound_an);
    EXPECT_EQ(info.sound_btn()->currentFrame(), 2);
    EXPECT_FALSE(readSettings().get("hg_sound_an").toBoolean());
    EXPECT_EQ(sound->playCount("sound_button"), 1);
    EXPECT_EQ(sound->heardCount("sound_button"), 1);
    EXPECT_FALSE(sound->isPlaying("sound_info"));
    int infoPlays = sound->playCount("sound_info");
    tap(info.sound_btn());  // on again: the last loop restarts
    EXPECT_TRUE(main->hg_sound_an);
    EXPECT_EQ(sound->playCount("sound_info"), infoPlays + 1);

    rt.advance(0.5);      // earlier clicks have ended
    int heard = sound->heardCount("sound_button");
    // The click of the tap that turns effects off is cut with the channel, so the heard count
    // stays the same.
    tap(info.fx_btn());  // effects off: the click stops with the channel, before anyone hears it
    EXPECT_FALSE(main->sound_fx_an);
    EXPECT_EQ(info.fx_btn()->currentFrame(), 2);
    EXPECT_FALSE(sound->isPlaying("sound_button"));
    EXPECT_EQ(sound->heardCount("sound_button"), heard);
    int clicks = sound->playCount("sound_button");
    tap(info.fx_btn());  // on: the click was requested while effects were off
    EXPECT_TRUE(main->sound_fx_an);
    EXPECT_EQ(sound->playCount("sound_button"), clicks);
    EXPECT_EQ(sound->heardCount("sound_button"), heard);
    EXPECT_TRUE(readSettings().get("sound_fx_an").toBoolean());

    tap(info.back_btn());
    rt.advance(1.0);
    EXPECT_NE(main->titel_screen, nullptr);
    EXPECT_EQ(main->info_screen, nullptr);
}

TEST_F(InfoTest, LinksOpenAndStopTheThrow) {
    Config::global().set("support_mail", "support@example.org");
    Info& info = openInfo();
    info.start_y = info.end_y = 0;
    info.mouse_up("mail_btn");
    ASSERT_EQ(urls->opened.size(), 1u);
    // Percent-encoded as a mailto address must be; it decodes to the subject as written.
    const std::string mail = urls->opened[0];
    // The colon, blanks and '!' of the subject are percent-encoded, and the body is empty.
    EXPECT_EQ(mail, "mailto:support@example.org?subject=Feedback%3A%20vimo%21%20-%20v4.0.0&body=");
    size_t subject = mail.find("?subject=") + 9;
    EXPECT_EQ(percentDecode(mail.substr(subject, mail.find("&body=") - subject)), "Feedback: vimo! - v4.0.0");
    EXPECT_TRUE(info._scroller->scroll_block);
    int clicks = sound->playCount("sound_button");
    for (const char* b : {"web_btn", "kelo_btn", "rate_btn", "fb_btn", "twitter_btn", "privacy_btn"}) info.mouse_up(b);
    // Seven links in all, in press order: mail, web, kelo, rate and so on. That puts web at index
    // 1 and rate at index 3.
    EXPECT_EQ(urls->opened.size(), 7u);
    EXPECT_EQ(urls->opened[1], Config::global().get("maker_web_site"));
    EXPECT_EQ(urls->opened[3], openableUrl(Config::global().get("maker_store_page")));  // itms-apps → https
    // The click count taken after the mail link stays the same through all six links.
    EXPECT_EQ(sound->playCount("sound_button"), clicks);  // links click nothing
}

TEST_F(InfoTest, AnAddressWithHeaderCharactersCannotAddHeaders) {
    Config::global().set("support_mail", "a&cc=x@example.org?bcc=y#z");
    Info& info = openInfo();
    info.start_y = info.end_y = 0;
    info.mouse_up("mail_btn");
    ASSERT_EQ(urls->opened.size(), 1u);
    const std::string mail = urls->opened[0];
    // The address is encoded whole, so its '&', '?' and '#' cannot end the address, add a header
    // or start a fragment.
    EXPECT_EQ(mail.find('#'), std::string::npos);
    EXPECT_EQ(mail.find('&'), mail.find("&body="));  // the only header separator is ours
    EXPECT_EQ(mail.find('?'), mail.find("?subject="));
    // The address starts at index 7, after the seven characters of "mailto:", and decodes back to
    // the configured text.
    EXPECT_EQ(percentDecode(mail.substr(7, mail.find('?') - 7)), "a&cc=x@example.org?bcc=y#z");
}

} // namespace
} // namespace vimo
