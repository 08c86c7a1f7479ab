// SPDX-License-Identifier: MIT
// glBegin ... glEnd for the browser. The GL emulation's own immediate mode
// garbles a strip whose colour changes inside the brackets, so the brackets
// are gathered here into complete vertices and drawn as one client-array
// glDrawArrays, which the emulation handles right.
#include "web/immediate.h"

#include <cstddef>

static ImmediateBatch batch;

// The client arrays stay enabled: this layer is the only one that draws.
static void enable_client_arrays()
{
    static bool enabled = false;
    if (enabled) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    enabled = true;
}

static void draw_gathered()
{
    const std::vector<WebVertex>& v = batch.gathered();
    if (v.empty()) return;
    enable_client_arrays();
    const GLsizei stride = sizeof(WebVertex);
    glVertexPointer(3, GL_FLOAT, stride, &v[0].x);
    glColorPointer(4, GL_FLOAT, stride, &v[0].r);
    glTexCoordPointer(2, GL_FLOAT, stride, &v[0].s);
    glDrawArrays(batch.primitive(), 0, GLsizei(v.size()));
    record_draw(batch.primitive(), v);
}

extern "C" {

void glBegin(GLenum mode)
{
    batch.begin(mode);
}

void glEnd()
{
    draw_gathered();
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
