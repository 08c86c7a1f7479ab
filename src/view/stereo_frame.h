// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Window geometry: two eye views of 512 x 576 side by side.
constexpr std::int16_t eye_view_width = 512;
constexpr std::int16_t window_height = 576;
constexpr int window_width = 2 * eye_view_width;

// Selects the half of the window for eye 0 (right half, after clearing) or eye 1 (left half).
void begin_eye_view(int eye);
// After the last eye: draws the divider between the halves and swaps the buffers.
void end_eye_view(bool last);
