// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "keys.h"
#include "scenes/hypersphere.h"

// Follows the cloud's three angle histories through its updates. Entry 0 is the current angle: an
// update first moves the entries one place back, then turns or resets entry 0 by the keys held.
// The constructor's third argument is the history's length.
TEST(Hypersphere, HistoriesStartAtZero)
{
    const Hypersphere cloud(3, 10, 1001);
    for (int k = 0; k < 1001; ++k)
        ASSERT_TRUE(cloud.angle1_history[k] == 0 && cloud.angle2_history[k] == 0 && cloud.angle3_history[k] == 0);
}

TEST(Hypersphere, HistoryEntryJHoldsTheAngleOfJFramesEarlier)
{
    HeldKeys keys({SDLK_q, SDLK_s});
    Hypersphere cloud(3, 5, 21);
    std::vector<float> angle1 = {0}, angle2 = {0};
    // Thirty frames overrun the 21 entries, so the oldest angles must have dropped off the end.
    // The expected lists grow at the front instead and need no shifting.
    for (int frame = 0; frame < 30; ++frame) {
        cloud.update();
        angle1.insert(angle1.begin(), float(angle1.front() + 0.01));
        angle2.insert(angle2.begin(), float(angle2.front() - 0.01));
    }
    for (int j = 0; j < 21; ++j) {
        EXPECT_EQ(cloud.angle1_history[j], angle1[j]) << j;
        EXPECT_EQ(cloud.angle2_history[j], angle2[j]) << j;
        EXPECT_EQ(cloud.angle3_history[j], 0.0f) << j;
    }
}

TEST(Hypersphere, OppositeKeysCancelWithinRounding)
{
    HeldKeys keys({SDLK_q, SDLK_a, SDLK_e, SDLK_d});
    Hypersphere cloud(3, 5, 21);
    cloud.angle1_history[0] = 0.3f;
    cloud.update();
    EXPECT_NEAR(cloud.angle1_history[0], 0.3f, 3e-8);
    EXPECT_NEAR(cloud.angle3_history[0], 0.0f, 1e-9);
}

TEST(Hypersphere, KeypadZeroWinsAndResetsEntryZeroOnly)
{
    for (const std::vector<SDLKey>& held : with_keypad_0({SDLK_q, SDLK_w, SDLK_e})) {
        SCOPED_TRACE(key_names(held));
        Hypersphere cloud(3, 5, 21);
        {
            // This hold ends with the block, before the next set of keys is held.
            HeldKeys keys({SDLK_w});
            for (int frame = 0; frame < 3; ++frame) cloud.update();
        }
        HeldKeys keys(held);
        cloud.update();
        EXPECT_EQ(cloud.angle1_history[0], 0.0f);
        EXPECT_EQ(cloud.angle2_history[0], 0.0f);
        EXPECT_EQ(cloud.angle3_history[0], 0.0f);
        const float three_steps = float(float(float(0 + 0.01) + 0.01) + 0.01);
        // Entry 1 has the angle from before the reset, which shows that the shift comes first.
        EXPECT_EQ(cloud.angle2_history[1], three_steps);
    }
}

TEST(Hypersphere, HistoryLengthOneShiftsNothing)
{
    HeldKeys keys({SDLK_e});
    // With one entry there is nothing to move back, yet the angle must still build up over both
    // frames.
    Hypersphere cloud(3, 5, 1);
    cloud.update();
    cloud.update();
    EXPECT_EQ(cloud.angle3_history[0], float(float(0 + 0.01) + 0.01));
}
