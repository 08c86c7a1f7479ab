// SPDX-License-Identifier: MIT
#include "arithmetic/vec4.h"

#include "arithmetic/projection_formula.h"

// The view direction u and the screen axes e1, e2, e3 are a positively
// oriented orthonormal frame in hyperspherical coordinates of the three
// angles. Sines and cosines are rounded to float, everything after that is
// double until the three results reach glVertex3f; the depth d = u . p scales
// the point by 2^d, so what lies ahead grows and what lies behind shrinks.
// Two projections side by side: lane 0 under the angles a, lane 1 under b,
// each lane the same operations as one projection alone.
void Vec4::projected_pair(float a1, float a2, float a3, float b1, float b2, float b3, Vertex3& first,
                          Vertex3& second) const
{
    using rounded_math::Double2;
    using rounded_math::Float2;
    const auto sc1 = rounded_math::sines_cosines_in_lanes<Double2>(Float2{a1, b1});
    const auto sc2 = rounded_math::sines_cosines_in_lanes<Double2>(Float2{a2, b2});
    const auto sc3 = rounded_math::sines_cosines_in_lanes<Double2>(Float2{a3, b3});
    const Double2 s1 = __builtin_convertvector(sc1.sine, Double2),
                  c1 = __builtin_convertvector(sc1.cosine, Double2);
    const Double2 s2 = __builtin_convertvector(sc2.sine, Double2),
                  c2 = __builtin_convertvector(sc2.cosine, Double2);
    const Double2 s3 = __builtin_convertvector(sc3.sine, Double2),
                  c3 = __builtin_convertvector(sc3.cosine, Double2);
    const Unscaled<Double2> u = unscaled(s1, c1, s2, c2, s3, c3, x, y, z, w);
    const Double2 scale = __builtin_convertvector(rounded_math::powers_of_two_in_lanes(u.depth), Double2);
    const Float2 vx = __builtin_convertvector(scale * u.e1, Float2);
    const Float2 vy = __builtin_convertvector(scale * u.e2, Float2);
    const Float2 vz = __builtin_convertvector(scale * u.e3, Float2);
    first = {vx[0], vy[0], vz[0]};
    second = {vx[1], vy[1], vz[1]};
}

// The first two angles share one call of the two-lane sine and cosine, the
// third takes both lanes of another.
AngleSines angle_sines(float angle1, float angle2, float angle3)
{
    using rounded_math::Double2;
    using rounded_math::Float2;
    const auto sc12 = rounded_math::sines_cosines_in_lanes<Double2>(Float2{angle1, angle2});
    const auto sc3 = rounded_math::sines_cosines_in_lanes<Double2>(Float2{angle3, angle3});
    return {sc12.sine[0], sc12.cosine[0], sc12.sine[1], sc12.cosine[1], sc3.sine[0], sc3.cosine[0]};
}

// One projection alone, in scalar: the same operations as a lane of projected_pair.
Vertex3 Vec4::projected(const AngleSines& a) const
{
    using rounded_math::Double2;
    const Unscaled<double> u = unscaled(a.s1, a.c1, a.s2, a.c2, a.s3, a.c3, x, y, z, w);
    const double scale = rounded_math::powers_of_two_in_lanes(Double2{u.depth, u.depth})[0];
    return {float(scale * u.e1), float(scale * u.e2), float(scale * u.e3)};
}

Vertex3 Vec4::projected(float angle1, float angle2, float angle3) const
{
    return projected(angle_sines(angle1, angle2, angle3));
}
