// Helper programs from argument vectors, and the percent-encoding of address parts.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestRuntime.h"
#include "platform/net/PercentEncoding.h"
#include "platform/system/Process.h"

namespace vimo {
namespace {

using ProcessTest = test::RuntimeTest;

// Reads the file in binary mode, so the bytes the helper wrote are compared with no newline
// translation.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The tool script writes its argument count, then each argument followed by '|', then its standard
// input, to out; if a shell had interpreted the tricky argument, the marker file would exist.
TEST_F(ProcessTest, ArgumentsAndInputArriveAsGivenWithoutAShell) {
    test::TempFolder dir("process");
    const std::string out = dir.path() + "/out";
    const std::string marker = dir.path() + "/shell-ran";
    // One printf format serves both "$#" and every "$@", so an argument list of four starts the
    // output with "4|" and an empty argument shows as "||".
    std::string tool = dir.write("tool", "#!/bin/sh\n{ printf '%s|' \"$#\" \"$@\"; /bin/cat; } > '" + out + "'\n");
    ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
    // PATH holds only the temporary folder, so findProgram must return the script's full path from
    // there and an empty string for a name that is absent.
    test::ScopedEnv path("PATH", dir.path().c_str());
    EXPECT_EQ(findProgram("tool"), tool);
    EXPECT_EQ(findProgram("no-such-tool"), "");

    SpawningLauncher launcher;
    // tricky holds a semicolon, a $(...) and backticks; a shell parsing any of them would run
    // touch and create the marker.
    const std::string tricky = "a b; touch " + marker + " $(touch " + marker + ") `touch " + marker + "`";
    // "tool" is the program, so the script sees four arguments, among them an empty one and one
    // with a newline, which matches the "4|" expected below.
    ASSERT_TRUE(launcher.launch({"tool", tricky, "", "-x", "line\nbreak"}, "input with\nlines ä"));
    // waitIdle returns only once the spawned program has ended, so out is complete before it is
    // read.
    launcher.waitIdle();
    EXPECT_EQ(readAll(out), "4|" + tricky + "||-x|line\nbreak|input with\nlines ä");
    EXPECT_FALSE(std::filesystem::exists(marker));

    // A program that reads nothing still ends, and the game does not notice.
    std::string deaf = dir.write("deaf", "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(::chmod(deaf.c_str(), 0755), 0);
    // 1 << 20 bytes of input go to a program that exits without reading any of it, and the launch
    // still reports success.
    EXPECT_TRUE(launcher.launch({"deaf"}, std::string(1 << 20, 'x')));
    launcher.waitIdle();

    // An unknown program makes launch return false and log a line naming it; an empty argument
    // vector is refused as well.
    EXPECT_FALSE(launcher.launch({"no-such-tool", "x"}));
    EXPECT_TRUE(log.contains("no-such-tool is not installed"));
    EXPECT_FALSE(launcher.launch({}));
}

TEST(PercentEncoding, EncodesAllButTheUnreservedCharacters) {
    struct Case {
        std::string text, keep, encoded;
    };
    const Case cases[] = {
        {"AZaz09-._~", "", "AZaz09-._~"},
        {"Feedback: vimo! - v4.0.0", "", "Feedback%3A%20vimo%21%20-%20v4.0.0"},
        {"Hi,\n42!! @AppStore: https://x.org/a?b=c&d=e#f", "",
         "Hi%2C%0A42%21%21%20%40AppStore%3A%20https%3A%2F%2Fx.org%2Fa%3Fb%3Dc%26d%3De%23f"},
        {"Приве\u0341т", "", "%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%CD%81%D1%82"},
        {"a@b.org", "@", "a@b.org"},
        {"100%", "%", "100%25"},  // a '%' is never kept
        {"+", "", "%2B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percentEncode(c.text, c.keep), c.encoded) << c.text;
        EXPECT_EQ(percentDecode(c.encoded), c.text) << c.encoded;
    }
    EXPECT_EQ(percentDecode("50%"), "50%");
    EXPECT_EQ(percentDecode("%zz%4"), "%zz%4");
    EXPECT_EQ(percentDecode("%e2%82%ac"), "€");
}

} // namespace
} // namespace vimo
