// SPDX-License-Identifier: MIT
#pragma once

#include <GL/gl.h>

#include "web/gl/command_list.h"

// Immediate mode's current vertex attributes: each glVertex takes a copy of
// them with its position. The colour is clamped to [0, 1] when it is set, as
// the fixed-function pipeline clamps it before fog and blending.
class CurrentVertex {
public:
    void color(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
    {
        current.r = clamped_colour(r);
        current.g = clamped_colour(g);
        current.b = clamped_colour(b);
        current.a = clamped_colour(a);
    }
    void tex_coord(GLfloat s, GLfloat t)
    {
        current.s = s;
        current.t = t;
    }
    const WebVertex& at(GLfloat x, GLfloat y, GLfloat z)
    {
        current.x = x;
        current.y = y;
        current.z = z;
        return current;
    }

private:
    // GL's initial current colour is opaque white and its texture coordinate (0, 0).
    WebVertex current{0, 0, 0, 1, 1, 1, 1, 0, 0};
};
