#pragma once
// Fixture base: a fresh runtime per test. Constructing it starts clean: clock at 0, empty
// libraries and registry, default capabilities, no overrides, silent sound, a recording
// URL opener. `log` captures what the test's run traces.
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"

namespace vimo::test {

class RuntimeTest : public ::testing::Test {
protected:
    Stage& stage() { return rt.stage(); }
    Runtime rt;
    LogCapture log;
};

} // namespace vimo::test
