// SPDX-License-Identifier: MIT
// A measurement sink for core_bench: the only GL entry points the models call,
// each storing its arguments where the compiler must keep the stores. It is
// linked ahead of libGL into that benchmark alone, so that the same model
// code can be timed without the GL's own work. Nothing else may link it.
#include "gl_sink.h"

#include <GL/gl.h>

static volatile GLenum last_mode;
static volatile GLfloat last_value;
static unsigned long primitives;

unsigned long gl_sink_primitives()
{
    return primitives;
}

void GLAPIENTRY glBegin(GLenum mode)
{
    last_mode = mode;
    ++primitives;
}

void GLAPIENTRY glEnd()
{
    last_mode = 0;
}

void GLAPIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    last_value = x;
    last_value = y;
    last_value = z;
}

void GLAPIENTRY glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    last_value = r;
    last_value = g;
    last_value = b;
    last_value = a;
}
