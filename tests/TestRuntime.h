#pragma once
// Fixture base: a fresh runtime per test. Constructing it starts clean: clock at 0, empty
// libraries and registry, default capabilities, no overrides, silent sound, a recording
// URL opener. `log` captures what the test's run traces.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"

namespace vimo::test {

class RuntimeTest : public ::testing::Test {
protected:
    Stage& stage() { return rt.stage(); }
    // The next case of a table in a run of its own, as a new test would start it: the
    // fixture's tear-down, a new runtime (stage, clock, libraries, capabilities, all that
    // the last case left there) and capture, the fixture's set-up.
    void newRun() {
        TearDown();
        std::destroy_at(&log);
        std::destroy_at(&rt);
        std::construct_at(&rt);
        std::construct_at(&log);
        SetUp();
    }
    Runtime rt;
    LogCapture log;
};

} // namespace vimo::test
