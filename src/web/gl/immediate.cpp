// SPDX-License-Identifier: MIT
// glBegin ... glEnd for the browser: each bracket is gathered into complete
// vertices and drawn as one array (webgl_draw.js), under the fixed-function
// state of its glEnd.
#include "web/gl/immediate.h"

#include "web/gl/fixed_function.h"

static ImmediateBatch batch;

extern "C" void orvane_webgl_draw(GLenum mode, const WebVertex* vertices, GLsizei count, const DrawState* state);

static void draw_gathered()
{
    const std::vector<WebVertex>& v = batch.gathered();
    if (v.empty()) return;
    const DrawState* state = fixed_function().draw_state();
    if (!state) return;
    orvane_webgl_draw(batch.primitive(), v.data(), GLsizei(v.size()), state);
    record_draw(batch.primitive(), v, *state);
}

extern "C" {

void glBegin(GLenum mode)
{
    if (fixed_function().begin(mode)) batch.begin(mode);
}

void glEnd()
{
    if (fixed_function().end()) draw_gathered();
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
