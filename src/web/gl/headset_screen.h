// SPDX-License-Identifier: MIT
// The headset view's screen: a flat rectangle that stays where it is in the
// room, showing each eye its own half of the program's crossed frame, or the
// one picture of a frame without the pair (the info screen) to both eyes.
#pragma once

#include <array>
#include <vector>

#include "web/gl/command_list.h"

// 2 m away: past the 1.3-2 m that headsets focus at, so the eyes converge near where they focus.
constexpr double screen_distance = 2.0;
// 1.4 m tall (38.6 degrees seen from 2 m) of the program's 65: its depth then spans well under 1 degree of
// disparity, and the whole screen stays in sight without turning the head.
constexpr double screen_height = 1.4;

// A part of the frame in its texture's coordinates: 0 to 1 across the 1024 x 576 frame, from the bottom up.
struct FrameArea {
    double left, bottom, right, top;
};

struct EyeAreas {
    FrameArea left_eye, right_eye;
};

// What each eye samples, told from the frame's viewports as the views tell them (presentation.h): the left
// eye's half (x 512) followed by the right eye's (x 0) is the pair; any other frame is one picture, the first
// viewport drawn in (or the whole frame), shown to both eyes.
EyeAreas eye_areas(const std::vector<Viewport>& viewports);

// One corner of the screen: where it is in the room (metres; x right, y up, -z ahead of where the head
// started) and the point of the frame it shows.
struct ScreenVertex {
    float x, y, z, u, v;
};
// The screen for one eye's area as a triangle strip: bottom left, bottom right, top left, top right. Centred
// straight ahead at the head's height, screen_height tall and as wide as the area's pixels are.
using ScreenQuad = std::array<ScreenVertex, 4>;
ScreenQuad screen_quad(const FrameArea& area);
// Handed to WebGL as floats, two quads in a row.
static_assert(sizeof(ScreenQuad) == 4 * 5 * sizeof(float), "a quad is 20 packed floats");
