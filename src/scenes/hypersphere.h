// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "arithmetic/hypersphere_shape.h"

// Scenes 2 and 3: a fixed cloud of points on the 3-sphere of radius 2, each
// drawn as a dot with a fading trail through the views of earlier frames.
class Hypersphere {
public:
    std::uint8_t resolution;      // grid resolution n, used while constructing
    std::uint8_t trail_step;      // history entries between two trail samples
    std::uint16_t history_length; // entries L of each angle history
    std::vector<Vec4> points;     // each node's point with +w, then with -w
    // Entry 0 is the current angle, entry k its value k frames earlier.
    float* angle1_history;
    float* angle2_history;
    float* angle3_history;

    // The points of arithmetic/hypersphere_shape.h, the histories all 0.
    Hypersphere(std::uint8_t resolution, std::uint8_t trail_step, std::uint16_t history_length);
    ~Hypersphere();
    Hypersphere(const Hypersphere&) = delete;
    Hypersphere& operator=(const Hypersphere&) = delete;

    // Shifts the histories back by one frame, then turns entry 0 by the held keys.
    void update();
    // Draws every point and its trail; leaves the colour white.
    void draw() const;

    // The vertices draw sends per point: its dot and the start of its trail,
    // both under entry 0 of the histories, then each trail sample twice.
    unsigned drawn_vertices_per_point() const;
    // The history entry under which the point's vertex j of those is projected.
    unsigned drawn_vertex_entry(unsigned j) const { return j / 2 * trail_step; }
};
