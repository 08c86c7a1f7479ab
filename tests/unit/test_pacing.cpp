// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/pacing.h"

// Feeds FramePacer hand-picked ticks in the order start, begin_frame, delay_after_frame, and
// checks that each delay fills up a period of 10 ticks and that the next begin_frame moves the
// scheduled start accordingly.
TEST(Pacing, WaitsForTheRestOfThePeriod)
{
    FramePacer pacer;
    pacer.start(1000);
    pacer.begin_frame();
    EXPECT_EQ(pacer.scheduled_start(), 1000u);
    EXPECT_EQ(pacer.delay_after_frame(1003), 7u);
    pacer.begin_frame();
    EXPECT_EQ(pacer.scheduled_start(), 1010u);
}

TEST(Pacing, ALateFrameRestartsTheScheduleFromTheTickRead)
{
    // 10 is the boundary, where nothing is left to wait; 250 moves the next start to 1250, with no
    // catching up on missed periods.
    for (std::uint32_t elapsed : {10u, 11u, 250u}) {
        FramePacer pacer;
        pacer.start(1000);
        pacer.begin_frame();
        EXPECT_EQ(pacer.delay_after_frame(1000 + elapsed), 0u) << elapsed;
        pacer.begin_frame();
        EXPECT_EQ(pacer.scheduled_start(), 1000 + elapsed) << elapsed;
    }
}

TEST(Pacing, TheTickCounterWrapDoesNoHarm)
{
    FramePacer pacer;
    pacer.start(0xFFFFFFFEu);
    pacer.begin_frame();
    // The start plus 10 wraps to 8, and tick 1 is three ticks after the start, so 7 remain.
    EXPECT_EQ(pacer.delay_after_frame(1), 7u);
    pacer.begin_frame();
    EXPECT_EQ(pacer.scheduled_start(), 8u);
    EXPECT_EQ(pacer.delay_after_frame(30), 0u);
    pacer.begin_frame();
    EXPECT_EQ(pacer.scheduled_start(), 30u);
}

TEST(Pacing, FirstFrameIsScheduledAtTheStartTime)
{
    FramePacer pacer;
    pacer.start(5);
    pacer.begin_frame();
    EXPECT_EQ(pacer.scheduled_start(), 5u);
    EXPECT_EQ(pacer.delay_after_frame(5), 10u);
}
