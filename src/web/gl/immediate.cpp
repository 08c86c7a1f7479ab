// SPDX-License-Identifier: MIT
// glBegin ... glEnd for the browser: each vertex goes into the frame's
// command list as it comes, complete with the current colour and texture
// coordinate, and the bracket is drawn under the state of its glEnd.
#include "web/gl/immediate.h"

#include "web/gl/layer.h"

static CurrentVertex current;

extern "C" {

void glBegin(GLenum mode)
{
    if (fixed_function().begin(mode)) frame_sender().recording().begin(mode);
}

void glEnd()
{
    FixedFunction& gl = fixed_function();
    if (!gl.end()) return;
    // The state first: making it may change its version.
    const DrawState* state = gl.draw_state();
    frame_sender().recording().end(gl.viewport(), gl.bound_texture(), state, gl.state_version());
}

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    current.color(r, g, b, a);
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
    current.tex_coord(s, t);
}

void glVertex2f(GLfloat x, GLfloat y)
{
    frame_sender().recording().vertex(current.at(x, y, 0));
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    frame_sender().recording().vertex(current.at(x, y, z));
}

} // extern "C"
