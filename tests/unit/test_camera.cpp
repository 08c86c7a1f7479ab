// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "keys.h"
#include "view/camera.h"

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
        expected = float(expected + 0.1);
    }
    EXPECT_EQ(camera.height, expected);
    EXPECT_NE(camera.height, float(50 * 0.1));
}

TEST(Camera, KeypadZeroWinsOverEveryCameraKey)
{
    HeldKeys keys({SDLK_RIGHT, SDLK_UP, SDLK_KP_PLUS, SDLK_KP0});
    Camera camera;
    camera.azimuth = 1;
    camera.height = -3;
    camera.distance = 0.5f;
    camera.update();
    EXPECT_EQ(camera.azimuth, 0.0f);
    EXPECT_EQ(camera.height, 0.0f);
    EXPECT_EQ(camera.distance, 8.0f);
}

TEST(Camera, EyesStandATenthOfARadianApart)
{
    Camera camera;
    camera.azimuth = 0.7f;
    EXPECT_EQ(camera.eye_angle(0), float(0.7f - 0.05));
    EXPECT_EQ(camera.eye_angle(1), float(double(0.7f) + 0.1 - 0.05));
    const Camera centred;
    EXPECT_EQ(centred.eye_angle(0), -0.05f);
    EXPECT_EQ(centred.eye_angle(1), 0.05f);
}

TEST(Camera, EyePositionFollowsTheOrbit)
{
    Camera camera;
    camera.azimuth = 1.2f;
    camera.height = 2.5f;
    camera.distance = 6;
    const EyeView view = camera.eye_view(1);
    const double a = camera.eye_angle(1);
    EXPECT_EQ(view.eye_x, 6 * std::sin(a));
    EXPECT_EQ(view.eye_y, 2.5);
    EXPECT_EQ(view.eye_z, 6 * std::cos(a));
}

TEST(Camera, FogBandRunsFromTwoBeforeToThreeBehindTheOrigin)
{
    struct Case {
        float height, distance, start, end;
    };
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
