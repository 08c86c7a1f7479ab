// SPDX-License-Identifier: MIT
#pragma once

#include <GL/gl.h>

#include "web/gl/frame.h"

// Immediate mode's current vertex attributes: each glVertex takes a copy of
// them with its position. The colour is clamped to [0, 1] when it is set, as
// the fixed-function pipeline clamps it before fog and blending.
class CurrentVertex {
public:
    void color(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
    {
        current.r = clamped(r);
        current.g = clamped(g);
        current.b = clamped(b);
        current.a = clamped(a);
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
    // NaN stays NaN, as in the GL; the program never sets one.
    static GLfloat clamped(GLfloat c) { return c < 0 ? 0.0f : (c > 1 ? 1.0f : c); }

    // GL's initial current colour is opaque white and its texture coordinate (0, 0).
    WebVertex current{0, 0, 0, 1, 1, 1, 1, 0, 0};
};
