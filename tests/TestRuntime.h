#pragma once
// Fixture base: a fresh runtime (stage, clock at 0, tween engine) per test, quiet log.
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"

namespace vimo::test {

class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest() { setTraceEcho(false); }
    ~RuntimeTest() override { setTraceEcho(true); }
    Stage& stage() { return rt.stage(); }
    LogCapture log;
    Runtime rt;
};

} // namespace vimo::test
