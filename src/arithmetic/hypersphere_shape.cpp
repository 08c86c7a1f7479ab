// SPDX-License-Identifier: MIT
#include "arithmetic/hypersphere_shape.h"

#include <cmath>
#include <memory>

#include "arithmetic/map_linear.h"

void fill_grid_steps(float* steps, std::uint8_t n)
{
    for (int i = 0; i < n; ++i)
        steps[i] = float(map_linear(0, float(n - 1), float(-2.25 / n), float(2.25 / n), float(i)) + 2.0 / n);
    for (int k = n; k <= 2 * n - 2; ++k) steps[k] = steps[2 * n - 1 - k];
}

// Every grid node inside the ball of radius 2 gives the two points of the
// sphere above and below it in w. The radicand 4 - x^2 - y^2 - z^2 is built
// up across the loops, stored as float per x and per y, and tested in double.
std::vector<Vec4> hypersphere_points(std::uint8_t resolution)
{
    std::vector<Vec4> points;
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
    return points;
}
