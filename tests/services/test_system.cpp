// System: pause and resume of the runtime with listeners, gc counting, the memory figure.
#include <stdexcept>
#include <vector>

#include "TestRuntime.h"
#include "platform/system/System.h"

namespace vimo {
namespace {

using SystemTest = test::RuntimeTest;

TEST_F(SystemTest, PauseStopsTheClockAndTellsListenersUntilResume) {
    std::vector<bool> heard;
    int id = System::addPauseListener([&](bool paused) { heard.push_back(paused); });
    int throwing = System::addPauseListener([](bool) { throw std::runtime_error("audio gone"); });

    rt.advanceFrames(6);
    const double before = rt.now();
    const int timer = getTimer();
    System::pause();
    EXPECT_TRUE(rt.paused());
    rt.advanceFrames(30);
    EXPECT_EQ(rt.now(), before);
    EXPECT_EQ(getTimer(), timer);

    System::resume();
    EXPECT_FALSE(rt.paused());
    rt.advanceFrames(6);
    EXPECT_GT(rt.now(), before);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(rt.pauseCount(), 1);
    EXPECT_EQ(rt.resumeCount(), 1);
    EXPECT_TRUE(log.contains("audio gone"));  // a failing listener is logged, the others still run

    System::removePauseListener(id);
    System::removePauseListener(throwing);
    System::pause();
    System::resume();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SystemTest, GcCallsAreCountedPerRun) {
    EXPECT_EQ(System::gcCount(), 0);
    System::gc();
    System::gc();
    EXPECT_EQ(System::gcCount(), 2);
    {
        Runtime next;  // a new run starts counting afresh
        EXPECT_EQ(System::gcCount(), 0);
        System::gc();
        EXPECT_EQ(System::gcCount(), 1);
    }
    EXPECT_EQ(System::gcCount(), 2);  // the outer run's count is untouched
}

TEST_F(SystemTest, TotalMemoryIsTheProcessFigureUnlessOverridden) {
    EXPECT_GT(System::totalMemory(), 0u);
    EXPECT_GT(System::processMemory(), 0u);

    System::setTotalMemoryOverride(123456789);
    EXPECT_EQ(System::totalMemory(), 123456789u);
    System::gc();
    EXPECT_EQ(System::totalMemory(), 123456789u);  // gc does not touch the injected figure
    {
        Runtime next;
        EXPECT_NE(System::totalMemory(), 123456789u);
    }
    System::setTotalMemoryOverride(std::nullopt);
    EXPECT_NE(System::totalMemory(), 123456789u);
}

} // namespace
} // namespace vimo
