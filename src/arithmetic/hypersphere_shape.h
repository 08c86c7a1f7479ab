// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "arithmetic/vec4.h"

// Fills entries 0 to 2n-2 of a table of 2n steps for the grid walk: a ramp
// from -0.25/n to 4.25/n, then the ramp mirrored without its entry 0.
void fill_grid_steps(float* steps, std::uint8_t n);

// Calls visit(v) for each value v of one grid axis: from -2.0, adding the
// steps from entry 1 on in float, while v is at most 2.0.
template <class Visit>
void walk_grid_axis(const float* steps, std::uint8_t n, Visit visit)
{
    const unsigned filled = n > 0 ? 2u * n - 1 : 0;
    float v = -2.0f;
    for (unsigned k = 1;; ++k) {
        visit(v);
        if (k >= filled) break;
        v = v + steps[k];
        if (!(v <= 2.0f)) break;
    }
}

// The cloud of grid resolution n on the 3-sphere of radius 2: each node's
// point with +w, then with -w, in the order of the grid walk.
std::vector<Vec4> hypersphere_points(std::uint8_t resolution);

// The alpha of a trail's vertex k frames back: from 1 at the point to 0 at
// the end of the history.
inline float trail_alpha(unsigned k, unsigned history_length)
{
    return float(1.0 - double(k) / double(history_length - 1));
}

// Calls sample(k, alpha) for each history entry k that a trail passes through.
template <class Sample>
void for_each_trail_sample(unsigned trail_step, unsigned history_length, Sample sample)
{
    // A step of 0 would never advance; it takes no samples.
    if (trail_step == 0) return;
    for (unsigned k = trail_step; k < history_length; k += trail_step) sample(k, trail_alpha(k, history_length));
}
