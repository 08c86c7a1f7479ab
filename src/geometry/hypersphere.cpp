// SPDX-License-Identifier: MIT
#include "geometry/hypersphere.h"

#include <cmath>
#include <memory>

#include "geometry/map_linear.h"

void fill_grid_steps(float* steps, std::uint8_t n)
{
    for (int i = 0; i < n; ++i)
        steps[i] = float(map_linear(0, float(n - 1), float(-2.25 / n), float(2.25 / n), float(i)) + 2.0 / n);
    for (int k = n; k <= 2 * n - 2; ++k) steps[k] = steps[2 * n - 1 - k];
}

// Every grid node inside the ball of radius 2 gives the two points of the
// sphere above and below it in w. The radicand 4 - x^2 - y^2 - z^2 is built
// up across the loops, stored as float per x and per y, and tested in double.
Hypersphere::Hypersphere(std::uint8_t resolution, std::uint8_t trail_step, std::uint16_t history_length)
    : resolution(resolution), trail_step(trail_step), history_length(history_length), angle1_history(nullptr),
      angle2_history(nullptr), angle3_history(nullptr)
{
    std::unique_ptr<float[]> h1(new float[history_length]());
    std::unique_ptr<float[]> h2(new float[history_length]());
    std::unique_ptr<float[]> h3(new float[history_length]());

    std::unique_ptr<float[]> steps(new float[2 * resolution]);
    fill_grid_steps(steps.get(), resolution);
    walk_grid_axis(steps.get(), resolution, [&](float x) {
        const float rx = float(4.0 - double(x) * x);
        walk_grid_axis(steps.get(), resolution, [&](float y) {
            const float ry = float(rx - double(y) * y);
            walk_grid_axis(steps.get(), resolution, [&](float z) {
                const double r = ry - double(z) * z;
                if (r >= 0) {
                    const float w = float(std::sqrt(r));
                    points.push_back(Vec4(x, y, z, w));
                    points.push_back(Vec4(x, y, z, -w));
                }
            });
        });
    });

    angle1_history = h1.release();
    angle2_history = h2.release();
    angle3_history = h3.release();
}

unsigned Hypersphere::drawn_vertices_per_point() const
{
    unsigned samples = 0;
    for_each_trail_sample(trail_step, history_length, [&](unsigned, float) { ++samples; });
    return 2 + 2 * samples;
}

Hypersphere::~Hypersphere()
{
    delete[] angle1_history;
    delete[] angle2_history;
    delete[] angle3_history;
}
