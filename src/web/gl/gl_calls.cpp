// SPDX-License-Identifier: MIT
// The GL 1.x calls of the program that WebGL lacks, on the fixed-function
// layer; blending, the program's queries and the error flag go on to WebGL
// (Emscripten's emscripten_gl* calls), which keeps those itself.
#include <emscripten.h>

#include "web/gl/fixed_function.h"
#include "web/gl/immediate.h"
#include "web/gl/presentation.h"

extern "C" {
void emscripten_glClear(GLbitfield mask);
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void emscripten_glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
void emscripten_glEnable(GLenum cap);
void emscripten_glDisable(GLenum cap);
void emscripten_glGetIntegerv(GLenum pname, GLint* params);
GLenum emscripten_glGetError();
}

FixedFunction& fixed_function()
{
    static FixedFunction layer;
    return layer;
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

// The page's choice of view (src/web/page/views.js): 0 crossed, 1 parallel, 2 red-cyan, 3 one eye.
EM_JS(int, page_view, (), {
    var view = Module.orvaneView | 0;
    return view >= 0 && view <= 3 ? view : 0;
});

// The mask last handed to WebGL: the crossed view, which writes every channel, issues none.
static ColourMask issued_mask = Presentation::clear_mask();

static void issue_mask(const ColourMask& mask)
{
    const ColourMask& was = issued_mask;
    if (mask.red == was.red && mask.green == was.green && mask.blue == was.blue && mask.alpha == was.alpha) return;
    issued_mask = mask;
    emscripten_glColorMask(mask.red, mask.green, mask.blue, mask.alpha);
}

static void set_enabled(GLenum cap, bool on)
{
    FixedFunction& gl = fixed_function();
    if (cap != GL_BLEND) return gl.set_enabled(cap, on);
    if (!gl.outside_brackets()) return;
    (on ? emscripten_glEnable : emscripten_glDisable)(cap);
}

extern "C" {

// The page's view maps each eye's viewport and colour mask (presentation.h).
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    static Presentation presentation;
    const Presented p = presentation.viewport(View(page_view()), {x, y, width, height});
    issue_mask(p.mask);
    emscripten_glViewport(p.viewport.x, p.viewport.y, p.viewport.width, p.viewport.height);
}

void glClear(GLbitfield mask)
{
    record_clear();
    issue_mask(Presentation::clear_mask());
    emscripten_glClear(mask);
}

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
    set_enabled(cap, true);
}

void glDisable(GLenum cap)
{
    set_enabled(cap, false);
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
    if (!asked_of_webgl(pname)) return gl.record(GL_INVALID_ENUM);
    emscripten_glGetIntegerv(pname, params);
}

GLenum glGetError()
{
    const GLenum own = fixed_function().take_error();
    return own != GL_NO_ERROR ? own : emscripten_glGetError();
}

} // extern "C"
