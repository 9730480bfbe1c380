// Library files that would build without end, nest deeper than the stack, or reach
// outside the art folder are cut back with a message naming the place.
#include <memory>
#include <string>

#include "LibraryTestUtil.h"
#include "TestRuntime.h"
#include "platform/MovieClip.h"
#include "platform/library/LibraryLoader.h"

namespace vimo {
namespace {

using LibraryLimits = test::RuntimeTest;

// Builds symbols S0 to S(levels-1), where each symbol holds fanOut clips of the next. Fully built,
// 7 levels with fan-out 10 would be 1+10+...+10^6 = 1,111,111 instances, and 3000 levels with
// fan-out 1 would be a chain 3000 deep.
std::string chainOf(int levels, int fanOut) {
    std::string xml = "<library>\n";
    for (int i = 0; i < levels; ++i) {
        xml += "<symbol name=\"S" + std::to_string(i) + "\">";
        if (i + 1 < levels)
            for (int k = 0; k < fanOut; ++k) xml += "<clip symbol=\"S" + std::to_string(i + 1) + "\"/>";
        xml += "</symbol>\n";
    }
    return xml + "</library>\n";
}

// Counts an object and everything below it, recursing into containers only.
int countInstances(const DisplayObject& o) {
    int n = 1;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (const auto& ch : c->children()) n += countInstances(*ch);
    return n;
}

TEST_F(LibraryLimits, FanOutAndDepthAreCutBack) {
    struct Case {
        const char* what;
        int levels, fanOut;
        const char* message;
    };
    for (Case c : {Case{"fan-out", 7, 10, "instances"}, Case{"deep chain", 3000, 1, "nesting deeper"}}) {
        SCOPED_TRACE(c.what);
        test::TempLibraryDir dir;
        Runtime run;  // each case starts with an empty library
        dir.writeLibrary("bomb.xml", chainOf(c.levels, c.fanOut));
        LibraryLoadReport report = loadLibrary(dir.libraryDir(), dir.artDir(), SymbolLibrary::global());
        ASSERT_FALSE(report.ok());
        EXPECT_NE(report.problems.front().find(c.message), std::string::npos) << report.problems.front();
        auto top = std::make_shared<MovieClip>("S0");
        // Whatever the loader kept, building S0 must stay within 20001 objects, the top clip
        // included.
        EXPECT_LE(countInstances(*top), 20001);
    }
}

TEST_F(LibraryLimits, ArtOutsideTheArtFolderIsRefused) {
    test::TempLibraryDir dir;
    // One path climbs out with .. to a file that exists, and the other is absolute. Both must be
    // refused for where they point, each with its own problem line.
    dir.writeLibrary("escape.xml",
                     "<library><symbol name=\"E\"><shape art=\"../library/escape.xml\"/>"
                     "<shape art=\"/etc/hostname\"/></symbol></library>");
    LibraryLoadReport report = loadLibrary(dir.libraryDir(), dir.artDir(), SymbolLibrary::global());
    ASSERT_EQ(report.problems.size(), 2u);
    for (const auto& p : report.problems) EXPECT_NE(p.find("leaves the art folder"), std::string::npos) << p;
}

} // namespace
} // namespace vimo
