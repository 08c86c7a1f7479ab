// SPDX-License-Identifier: MIT
#pragma once

#include "arithmetic/vec4.h"

// Input i of the many projections that many_inputs_digest (pinned_bits.h)
// sums up: a point and three angles that each run through their own cycle.
constexpr int many_inputs = 20000;

inline void many_input(int i, Vec4& p, float (&angles)[3])
{
    angles[0] = float(i % 37) * 0.173f - 3.1f, angles[1] = float(i % 41) * -0.151f + 2.9f;
    angles[2] = float(i % 43) * 0.31f - 6.0f;
    p = Vec4(float(i % 7) * 0.61f - 2, float(i % 11) * -0.37f + 1.9f, float(i % 13) * 0.3f - 1.8f,
             float(i % 17) * 0.23f - 2);
}
