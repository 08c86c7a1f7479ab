// SPDX-License-Identifier: MIT
#include "scenes/view_angles.h"

#include "platform/key_state.h"

void turn_view_angles(float& angle1, float& angle2, float& angle3)
{
    // Each step is a double constant stored back into the float at once.
    if (key_held(SDLK_q)) angle1 = float(angle1 + 0.01);
    if (key_held(SDLK_a)) angle1 = float(angle1 - 0.01);
    if (key_held(SDLK_w)) angle2 = float(angle2 + 0.01);
    if (key_held(SDLK_s)) angle2 = float(angle2 - 0.01);
    if (key_held(SDLK_e)) angle3 = float(angle3 + 0.01);
    if (key_held(SDLK_d)) angle3 = float(angle3 - 0.01);
    if (key_held(SDLK_KP0)) angle1 = angle2 = angle3 = 0;
}
