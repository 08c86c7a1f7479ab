// SPDX-License-Identifier: MIT
// glBegin ... glEnd for the browser. The GL emulation's own immediate mode
// garbles a strip whose colour changes inside the brackets, so the brackets
// are gathered here into complete vertices and drawn as one array (webgl_draw.js).
#include "web/gl/immediate.h"

static ImmediateBatch batch;

extern "C" void orvane_webgl_draw(GLenum mode, const WebVertex* vertices, GLsizei count);

static void draw_gathered()
{
    const std::vector<WebVertex>& v = batch.gathered();
    if (v.empty()) return;
    orvane_webgl_draw(batch.primitive(), v.data(), GLsizei(v.size()));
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
