// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

#include "arithmetic/vec4.h"

// The exact figures rest on this order of rounding: sines and cosines to
// float, every later step in double, the scale to float, the results to float.
inline Vertex3 reference_projection(const Vec4& p, float a1, float a2, float a3)
{
    const double s1 = float(std::sin(double(a1))), c1 = float(std::cos(double(a1)));
    const double s2 = float(std::sin(double(a2))), c2 = float(std::cos(double(a2)));
    const double s3 = float(std::sin(double(a3))), c3 = float(std::cos(double(a3)));
    const double x = p.x, y = p.y, z = p.z, w = p.w;
    const double d = s1 * x + c1 * s2 * y + c1 * c2 * s3 * z + c1 * c2 * c3 * w;
    const double scale = float(std::pow(2.0, d));
    return {float(scale * (c1 * x - s1 * s2 * y - s1 * c2 * s3 * z - s1 * c2 * c3 * w)),
            float(scale * (c2 * y - s2 * s3 * z - s2 * c3 * w)), float(scale * (c3 * z - s3 * w))};
}
