// navigateToURL: which addresses open and how, through the recorder and a stand-in xdg-open.
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestRuntime.h"
#include "platform/system/Navigate.h"

namespace vimo {
namespace {

class NavigateTest : public test::RuntimeTest {
protected:
    // The recorder is installed for every test in this fixture, so nothing is launched. The shared
    // pointer stays here so tests can read what it captured.
    NavigateTest() : recorder(std::make_shared<RecordingUrlOpener>()) { setUrlOpener(recorder); }
    std::shared_ptr<RecordingUrlOpener> recorder;
};

TEST_F(NavigateTest, SchemesDecideWhatOpens) {
    struct Case {
        std::string url;
        std::string opened;  // empty: refused
    };
    // Only http, https (in any case) and mailto pass through unchanged. itms-apps, with or without
    // //, is rewritten to https. Other schemes, missing or protocol-relative schemes, empty text,
    // embedded line feeds and a leading dash are all refused.
    const std::vector<Case> cases = {
        {"https://example.org/vimo", "https://example.org/vimo"},
        {"http://example.org/", "http://example.org/"},
        {"HTTPS://example.org/", "HTTPS://example.org/"},
        {"mailto:support@example.org?subject=Feedback: vimo! - v4.0.0&body=",
         "mailto:support@example.org?subject=Feedback: vimo! - v4.0.0&body="},
        {"itms-apps://itunes.apple.com/app/id123456?action=write-review",
         "https://itunes.apple.com/app/id123456?action=write-review"},
        {"itms-apps:itunes.apple.com/app/id1", "https://itunes.apple.com/app/id1"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ftp://example.org/", ""},
        {"sms:123", ""},
        {"example.org", ""},
        {"//example.org", ""},
        {"", ""},
        {"https://example.org/\nsecond-line", ""},
        {"-https://example.org", ""},
    };
    for (const auto& c : cases) {
        // The recorder and log are cleared before each case, so each check sees only that case's
        // output.
        recorder->opened.clear();
        log.clear();
        navigateToURL(URLRequest(c.url));
        if (c.opened.empty()) {
            EXPECT_TRUE(recorder->opened.empty()) << c.url;
            EXPECT_TRUE(log.contains("navigateToURL: refused")) << c.url;
        } else {
            EXPECT_EQ(recorder->opened, std::vector<std::string>{c.opened}) << c.url;
            // An accepted address produces exactly one log line.
            EXPECT_EQ(log.lines(), std::vector<std::string>{"navigateToURL: recording (not opened) " + c.opened});
        }
    }
}

using NavigateRunTest = test::RuntimeTest;

// Until an opener is installed a run only records and logs: no test or headless run
// starts a program by accident. Installed openers have their addresses logged too.
TEST_F(NavigateRunTest, AFreshRunRecordsAndLogsEveryAddress) {
    // No opener has been set in this run, so the default must be the recorder, and it still
    // applies the itms-apps rewrite.
    navigateToURL(URLRequest("itms-apps://example.org/app"));
    auto* recorder = dynamic_cast<RecordingUrlOpener*>(&urlOpener());
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->opened, std::vector<std::string>{"https://example.org/app"});
    EXPECT_TRUE(log.contains("navigateToURL: recording (not opened) https://example.org/app"));

    setUrlOpener(std::make_shared<XdgOpenUrlOpener>("vimo-no-such-opener"));
    navigateToURL(URLRequest("https://example.org/b"));
    EXPECT_TRUE(log.contains("navigateToURL: opening with vimo-no-such-opener https://example.org/b"));
    // A new Runtime drops the installed opener and goes back to recording.
    Runtime next;
    EXPECT_NE(dynamic_cast<RecordingUrlOpener*>(&urlOpener()), nullptr);
}

TEST_F(NavigateTest, XdgOpenGetsTheAddressAsOneArgumentWithoutAShell) {
    test::TempFolder dir("opener");
    const std::string out = dir.path() + "/args.txt";
    const std::string marker = dir.path() + "/shell-ran";
    // The script writes its argument count and its first argument to args.txt.
    const std::string script = dir.write("fake-xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + out + "'\n");
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);

    auto opener = std::make_shared<XdgOpenUrlOpener>(script);
    setUrlOpener(opener);
    // The address contains ';' and '$(...)'. If a shell ever read it, the marker file would be
    // created.
    const std::string url = "mailto:a@example.org?subject=x y; touch " + marker + " $(touch " + marker + ")&body=";
    navigateToURL(URLRequest(url));
    // The opener runs the program in the background, so the test waits before reading the output
    // file.
    opener->waitIdle();

    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    // Exactly one argument must arrive, and it must be the whole address byte for byte.
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(NavigateTest, MissingOpenerIsLogged) {
    auto opener = std::make_shared<XdgOpenUrlOpener>("vimo-no-such-opener");
    setUrlOpener(opener);
    navigateToURL(URLRequest("https://example.org/"));
    opener->waitIdle();
    EXPECT_TRUE(log.contains("vimo-no-such-opener is not installed"));
}

} // namespace
} // namespace vimo
