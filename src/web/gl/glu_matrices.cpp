// SPDX-License-Identifier: MIT
#include "web/gl/glu_matrices.h"

#include <cmath>

// Builds the GLU matrices column by column, four values to each, as GL stores them; a fovy of 90
// degrees gives f = 1.
Matrix4d perspective(double fovy, double aspect, double z_near, double z_far)
{
    const double f = 1.0 / std::tan(fovy / 2 * M_PI / 180);
    const double depth = z_near - z_far;
    return {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (z_far + z_near) / depth, -1, 0, 0, 2 * z_far * z_near / depth,
            0};
}

static void normalize(double v[3])
{
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of becoming NaN.
    if (n == 0) return;
    v[0] /= n;
    v[1] /= n;
    v[2] /= n;
}

static void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

Matrix4d look_rotation(const double eye[3], const double centre[3], const double up_in[3])
{
    double f[3] = {centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]};
    double up[3] = {up_in[0], up_in[1], up_in[2]};
    normalize(f);
    normalize(up);
    double s[3], u[3];
    cross(f, up, s);
    // The cross product is shorter than 1 unless up is square to f; once s is a unit vector, u
    // needs no normalizing.
    normalize(s);
    cross(s, f, u);
    return {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1};
}
