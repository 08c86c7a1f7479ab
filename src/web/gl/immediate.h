// SPDX-License-Identifier: MIT
#pragma once

#include <GL/gl.h>
#include <vector>

// One complete vertex as GL 1.x assembles it at glVertex: the position with
// the current colour and the current texture coordinate of that moment.
struct WebVertex {
    GLfloat x, y, z;
    GLfloat r, g, b, a;
    GLfloat s, t;
};

// Immediate mode without a GL: gathers a glBegin/glEnd bracket into an array.
// The colour is clamped to [0, 1] when it is set, as the fixed-function
// pipeline clamps it before fog and blending.
class ImmediateBatch {
public:
    void begin(GLenum primitive)
    {
        mode = primitive;
        vertices.clear();
    }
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
    void vertex(GLfloat x, GLfloat y, GLfloat z)
    {
        current.x = x;
        current.y = y;
        current.z = z;
        vertices.push_back(current);
    }
    GLenum primitive() const { return mode; }
    const std::vector<WebVertex>& gathered() const { return vertices; }

private:
    // NaN stays NaN, as in the GL; the program never sets one.
    static GLfloat clamped(GLfloat c) { return c < 0 ? 0.0f : (c > 1 ? 1.0f : c); }

    GLenum mode = GL_POINTS;
    // GL's initial current colour is opaque white and its texture coordinate (0, 0).
    WebVertex current{0, 0, 0, 1, 1, 1, 1, 0, 0};
    std::vector<WebVertex> vertices;
};

struct DrawState;

// Called with every array that is handed to WebGL, and the state it is drawn
// under (the capture of the test build).
void record_draw(GLenum mode, const std::vector<WebVertex>& vertices, const DrawState& state);
// Called at every clear, where a frame starts (the capture of the test build).
void record_clear();
