// The test binary keeps traced lines off stderr (tests read them through LogCapture);
// VIMO_TEST_TRACE=1 shows them when a failure needs the whole story.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Log.h"

namespace {

class QuietTrace : public ::testing::Environment {
public:
    void SetUp() override {
        const char* show = std::getenv("VIMO_TEST_TRACE");
        vimo::setTraceEcho(show && std::string(show) == "1");
    }
};

[[maybe_unused]] ::testing::Environment* const quietTrace = ::testing::AddGlobalTestEnvironment(new QuietTrace);

} // namespace
