// The artists' preview: its command-line forms, and symbols shown like a screen of the profile.
#include <filesystem>

#include "shell/ShellFixture.h"
#include "app/App.h"
#include "app/Options.h"
#include "app/Preview.h"
#include "platform/TextField.h"
#include "shell/Main.h"

namespace vimo {
namespace {

// Each case traces one spec: a symbol name, then in either order an optional ":frame", "@x,y" and
// "*scale". Omitted parts default to frame "1", position 0,0 and scale 1; for example
// "Zahl_7*0.8:2" gives scale 0.8 and frame "2".
TEST(PreviewOptions, ItemsReadSymbolFramePositionAndScale) {
    struct Case {
        const char* spec;
        const char* symbol;
        const char* frame;
        double x, y, scale;
    };
    const Case cases[] = {
        {"Spiel", "Spiel", "1", 0, 0, 1},
        {"Spiel:3", "Spiel", "3", 0, 0, 1},
        {"vimo_fla.Zeitstrahl_Clip_70:ende@384,-20.5", "vimo_fla.Zeitstrahl_Clip_70", "ende", 384, -20.5, 1},
        {"Antworten@270,480*0.711", "Antworten", "1", 270, 480, 0.711},
        {"Zahl_7*0.8:2", "Zahl_7", "2", 0, 0, 0.8},
    };
    for (const Case& c : cases) {
        // Names the failing spec in gtest's output, since every case shares one set of assertions.
        SCOPED_TRACE(c.spec);
        PreviewItem item;
        std::string error;
        ASSERT_TRUE(parsePreviewItem(c.spec, item, error)) << error;
        EXPECT_EQ(item.symbol, c.symbol);
        EXPECT_EQ(item.frame, c.frame);
        EXPECT_DOUBLE_EQ(item.x, c.x);
        EXPECT_DOUBLE_EQ(item.y, c.y);
        EXPECT_DOUBLE_EQ(item.scale, c.scale);
    }
    // Rejected: an empty spec, an empty symbol or frame, a position without its y, and a y or
    // scale that is not a number; each must also leave an error message.
    for (const char* bad : {"", ":3", "Spiel:", "Spiel@1", "Spiel@1,y", "Spiel*big"}) {
        SCOPED_TRACE(bad);
        PreviewItem item;
        std::string error;
        EXPECT_FALSE(parsePreviewItem(bad, item, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(PreviewOptions, SettingsReadItemPathPropertyAndValue) {
    PreviewSetting s;
    std::string error;
    // The value is everything after the first '=', so "a = b" survives whole; the last dotted part
    // before it is the property, and the parts between the item number and the property are the
    // path of child names.
    ASSERT_TRUE(parsePreviewSetting("2.text_mc.antwort_txt.text=a = b", s, error)) << error;
    EXPECT_EQ(s.item, 2);
    EXPECT_EQ(s.path, (std::vector<std::string>{"text_mc", "antwort_txt"}));
    EXPECT_EQ(s.property, "text");
    EXPECT_EQ(s.value, "a = b");
    // With no parts between the item and the property, the path is empty and the property applies
    // to the item's symbol itself.
    ASSERT_TRUE(parsePreviewSetting("1.frame=ende", s, error)) << error;
    EXPECT_TRUE(s.path.empty());
    EXPECT_EQ(s.property, "frame");
    // Rejected: no item number, no property, a non-numeric item, item 0 or a negative item (items
    // count from 1), and no '=' at all.
    for (const char* bad : {"visible", "1=2", "x.visible=false", "0.visible=false", "-1.visible=false", "1.x.visible"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parsePreviewSetting(bad, s, error));
    }
}

class PreviewTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, so profiles and data never carry over between
    // tests.
    void SetUp() override { dir = test::makeTempDir("vimo-preview"); }
    void TearDown() override {
        std::error_code ec;
        // Passing an error_code makes cleanup failures silent instead of throwing in TearDown.
        std::filesystem::remove_all(dir, ec);
    }
    // Builds a headless run whose documents and data both live in the test folder; specs go
    // through the same parsers as the command line.
    Options options(const std::string& profile, const std::vector<std::string>& items,
                    const std::vector<std::string>& sets) {
        Options o;
        o.headless = true;
        o.profile = profile;
        o.documents = dir;
        o.data = dir + "/data";
        std::string error;
        for (const auto& i : items) {
            PreviewItem item;
            EXPECT_TRUE(parsePreviewItem(i, item, error)) << error;
            o.preview.push_back(item);
        }
        for (const auto& s : sets) {
            PreviewSetting set;
            EXPECT_TRUE(parsePreviewSetting(s, set, error)) << error;
            o.previewSet.push_back(set);
        }
        return o;
    }
    std::string dir;
};

// Laid out like the game's screens on the device, stopped on the frame, settings applied in order.
TEST_F(PreviewTest, SymbolsStandOnTheDeviceLayoutWithTheirSettings) {
    // The third symbol and the "nowhere" path do not exist, and "nolabel" is not a frame label;
    // start must still succeed with the rest applied.
    App app(options("phone", {"Spiel:3", "Antworten@270,480*0.711", "No_Such_Symbol"},
                    {"1.startmeldung_mc.visible=false", "2.text_mc.frame=3", "2.text_mc.antwort_txt.size=114",
                     "2.text_mc.antwort_txt.text=Северный олень", "2.nowhere.visible=false", "2.text_mc.frame=nolabel"}));
    ASSERT_TRUE(app.start());
    auto* layer = app.namedObject("preview");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->parent(), &app.runtime().stage());
    // The items sit in the preview layer's second child, named "p" plus their 1-based place in the
    // list.
    auto* screen = dynamic_cast<MovieClip*>(layer->asContainer()->getChildAt(1)->asContainer()->getChildByName("p1"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->currentFrame(), 3);
    EXPECT_FALSE(screen->isPlaying());
    // The items' holder takes the game's own screen scale, so a symbol looks as it would on the
    // device.
    EXPECT_DOUBLE_EQ(screen->parent()->scaleX(), app.main()->ip_scale);
    EXPECT_FALSE(screen->getChildByName("startmeldung_mc")->visible());

    auto* card = dynamic_cast<MovieClip*>(screen->parent()->getChildByName("p2"));
    ASSERT_NE(card, nullptr);
    EXPECT_DOUBLE_EQ(card->scaleX(), 0.711);
    auto* text = card->child<MovieClip>("text_mc");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->currentFrame(), 3);  // the unknown label left it where it was
    auto* field = text->child<TextField>("antwort_txt");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "Северный олень");
    EXPECT_EQ(field->textFormat().size.value_or(0), 114);
    EXPECT_EQ(screen->parent()->getChildByName("p3"), nullptr);  // unknown symbols are skipped
    app.runtime().advance(0.2);  // and nothing of it breaks the frame loop
}

} // namespace
} // namespace vimo
