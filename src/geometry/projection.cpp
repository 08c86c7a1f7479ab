#include "geometry/vec4.h"

#include <GL/gl.h>
#include <cmath>

// The view direction u and the screen axes e1, e2, e3 are a positively
// oriented orthonormal frame in hyperspherical coordinates of the three
// angles. Sines and cosines are rounded to float, everything after that is
// double until the three results reach glVertex3f; the depth d = u . p scales
// the point by 2^d, so what lies ahead grows and what lies behind shrinks.
Vertex3 Vec4::projected(float angle1, float angle2, float angle3) const
{
    const double s1 = float(std::sin(double(angle1))), c1 = float(std::cos(double(angle1)));
    const double s2 = float(std::sin(double(angle2))), c2 = float(std::cos(double(angle2)));
    const double s3 = float(std::sin(double(angle3))), c3 = float(std::cos(double(angle3)));
    const double px = x, py = y, pz = z, pw = w;

    const double depth = s1 * px + c1 * s2 * py + c1 * c2 * s3 * pz + c1 * c2 * c3 * pw;
    const double scale = float(std::pow(2.0, depth));

    const double e1 = c1 * px - s1 * s2 * py - s1 * c2 * s3 * pz - s1 * c2 * c3 * pw;
    const double e2 = c2 * py - s2 * s3 * pz - s2 * c3 * pw;
    const double e3 = c3 * pz - s3 * pw;
    return {float(scale * e1), float(scale * e2), float(scale * e3)};
}

void Vec4::project_vertex(float angle1, float angle2, float angle3) const
{
    const Vertex3 v = projected(angle1, angle2, angle3);
    glVertex3f(v.x, v.y, v.z);
}
