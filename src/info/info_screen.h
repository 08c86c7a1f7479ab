// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Shows "img/info1.bmp" above "img/info2.bmp" until 1, 2 or 3 is held
// (that choice is returned) or Escape or a window close is seen (0).
std::uint8_t show_info_screen();

// The scene chosen by the held digit keys of key_state, lowest first; 0 for none.
std::uint8_t held_choice();
