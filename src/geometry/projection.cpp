// SPDX-License-Identifier: MIT
#include "geometry/vec4.h"

#include "geometry/rounded_math.h"

#include <GL/gl.h>

// The view direction u and the screen axes e1, e2, e3 are a positively
// oriented orthonormal frame in hyperspherical coordinates of the three
// angles. Sines and cosines are rounded to float, everything after that is
// double until the three results reach glVertex3f; the depth d = u . p scales
// the point by 2^d, so what lies ahead grows and what lies behind shrinks.
Vertex3 Vec4::projected(float angle1, float angle2, float angle3) const
{
    // Rounded to float as the library's sin and cos would give them, then used in double.
    rounded_math::Float2 sc1, sc2, sc3;
    rounded_math::sines_cosines(angle1, angle2, angle3, sc1, sc2, sc3);
    const double s1 = sc1[0], c1 = sc1[1], s2 = sc2[0], c2 = sc2[1], s3 = sc3[0], c3 = sc3[1];
    const double px = x, py = y, pz = z, pw = w;

    const double depth = s1 * px + c1 * s2 * py + c1 * c2 * s3 * pz + c1 * c2 * c3 * pw;
    const double e1 = c1 * px - s1 * s2 * py - s1 * c2 * s3 * pz - s1 * c2 * c3 * pw;
    const double e2 = c2 * py - s2 * s3 * pz - s2 * c3 * pw;
    const double e3 = c3 * pz - s3 * pw;
    const double scale = rounded_math::power_of_two(depth);
    return {float(scale * e1), float(scale * e2), float(scale * e3)};
}

// Flattened so that the three results go to glVertex3f straight from
// registers, not through a returned Vertex3 packed in memory.
[[gnu::flatten]] void Vec4::project_vertex(float angle1, float angle2, float angle3) const
{
    const Vertex3 v = projected(angle1, angle2, angle3);
    glVertex3f(v.x, v.y, v.z);
}
