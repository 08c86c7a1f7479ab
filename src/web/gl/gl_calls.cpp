// SPDX-License-Identifier: MIT
// Every GL 1.x and GLU call of the program, each handed to the recorder: the
// layer's state (fixed_function.h), the current vertex (current_vertex.h) and
// the frame's command list (command_list.h). Only the queries of the context,
// WebGL's own errors and the textures (below) go on to WebGL at once.
#include "web/gl/capture_hooks.h"
#include "web/gl/glu_matrices.h"
#include "web/gl/layer.h"
#include "web/gl/webgl_backend.h"

// The layer's one instance, made before main: the GL calls are not made before it.
static GlLayer layer;

GlLayer& gl_layer()
{
    return layer;
}

static FixedFunction& fixed_function()
{
    return layer.state;
}

static Frame& recording()
{
    return layer.frames.recording();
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

// WebGL takes only the named internal formats, while GL 1.x programs may give
// the component count (the info screen gives 3); the count is named here.
static GLint named_format(GLint internal_format)
{
    switch (internal_format) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    case 4: return GL_RGBA;
    default: return internal_format;
    }
}

// Texture calls outside glBegin/glEnd, on GL_TEXTURE_2D, the one target the layer has.
static bool allowed(GLenum target)
{
    FixedFunction& gl = fixed_function();
    if (!gl.outside_brackets()) return false;
    if (target == GL_TEXTURE_2D) return true;
    gl.set_error(GL_INVALID_ENUM);
    return false;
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
    recording().clear(mask, gl.clear_colour());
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

// glBegin ... glEnd: each vertex goes into the list as it comes, complete with the current colour and
// texture coordinate, and the bracket is drawn under the state of its glEnd.

void glBegin(GLenum mode)
{
    if (fixed_function().begin(mode)) recording().begin(mode);
}

void glEnd()
{
    FixedFunction& gl = fixed_function();
    if (!gl.end()) return;
    // The state first: making it may change its version.
    const DrawState* state = gl.draw_state();
    recording().end(gl.viewport(), gl.bound_texture(), state, gl.state_version());
}

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    layer.current.color(r, g, b, a);
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
    layer.current.tex_coord(s, t);
}

void glVertex2f(GLfloat x, GLfloat y)
{
    recording().vertex(layer.current.at(x, y, 0));
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    recording().vertex(layer.current.at(x, y, z));
}

// The textures go to WebGL at the call and are kept (texture_keeper.h) for a context made anew, rather
// than through the list: the list carries a frame, and a frame that repeats the last one is never sent,
// while a texture made once (the info screen's two) must be there for every frame drawn after it.

void glGenTextures(GLsizei n, GLuint* textures)
{
    if (!fixed_function().outside_brackets()) return;
    for (GLsizei i = 0; i < n; ++i) textures[i] = layer.textures.generate();
}

void glBindTexture(GLenum target, GLuint texture)
{
    if (allowed(target)) fixed_function().bind_texture(texture);
}

void glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    if (!allowed(target)) return;
    const GLuint name = fixed_function().bound_texture();
    layer.textures.parameter(name, pname, param);
    orvane_webgl_texture_parameter(name, pname, param);
}

void glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels)
{
    if (!allowed(target)) return;
    // WebGL has no texture borders.
    if (border != 0) return fixed_function().set_error(GL_INVALID_VALUE);
    const GLuint name = fixed_function().bound_texture();
    TextureImage image{level, named_format(internal_format), width, height, format, type, {}};
    const TextureImage& kept = layer.textures.image(name, image, pixels);
    capture_upload();
    orvane_webgl_texture_image(name, level, image.internal_format, width, height, format, type,
                               pixels ? kept.pixels.data() : nullptr, int(kept.pixels.size()));
}

void glDeleteTextures(GLsizei n, const GLuint* textures)
{
    if (!fixed_function().outside_brackets()) return;
    for (GLsizei i = 0; i < n; ++i) {
        if (textures[i] == 0) continue;
        layer.textures.erase(textures[i]);
        orvane_webgl_delete_texture(textures[i]);
        // GL unbinds a deleted texture that is bound.
        if (fixed_function().bound_texture() == textures[i]) fixed_function().bind_texture(0);
    }
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble z_near, GLdouble z_far)
{
    glMultMatrixd(perspective(fovy, aspect, z_near, z_far).data());
}

void gluLookAt(GLdouble eye_x, GLdouble eye_y, GLdouble eye_z, GLdouble centre_x, GLdouble centre_y,
               GLdouble centre_z, GLdouble up_x, GLdouble up_y, GLdouble up_z)
{
    const double eye[3] = {eye_x, eye_y, eye_z};
    const double centre[3] = {centre_x, centre_y, centre_z};
    const double up[3] = {up_x, up_y, up_z};
    glMultMatrixd(look_rotation(eye, centre, up).data());
    glTranslated(-eye_x, -eye_y, -eye_z);
}

} // extern "C"
