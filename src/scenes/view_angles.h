// SPDX-License-Identifier: MIT
#pragma once

// Turns the three view angles by the held q/a, w/s, e/d keys, 0.01 per frame
// each; keypad 0, tested last, sets all three back to 0.
void turn_view_angles(float& angle1, float& angle2, float& angle3);
