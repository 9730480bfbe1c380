// Requirement lists: what code expects of the library, checked line by line.
#include <string>
#include <vector>

#include "LibraryTestUtil.h"
#include "platform/Log.h"
#include "platform/library/LibraryLoader.h"
#include "platform/library/Requirements.h"

namespace vimo {
namespace {

class LibraryRequirementsTest : public ::testing::Test {
protected:
    // The folder lives only in SetUp and is deleted when it returns, so every check below reads
    // only lib. Screen has play_mc as a Button clip on frames 1-2 and an Icon clip on 3, and
    // best_txt differs on frame 2.
    void SetUp() override {
        test::TempLibraryDir dir;
        dir.writeArt("dot.svg", test::svgOfSize(10, 10));
        dir.writeLibrary("screen.xml", R"(<library>
  <symbol name="Button"/>
  <symbol name="Icon"/>
  <symbol name="Screen" frames="3">
    <label name="ipad" frame="1"/>
    <label name="iphone" frame="3"/>
    <clip symbol="Button" name="play_mc" frames="1-2"/>
    <clip symbol="Icon" name="play_mc" frames="3"/>
    <shape art="dot.svg" name="dot" frames="1-3"/>
    <text name="best_txt" frames="1" multiline="true" align="center" bold="true">0</text>
    <text name="best_txt" frames="2" multiline="false">0</text>
    <text name="best_txt" frames="3" multiline="true" align="center" bold="true">0</text>
    <text name="debug_txt" frames="1-3" visible="false"></text>
  </symbol>
</library>)");
        LibraryLoadReport r = loadLibrary(dir.libraryDir(), dir.artDir(), lib);
        // A fatal failure here makes gtest skip the test body.
        ASSERT_TRUE(lib.has("Screen")) << ::testing::PrintToString(r.problems);
    }
    SymbolLibrary lib;
};

TEST_F(LibraryRequirementsTest, MetRequirementsAnswerNothing) {
    // # starts a comment, also after a requirement. Frames are given as all, a span or a comma
    // list, and ! asks for false. Button declares no frames yet meets frames<=1, and !italic,
    // !selectable and visible hold through defaults, not through attributes.
    const char* list = R"(
# the title screen
symbol Screen frames>=3     # at least the phone frame
symbol Screen frames=3
symbol Button frames<=1
label Screen ipad
label Screen iphone 3
child Screen all play_mc clip
child Screen 1-2 play_mc clip Button
child Screen 3 play_mc clip Icon
child Screen 1,3 dot shape
child Screen 1-3 best_txt text
textfield Screen 1,3 best_txt multiline align=center bold !italic !selectable
textfield Screen 2 best_txt !multiline
textfield Screen all best_txt visible
textfield Screen all debug_txt !visible
)";
    EXPECT_EQ(checkRequirements(lib, list), std::vector<std::string>{});
}

struct Unmet {
    std::string requirement;
    std::string message;
};

TEST_F(LibraryRequirementsTest, UnmetRequirementsAreNamed) {
    // Some cases fail on only part of their frames: play_mc is Button on 2 but Icon on 3, dot has
    // no frames 4-5, and best_txt's multiline is false only on frame 2. Two mismatches on one line
    // come back as one message.
    const std::vector<Unmet> cases = {
        {"symbol Nope", "line 1: no symbol 'Nope'"},
        {"symbol Screen frames>=4", "symbol 'Screen' has 3 frames, needs frames>=4"},
        {"label Screen tablet", "symbol 'Screen' has no label 'tablet'"},
        {"label Screen iphone 2", "label 'iphone' of 'Screen' is on frame 3, not 2"},
        {"child Screen 1-3 quit_mc", "symbol 'Screen': no child 'quit_mc' on frames 1-3"},
        {"child Screen 1,3 best_txt clip", "child 'best_txt' is a text field, not a clip, on frames 1, 3"},
        {"child Screen 2-3 play_mc clip Button", "clip 'play_mc' shows 'Icon', not 'Button', on frame 3"},
        {"child Screen 2-5 dot shape", "has 3 frames; no frames 4-5"},
        {"child Screen 1-2 dot text", "child 'dot' is a shape, not a text field, on frames 1-2"},
        {"textfield Screen all best_txt multiline", "text field 'best_txt': multiline is false, not true, on frame 2"},
        {"textfield Screen 1 best_txt align=right !bold", "align is center, not right, bold is true, not false"},
        {"textfield Screen 1 play_mc", "child 'play_mc' is a clip, not a text field, on frame 1"},
        {"textfield Screen 1 best_txt wrapped", "unknown text field property 'wrapped'"},
        {"textfield Screen 2 debug_txt visible", "text field 'debug_txt': visible is false, not true, on frame 2"},
        {"child Screen 3-1 dot", "cannot read frames '3-1'"},
        {"child Screen 1 dot button", "unknown kind 'button'"},
        {"symbol Screen frames~3", "cannot read 'frames~3'"},
        {"screen Title", "cannot read 'screen Title'"},
    };
    for (const Unmet& c : cases) {
        SCOPED_TRACE(c.requirement);
        std::vector<std::string> unmet = checkRequirements(lib, c.requirement);
        ASSERT_EQ(unmet.size(), 1u) << ::testing::PrintToString(unmet);
        EXPECT_NE(unmet[0].find(c.message), std::string::npos) << unmet[0];
        // rfind with position 0 checks that the message starts with the line number.
        EXPECT_EQ(unmet[0].rfind("line 1: ", 0), 0u) << unmet[0];
    }
}

TEST_F(LibraryRequirementsTest, EveryUnmetLineIsListedWithItsNumber) {
    std::vector<std::string> unmet =
        checkRequirements(lib, "symbol Screen\n\n# fine so far\nlabel Screen gone\nchild Screen 2 dot\nsymbol Gone\n");
    ASSERT_EQ(unmet.size(), 2u);
    EXPECT_EQ(unmet[0].rfind("line 4: ", 0), 0u);
    EXPECT_EQ(unmet[1].rfind("line 6: ", 0), 0u);
}

} // namespace
} // namespace vimo
