// SPDX-License-Identifier: MIT
#include "geometry/rounded_math.h"

namespace rounded_math {

// Rounds sines, cosines and powers of two to float one lane at a time, falling back to the
// library's double functions where the unrounded kernels' result is out of range or too near a
// midpoint between floats.
float library_sine(double x)
{
    return float(std::sin(x));
}

float library_cosine(double x)
{
    return float(std::cos(x));
}

float library_power_of_two(double d)
{
    return float(std::pow(2.0, d));
}

SinesCosines sines_cosines_slowly(float a, float b)
{
    SinesCosines result;
    const float angles[2] = {a, b};
    for (int lane = 0; lane < 2; ++lane) {
        const float angle = angles[lane];
        if (angle == 0) {
            // Passing the angle through keeps the sign of zero: -0.0f gives sine -0.0f.
            result.sine[lane] = angle;
            result.cosine[lane] = 1.0f;
        } else if (!reducible(angle)) {
            result.sine[lane] = library_sine(angle);
            result.cosine[lane] = library_cosine(angle);
        } else {
            Double2 sine, cosine;
            unrounded_sines_cosines(Double2{angle, angle}, sine, cosine);
            // Near a midpoint a tiny error could tip the rounding to the neighbouring float; sine
            // and cosine fall back independently.
            result.sine[lane] = near_float_midpoint(sine[0]) ? library_sine(angle) : float(sine[0]);
            result.cosine[lane] = near_float_midpoint(cosine[0]) ? library_cosine(angle) : float(cosine[0]);
        }
    }
    return result;
}

Float2 powers_of_two_slowly(Double2 d)
{
    Float2 result;
    for (int lane = 0; lane < 2; ++lane) {
        const double power = unrounded_powers_of_two(Double2{d[lane], d[lane]})[0];
        // A NaN fails this comparison too, so it takes the library path and the computed power is
        // dropped.
        const bool ours = std::fabs(d[lane]) <= kPowerLimit && !near_float_midpoint(power);
        result[lane] = ours ? float(power) : library_power_of_two(d[lane]);
    }
    return result;
}

} // namespace rounded_math
