// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "keys.h"
#include "view/camera.h"

// Pins the camera's default orbit, its reaction to held keys and the view derived from it.
// HeldKeys is constructed before Camera::update() is called, so the step or reset sees those keys.
// The other tests set azimuth, height and distance directly and read eye_angle() or eye_view().
// Comparisons are exact, so where a double result is rounded to float matters as much as the
// formula.
TEST(Camera, StartsAtTheDefaultOrbit)
{
    const Camera camera;
    EXPECT_EQ(camera.azimuth, 0.0f);
    EXPECT_EQ(camera.height, 0.0f);
    EXPECT_EQ(camera.distance, 8.0f);
}

TEST(Camera, EachKeyStepsItsField)
{
    struct Case {
        SDLKey key;
        float azimuth, height, distance;
    };
    const Case cases[] = {
        {SDLK_RIGHT, float(0 + 0.02), 0, 8},  {SDLK_LEFT, float(0 - 0.02), 0, 8},
        {SDLK_UP, 0, float(0 + 0.1), 8},      {SDLK_DOWN, 0, float(0 - 0.1), 8},
        {SDLK_KP_PLUS, 0, 0, float(8 + 0.1)}, {SDLK_KP_MINUS, 0, 0, float(8 - 0.1)},
    };
    for (const Case& c : cases) {
        HeldKeys keys({c.key});
        Camera camera;
        camera.update();
        EXPECT_EQ(camera.azimuth, c.azimuth) << c.key;
        EXPECT_EQ(camera.height, c.height) << c.key;
        EXPECT_EQ(camera.distance, c.distance) << c.key;
    }
}

TEST(Camera, StepsAreStoredAsFloatEveryFrame)
{
    HeldKeys keys({SDLK_UP});
    Camera camera;
    float expected = 0;
    for (int i = 0; i < 50; ++i) {
        camera.update();
        // Rounded back to float on every turn, because the sum with the double 0.1 is stored in a
        // float field each frame.
        expected = float(expected + 0.1);
    }
    EXPECT_EQ(camera.height, expected);
    // 50 * 0.1 rounds to exactly 5. A height computed from a frame count, or summed in double and
    // rounded once, would land there instead.
    EXPECT_NE(camera.height, float(50 * 0.1));
}

TEST(Camera, KeypadZeroWinsOverEveryCameraKey)
{
    for (const std::vector<SDLKey>& held : with_keypad_0({SDLK_RIGHT, SDLK_UP, SDLK_KP_PLUS})) {
        SCOPED_TRACE(key_names(held));
        HeldKeys keys(held);
        Camera camera;
        // All three start away from their defaults, so a reset that skipped a field would show.
        camera.azimuth = 1;
        camera.height = -3;
        camera.distance = 0.5f;
        camera.update();
        EXPECT_EQ(camera.azimuth, 0.0f);
        EXPECT_EQ(camera.height, 0.0f);
        EXPECT_EQ(camera.distance, 8.0f);
    }
}

// The pinned values below were worked out in Python (doubles, with struct
// rounding to float32 and the same C library's sin and cos), not in C++.
TEST(Camera, EyesStandATenthOfARadianApart)
{
    Camera camera;
    camera.azimuth = 1.2f;
    // float(1.2f - 0.05) and float(1.2f + 0.1 - 0.05); rounding 1.2f + 0.1f to a
    // float before subtracting would give 0x1.400002p+0f for eye 1.
    EXPECT_EQ(camera.eye_angle(0), 0x1.266668p+0f);
    EXPECT_EQ(camera.eye_angle(1), 1.25f);
    const Camera centred;
    // At azimuth 0 the eyes lie symmetrically at -0.05 and +0.05, each rounded to float.
    EXPECT_EQ(centred.eye_angle(0), -0x1.99999ap-5f);
    EXPECT_EQ(centred.eye_angle(1), 0x1.99999ap-5f);
}

TEST(Camera, EyePositionFollowsTheOrbit)
{
    Camera camera;
    camera.azimuth = 1.2f;
    camera.height = 2.5f;
    camera.distance = 6;
    // Eye 1 stands at the angle 1.25: (6 sin 1.25, 2.5, 6 cos 1.25) in double.
    const EyeView view = camera.eye_view(1);
    EXPECT_EQ(view.eye_x, 0x1.6c68fbe8cf129p+2);
    EXPECT_EQ(view.eye_y, 2.5);
    EXPECT_EQ(view.eye_z, 0x1.e455cc4d1c5fbp+0);
}

TEST(Camera, FogBandRunsFromTwoBeforeToThreeBehindTheOrigin)
{
    struct Case {
        float height, distance, start, end;
    };
    // The band is measured from the eye's distance to the origin, sqrt(height² + distance²): 3 and
    // 4 give 5, hence 3 to 8. A distance of 1 gives a start of -1, which is not clamped, and -8
    // gives the same band as 8.
    const Case cases[] = {{0, 8, 6, 11}, {3, 4, 3, 8}, {0, 1, -1, 4}, {0, -8, 6, 11}};
    for (const Case& c : cases) {
        Camera camera;
        camera.height = c.height;
        camera.distance = c.distance;
        for (int eye = 0; eye < 2; ++eye) {
            const EyeView view = camera.eye_view(eye);
            EXPECT_EQ(view.fog_start, c.start);
            EXPECT_EQ(view.fog_end, c.end);
        }
    }
}
