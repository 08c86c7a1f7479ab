// SPDX-License-Identifier: MIT
// The GL 1.x calls of the program on the layer's state; only the queries of
// the context and WebGL's own errors go on to WebGL.
#include "web/gl/capture_hooks.h"
#include "web/gl/layer.h"
#include "web/gl/webgl_backend.h"

FixedFunction& fixed_function()
{
    static FixedFunction layer;
    return layer;
}

FrameSender& frame_sender()
{
    static FrameSender sender;
    return sender;
}

TextureKeeper& texture_keeper()
{
    static TextureKeeper keeper;
    return keeper;
}

// What the program asks of the context (its start-up report, the info screen's picture size).
static bool asked_of_webgl(GLenum pname)
{
    switch (pname) {
    case GL_RED_BITS:
    case GL_GREEN_BITS:
    case GL_BLUE_BITS:
    case GL_ALPHA_BITS:
    case GL_DEPTH_BITS:
    case GL_SAMPLE_BUFFERS:
    case GL_SAMPLES:
    case GL_MAX_TEXTURE_SIZE: return true;
    default: return false;
    }
}

extern "C" {

void glMatrixMode(GLenum mode)
{
    fixed_function().matrix_mode(mode);
}

void glPushMatrix()
{
    fixed_function().push_matrix();
}

void glPopMatrix()
{
    fixed_function().pop_matrix();
}

void glLoadIdentity()
{
    fixed_function().load_identity();
}

void glMultMatrixd(const GLdouble* m)
{
    fixed_function().multiply(m);
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z)
{
    fixed_function().translate(x, y, z);
}

void glEnable(GLenum cap)
{
    fixed_function().set_enabled(cap, true);
}

void glDisable(GLenum cap)
{
    fixed_function().set_enabled(cap, false);
}

void glBlendFunc(GLenum source, GLenum destination)
{
    fixed_function().blend_function(source, destination);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    fixed_function().set_viewport(x, y, width, height);
}

void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    fixed_function().clear_colour(r, g, b, a);
}

void glClear(GLbitfield mask)
{
    FixedFunction& gl = fixed_function();
    if (!gl.outside_brackets()) return;
    frame_sender().recording().clear(mask, gl.clear_colour());
    capture_clear();
}

void glFogf(GLenum pname, GLfloat param)
{
    fixed_function().fog(pname, &param, 1);
}

void glFogi(GLenum pname, GLint param)
{
    const GLfloat value = GLfloat(param);
    fixed_function().fog(pname, &value, 1);
}

void glFogfv(GLenum pname, const GLfloat* params)
{
    fixed_function().fog(pname, params, 4);
}

void glGetIntegerv(GLenum pname, GLint* params)
{
    FixedFunction& gl = fixed_function();
    if (!gl.outside_brackets() || gl.get_integer(pname, params)) return;
    if (!asked_of_webgl(pname)) return gl.set_error(GL_INVALID_ENUM);
    *params = orvane_webgl_integer(pname);
}

GLenum glGetError()
{
    const GLenum own = fixed_function().take_error();
    return own != GL_NO_ERROR ? own : orvane_webgl_error();
}

} // extern "C"
