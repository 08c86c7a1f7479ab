// SPDX-License-Identifier: MIT
#include "arithmetic/rounded_math.h"

namespace rounded_math {

float library_sine(double x)
{
    return float(std::sin(x));
}

float library_cosine(double x)
{
    return float(std::cos(x));
}

// Called through a pointer: clang turns pow(2.0, d) into exp2(d), which next
// to a float midpoint does not always round as pow does.
static double (*volatile const pow_of_the_library)(double, double) = std::pow;

float library_power_of_two(double d)
{
    return float(pow_of_the_library(2.0, d));
}

// One lane of the slow paths below.
static void sine_cosine_slowly(float angle, float& sine, float& cosine)
{
    if (angle == 0) {
        sine = angle;
        cosine = 1.0f;
    } else if (!reducible(angle)) {
        sine = library_sine(angle);
        cosine = library_cosine(angle);
    } else {
        Double2 s, c;
        unrounded_sines_cosines(Double2{angle, angle}, s, c);
        sine = near_float_midpoint(s[0]) ? library_sine(angle) : float(s[0]);
        cosine = near_float_midpoint(c[0]) ? library_cosine(angle) : float(c[0]);
    }
}

static float power_of_two_slowly(double d)
{
    const double power = unrounded_powers_of_two(Double2{d, d})[0];
    const bool ours = std::fabs(d) <= kPowerLimit && !near_float_midpoint(power);
    return ours ? float(power) : library_power_of_two(d);
}

void sines_cosines_slowly(const float* angles, float* sines, float* cosines, int lanes)
{
    for (int lane = 0; lane < lanes; ++lane) sine_cosine_slowly(angles[lane], sines[lane], cosines[lane]);
}

void powers_of_two_slowly(const double* depths, float* powers, int lanes)
{
    for (int lane = 0; lane < lanes; ++lane) powers[lane] = power_of_two_slowly(depths[lane]);
}

} // namespace rounded_math
