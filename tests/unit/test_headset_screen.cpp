// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "web/gl/headset_screen.h"

namespace {

constexpr Viewport right_eye = {0, 0, 512, 576};
constexpr Viewport left_eye = {512, 0, 512, 576};
constexpr Viewport divider = {511, 0, 2, 576};
constexpr FrameArea left_half = {0, 0, 0.5, 1};
constexpr FrameArea right_half = {0.5, 0, 1, 1};
constexpr FrameArea whole = {0, 0, 1, 1};

bool same(const FrameArea& a, const FrameArea& b)
{
    return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}

} // namespace

// Each eye samples its own half of the crossed pair (the left eye's is on the right); a frame without the
// pair, as the info screen's, is one picture that both eyes see whole.
TEST(HeadsetScreen, EachEyeSamplesItsHalf)
{
    struct Case {
        const char* what;
        std::vector<Viewport> viewports;
        FrameArea left, right;
    };
    const Case cases[] = {
        {"a scene's frame", {left_eye, right_eye, divider}, right_half, left_half},
        {"the pair after the info screen's viewport",
         {right_eye, left_eye, right_eye, divider},
         right_half,
         left_half},
        {"the info screen", {right_eye}, left_half, left_half},
        {"the halves in the other order", {right_eye, left_eye}, left_half, left_half},
        {"a frame of only a clear", {}, whole, whole},
        {"one eye's half alone", {left_eye, divider}, right_half, right_half},
    };
    for (const Case& c : cases) {
        const EyeAreas got = eye_areas(c.viewports);
        EXPECT_TRUE(same(got.left_eye, c.left)) << c.what;
        EXPECT_TRUE(same(got.right_eye, c.right)) << c.what;
    }
}

// Straight ahead at the head's height, 2 m away and 1.4 m tall, as wide as the eye's 512 x 576 picture;
// each corner shows the corner of the area it stands for.
TEST(HeadsetScreen, ScreenStandsAheadAtItsSize)
{
    const ScreenQuad q = screen_quad(right_half);
    const float x = float(1.4 * 512 / 576 / 2), y = 0.7f;
    const ScreenVertex want[4] = {{-x, -y, -2.0f, 0.5f, 0.0f},
                                  {x, -y, -2.0f, 1.0f, 0.0f},
                                  {-x, y, -2.0f, 0.5f, 1.0f},
                                  {x, y, -2.0f, 1.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q[i].x, want[i].x) << i;
        EXPECT_EQ(q[i].y, want[i].y) << i;
        EXPECT_EQ(q[i].z, want[i].z) << i;
        EXPECT_EQ(q[i].u, want[i].u) << i;
        EXPECT_EQ(q[i].v, want[i].v) << i;
    }
    // Seen from where the head started it spans 38.6 degrees high: comfortably inside a headset's view.
    EXPECT_NEAR(2 * std::atan(0.7 / 2.0) * 180 / M_PI, 38.6, 0.05);
}

// A wider area makes a wider screen of the same height: the picture keeps its shape.
TEST(HeadsetScreen, WidthFollowsTheArea)
{
    const ScreenQuad q = screen_quad(whole);
    EXPECT_EQ(q[3].x, float(1.4 * 1024 / 576 / 2));
    EXPECT_EQ(q[0].x, -q[3].x);
    EXPECT_EQ(q[3].y, 0.7f);
}
