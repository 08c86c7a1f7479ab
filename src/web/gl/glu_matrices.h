// SPDX-License-Identifier: MIT
#pragma once

#include "web/gl/matrix_stack.h"

// The matrices of gluPerspective and gluLookAt as GLU defines them, which
// each multiplies into the current matrix (gl_calls.cpp).
Matrix4d perspective(double fovy, double aspect, double z_near, double z_far);
// The rotation part of gluLookAt's view: rows s, u and -f, with f towards the centre.
Matrix4d look_rotation(const double eye[3], const double centre[3], const double up[3]);
