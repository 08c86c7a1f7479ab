// SPDX-License-Identifier: MIT
#include "geometry/rounded_math.h"

namespace rounded_math {

float library_sine(double x)
{
    return float(std::sin(x));
}

float library_cosine(double x)
{
    return float(std::cos(x));
}

Float2 irreducible_sine_cosine(float angle)
{
    if (angle == 0) return Float2{angle, 1.0f};
    return Float2{library_sine(angle), library_cosine(angle)};
}

Float2 library_near_midpoints(float angle, Double2 unrounded, Float2 rounded)
{
    if (near_float_midpoint(unrounded[0])) rounded[0] = library_sine(angle);
    if (near_float_midpoint(unrounded[1])) rounded[1] = library_cosine(angle);
    return rounded;
}

float library_power_of_two(double d)
{
    return float(std::pow(2.0, d));
}

} // namespace rounded_math
