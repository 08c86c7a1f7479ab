// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "keys.h"
#include "scenes/hypercube.h"

// Runs the cube's update with chosen keys held and reads back its three angles. The keys are held
// before the update that should see them. Each update moves an angle by 0.01 and stores it as a
// float, so some results are compared exactly and others within rounding.
TEST(Hypercube, HoldingQForHundredFramesGivesTheFloatSum)
{
    HeldKeys keys({SDLK_q});
    Hypercube cube;
    for (int i = 0; i < 100; ++i) cube.update();
    // Each of the hundred sums is rounded to float, so the total falls short of 1; computing 100 *
    // 0.01 at once would fail here.
    EXPECT_EQ(cube.angle1, 0.99999934f);
    EXPECT_EQ(cube.angle2, 0.0f);
    EXPECT_EQ(cube.angle3, 0.0f);
}

TEST(Hypercube, EachKeyTurnsItsAngle)
{
    struct Case {
        SDLKey key;
        float angle1, angle2, angle3;
    };
    const float step = float(0.0 + 0.01);
    const Case cases[] = {{SDLK_q, step, 0, 0},  {SDLK_a, -step, 0, 0}, {SDLK_w, 0, step, 0},
                          {SDLK_s, 0, -step, 0}, {SDLK_e, 0, 0, step},  {SDLK_d, 0, 0, -step}};
    for (const Case& c : cases) {
        HeldKeys keys({c.key});
        Hypercube cube;
        cube.update();
        EXPECT_EQ(cube.angle1, c.angle1) << c.key;
        EXPECT_EQ(cube.angle2, c.angle2) << c.key;
        EXPECT_EQ(cube.angle3, c.angle3) << c.key;
    }
}

TEST(Hypercube, OppositeKeysCancelWithinRounding)
{
    HeldKeys keys({SDLK_q, SDLK_a, SDLK_w, SDLK_s});
    Hypercube cube;
    cube.angle1 = 0.3f;
    cube.update();
    // Two float stores in a row: back within rounding of the 0.01 step.
    EXPECT_NEAR(cube.angle1, 0.3f, 3e-8);
    // Near 0 floats lie closer: 0.01 is stored as about 0.0099999998, so the opposite step leaves
    // only some 2e-10.
    EXPECT_NEAR(cube.angle2, 0.0f, 1e-9);
}

TEST(Hypercube, KeypadZeroBeatsEveryTurningKey)
{
    for (const std::vector<SDLKey>& held : with_keypad_0({SDLK_q, SDLK_w, SDLK_e})) {
        SCOPED_TRACE(key_names(held));
        HeldKeys keys(held);
        Hypercube cube;
        cube.angle1 = 1.5f;
        cube.angle2 = -2.5f;
        cube.angle3 = 7;
        cube.update();
        EXPECT_EQ(cube.angle1, 0.0f);
        EXPECT_EQ(cube.angle2, 0.0f);
        EXPECT_EQ(cube.angle3, 0.0f);
    }
}
