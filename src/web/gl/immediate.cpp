// SPDX-License-Identifier: MIT
// glBegin ... glEnd for the browser: each bracket is gathered into complete
// vertices and goes into the frame's command list at its glEnd, under the
// state of that moment.
#include "web/gl/immediate.h"

#include "web/gl/layer.h"

static ImmediateBatch batch;

static void add_gathered()
{
    const std::vector<WebVertex>& v = batch.gathered();
    if (v.empty()) return;
    FixedFunction& gl = fixed_function();
    const DrawState* state = gl.draw_state();
    if (!state) return;
    frame_sender().recording().bracket(batch.primitive(), v.data(), v.size(), gl.viewport(), gl.bound_texture(),
                                       *state, gl.state_version());
}

extern "C" {

void glBegin(GLenum mode)
{
    if (fixed_function().begin(mode)) batch.begin(mode);
}

void glEnd()
{
    if (fixed_function().end()) add_gathered();
}

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    batch.color(r, g, b, a);
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
    batch.tex_coord(s, t);
}

void glVertex2f(GLfloat x, GLfloat y)
{
    batch.vertex(x, y, 0);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    batch.vertex(x, y, z);
}

} // extern "C"
