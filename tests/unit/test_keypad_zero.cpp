// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "geometry/hypercube.h"
#include "geometry/hypersphere.h"
#include "keys.h"
#include "view/camera.h"

// Keypad 0 held in the same frame as any one other key: the camera, the cube
// and the cloud all end the frame at their defaults, whichever key it is.
// Each starts away from its defaults, so a key left untested would show.
TEST(KeypadZero, WinsOverEveryKeyHeldInTheSameFrame)
{
    struct Key {
        SDLKey key;
        const char* name;
    };
    const Key keys[] = {{SDLK_q, "q"},   {SDLK_a, "a"},       {SDLK_w, "w"},         {SDLK_s, "s"},
                        {SDLK_e, "e"},   {SDLK_d, "d"},       {SDLK_RIGHT, "right"}, {SDLK_LEFT, "left"},
                        {SDLK_UP, "up"}, {SDLK_DOWN, "down"}, {SDLK_KP_PLUS, "kp+"}, {SDLK_KP_MINUS, "kp-"}};
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        HeldKeys held({k.key, SDLK_KP0});

        Camera camera;
        camera.azimuth = 1.25f;
        camera.height = -3;
        camera.distance = 0.5f;
        camera.update();
        EXPECT_EQ(camera.azimuth, 0.0f);
        EXPECT_EQ(camera.height, 0.0f);
        EXPECT_EQ(camera.distance, 8.0f);

        Hypercube cube;
        cube.angle1 = 1.5f;
        cube.angle2 = -2.5f;
        cube.angle3 = 7;
        cube.update();
        EXPECT_EQ(cube.angle1, 0.0f);
        EXPECT_EQ(cube.angle2, 0.0f);
        EXPECT_EQ(cube.angle3, 0.0f);

        Hypersphere cloud(3, 5, 21);
        cloud.angle1_history[0] = 0.75f;
        cloud.angle2_history[0] = -4;
        cloud.angle3_history[0] = 2.5f;
        cloud.update();
        EXPECT_EQ(cloud.angle1_history[0], 0.0f);
        EXPECT_EQ(cloud.angle2_history[0], 0.0f);
        EXPECT_EQ(cloud.angle3_history[0], 0.0f);
        // The reset touches the current angles only; the trail keeps the last frame's.
        EXPECT_EQ(cloud.angle2_history[1], -4.0f);
    }
}
