// SPDX-License-Identifier: MIT
#include "geometry/vec4.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// sin and cos of the angle, each rounded to float. sincos gives the same bits
// as sin and cos apiece (bench/identity_check compares them for every float
// angle) with one range reduction.
static void sine_and_cosine(float angle, double& sine, double& cosine)
{
    double s, c;
    sincos(double(angle), &s, &c);
    sine = float(s);
    cosine = float(c);
}

// float(pow(2.0, d)) at a third of the cost. exp2 and pow lie within an ulp
// of each other, so their roundings to float can only differ when exp2 lies
// within 4 ulps of a midpoint between two floats, where the 29 bits that float
// drops read 1000...0; there pow decides. Float subnormals round elsewhere.
static float power_of_two(double d)
{
    const double power = std::exp2(d);
    std::uint64_t bits;
    std::memcpy(&bits, &power, sizeof bits);
    const std::uint64_t dropped = bits & 0x1fffffff;
    if (dropped - (0x10000000 - 4) <= 8 || !(d > -126)) return float(std::pow(2.0, d));
    return float(power);
}

// The view direction u and the screen axes e1, e2, e3 are a positively
// oriented orthonormal frame in hyperspherical coordinates of the three
// angles. Sines and cosines are rounded to float, everything after that is
// double until the three results reach glVertex3f; the depth d = u . p scales
// the point by 2^d, so what lies ahead grows and what lies behind shrinks.
Vertex3 Vec4::projected(float angle1, float angle2, float angle3) const
{
    double s1, c1, s2, c2, s3, c3;
    sine_and_cosine(angle1, s1, c1);
    sine_and_cosine(angle2, s2, c2);
    sine_and_cosine(angle3, s3, c3);
    const double px = x, py = y, pz = z, pw = w;

    const double depth = s1 * px + c1 * s2 * py + c1 * c2 * s3 * pz + c1 * c2 * c3 * pw;
    const double e1 = c1 * px - s1 * s2 * py - s1 * c2 * s3 * pz - s1 * c2 * c3 * pw;
    const double e2 = c2 * py - s2 * s3 * pz - s2 * c3 * pw;
    const double e3 = c3 * pz - s3 * pw;
    // Taken last, so that only four values have to outlive the library call.
    const double scale = power_of_two(depth);
    return {float(scale * e1), float(scale * e2), float(scale * e3)};
}
