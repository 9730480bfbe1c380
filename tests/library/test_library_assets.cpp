// The packaged library: it loads without a single problem and holds everything the
// requirement lists next to this file ask for.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LibraryTestUtil.h"
#include "TestRuntime.h"
#include "platform/MovieClip.h"
#include "platform/library/LibraryLoader.h"
#include "platform/library/Requirements.h"
#include "shell/Main.h"

namespace vimo {
namespace {

namespace fs = std::filesystem;

// Puts each problem on its own line, indented by two spaces, for appending to a failure message.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "\n  " + l;
    return s;
}

// Finds the .req files in the requirements folder beside this source file, located through
// __FILE__. Sorting fixes the order, since directory iteration order is unspecified.
std::vector<fs::path> requirementLists() {
    std::vector<fs::path> files;
    fs::path dir = fs::path(__FILE__).parent_path() / "requirements";
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".req") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Only checks that the shipped folders load cleanly and are not empty; their contents are checked
// against the requirement lists below.
TEST(LibraryAssets, PackagedLibraryLoadsWithoutProblems) {
    SymbolLibrary lib;
    LibraryLoadReport r = loadLibrary(defaultLibraryDir(), defaultArtDir(), lib);
    EXPECT_TRUE(r.ok()) << "problems:" << joined(r.problems);
    EXPECT_FALSE(r.files.empty());
    EXPECT_FALSE(r.symbols.empty());
}

// The game names each packaged library file (the demo's aside), so one gone missing is reported.
TEST(LibraryAssets, TheGameExpectsEveryPackagedLibraryFile) {
    // Every .xml in the shipped library folder except demo.xml is compared with gameLibraryFiles()
    // after both sides are sorted. An extra file, a missing one or a repeated name in either list
    // fails.
    std::vector<std::string> packaged;
    for (const auto& e : fs::directory_iterator(defaultLibraryDir()))
        if (e.path().extension() == ".xml" && e.path().filename() != "demo.xml")
            packaged.push_back(e.path().filename().string());
    std::vector<std::string> expected = gameLibraryFiles();
    std::sort(packaged.begin(), packaged.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, packaged);
}

TEST(LibraryAssets, PackagedLibraryMeetsEveryRequirementList) {
    SymbolLibrary lib;
    // The load report is ignored here, because load problems are the first test's concern.
    loadLibrary(defaultLibraryDir(), defaultArtDir(), lib);
    std::vector<fs::path> lists = requirementLists();
    // Without this, an empty or misplaced requirements folder would let the loop pass with nothing
    // checked.
    ASSERT_FALSE(lists.empty());
    for (const fs::path& p : lists) {
        std::ifstream in(p);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(checkRequirements(lib, text.str()), std::vector<std::string>{})
            << p.filename().string() << " is not met";
    }
}

using LibraryDemoTest = test::RuntimeTest;

// The demo's timeline clip turns as it plays and comes back round to where it started.
TEST_F(LibraryDemoTest, SpinnerTurnsWhileThePlayheadRuns) {
    // The check below reads the global library, and the Demo clip is built from that entry.
    LibraryLoadReport r = loadLibrary(defaultLibraryDir(), defaultArtDir(), SymbolLibrary::global());
    ASSERT_TRUE(SymbolLibrary::global().has("Demo")) << joined(r.problems);
    auto demo = std::make_shared<MovieClip>("Demo");
    stage().addChild(demo);
    auto* spinner = demo->child<MovieClip>("spinner_mc");
    ASSERT_TRUE(spinner);
    ASSERT_GT(spinner->totalFrames(), 1);
    auto* ring = spinner->child<DisplayObject>("ring");
    ASSERT_TRUE(ring);
    double start = ring->rotation();
    rt.advanceFrames(5);
    EXPECT_NE(spinner->currentFrame(), 1);
    EXPECT_NE(ring->rotation(), start);
    // Advances exactly to one past the last frame. With 24 frames and the playhead on 6, 19 more
    // frames reach 25, which must wrap to frame 1 with the same ring instance at its starting
    // rotation.
    rt.advanceFrames(spinner->totalFrames() - spinner->currentFrame() + 1);
    EXPECT_EQ(spinner->currentFrame(), 1);
    EXPECT_EQ(spinner->child<DisplayObject>("ring"), ring);
    EXPECT_DOUBLE_EQ(ring->rotation(), start);
}

} // namespace
} // namespace vimo
