#include "core/FrameCounter.h"

#include <gtest/gtest.h>

using namespace ZarvoLight;

namespace {

// Start-up (here the first 2 s) does not reach the first frame's delta: a path played
// from the first frame on starts on its first key point.
TEST(FrameCounter, FirstDeltaCountsFromTheStartOfTheLoopAndFpsWaitsForAWholeSecond)
{
    FrameCounter counter;
    counter.start(2.0f);
    EXPECT_FLOAT_EQ(counter.tick(2.5f), 0.5f);
    EXPECT_FLOAT_EQ(counter.tick(2.75f), 0.25f);
    EXPECT_EQ(counter.getFps(), 0);

    // The frame that crosses the mark is counted.
    counter.tick(3.0f);
    EXPECT_EQ(counter.getFps(), 3);
}

TEST(FrameCounter, MarkAdvancesByOneSecondAndCatchesUpAfterAStall)
{
    FrameCounter counter;
    counter.start(0.0f);
    const struct {
        float time;
        int fps;
    } frames[] = {
        {0.5f, 0},
        {1.0f, 2}, // mark 0 -> 1
        {3.5f, 1}, // a stall: mark 1 -> 2, still behind the clock
        {3.6f, 1}, // mark 2 -> 3
        {3.7f, 1}, // caught up: no update
        {4.0f, 2}, // mark 3 -> 4
    };
    for (const auto& frame : frames) {
        counter.tick(frame.time);
        EXPECT_EQ(counter.getFps(), frame.fps) << "at " << frame.time;
    }
}

} // namespace
