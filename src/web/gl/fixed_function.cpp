// SPDX-License-Identifier: MIT
#include "web/gl/fixed_function.h"

// Keeps the GL state in plain members and gathers it into a DrawState only when a draw asks for
// one. Setters first pass outside_brackets(), which refuses them between begin() and end(); those
// that alter something DrawState holds then call changed(), and draw_state() rebuilds the snapshot
// once, however many changes came before it. Matrix calls work on the stack that matrix_mode()
// chose last. Refusals go through set_error() and wait there for take_error().
MatrixStack& FixedFunction::current()
{
    return mode == GL_PROJECTION ? projection : modelview;
}

void FixedFunction::matrix_mode(GLenum m)
{
    if (!outside_brackets()) return;
    // GL_TEXTURE's stack is GL's too, but nothing here draws with it.
    if (m != GL_MODELVIEW && m != GL_PROJECTION) return set_error(GL_INVALID_ENUM);
    mode = m;
}

void FixedFunction::push_matrix()
{
    if (!outside_brackets()) return;
    // No changed() here: GL's push duplicates the top matrix, so a draw before the matching pop
    // sees the same state until something else alters it.
    if (!current().push()) set_error(GL_STACK_OVERFLOW);
}

void FixedFunction::pop_matrix()
{
    if (!outside_brackets()) return;
    if (!current().pop()) return set_error(GL_STACK_UNDERFLOW);
    changed();
}

void FixedFunction::load_identity()
{
    if (!outside_brackets()) return;
    current().load_identity();
    changed();
}

void FixedFunction::multiply(const GLdouble* m)
{
    if (!outside_brackets()) return;
    Matrix4d by;
    for (int i = 0; i < 16; ++i) by[std::size_t(i)] = m[i];
    current().multiply(by);
    changed();
}

void FixedFunction::translate(GLdouble x, GLdouble y, GLdouble z)
{
    if (!outside_brackets()) return;
    current().translate(x, y, z);
    changed();
}

void FixedFunction::set_enabled(GLenum cap, bool on)
{
    if (!outside_brackets()) return;
    switch (cap) {
    case GL_FOG: fog_on = on; break;
    case GL_TEXTURE_2D: texturing = on; break;
    case GL_BLEND: blend = on; break;
    default: return set_error(GL_INVALID_ENUM);
    }
    // Marked even when the value was already set: that costs at most a repeated state record in
    // the frame, while a missed mark would draw with old state.
    changed();
}

// The factors are WebGL's to check: it refuses what it does not take when the draw is made.
void FixedFunction::blend_function(GLenum source, GLenum destination)
{
    if (!outside_brackets()) return;
    blend_source = source;
    blend_destination = destination;
    changed();
}

void FixedFunction::bind_texture(GLuint name)
{
    // The binding is not part of DrawState, so nothing goes stale; Frame::bracket() compares the
    // texture name by itself.
    if (outside_brackets()) texture = name;
}

void FixedFunction::set_viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (!outside_brackets()) return;
    if (width < 0 || height < 0) return set_error(GL_INVALID_VALUE);
    view = Viewport{x, y, width, height};
}

void FixedFunction::clear_colour(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    if (!outside_brackets()) return;
    const GLfloat rgba[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) clear_rgba[i] = clamped_colour(rgba[i]);
}

void FixedFunction::fog(GLenum pname, const GLfloat* values, int count)
{
    if (!outside_brackets()) return;
    switch (pname) {
    case GL_FOG_MODE:
        // GL_EXP and GL_EXP2 are GL's too; only linear fog is drawn here.
        if (values[0] != GLfloat(GL_LINEAR)) return set_error(GL_INVALID_ENUM);
        // The mode starts as GL_EXP and this is its only assignment, so one accepted call lets
        // draw_state() take fog from then on.
        fog_mode = GL_LINEAR;
        break;
    case GL_FOG_START: fog_start = values[0]; break;
    case GL_FOG_END: fog_end = values[0]; break;
    case GL_FOG_COLOR:
        // A colour only as a vector, and clamped, as GL takes it.
        if (count < 4) return set_error(GL_INVALID_ENUM);
        // Four values are required but the alpha is dropped, as DrawState gets three.
        for (int i = 0; i < 3; ++i) fog_colour[i] = clamped_colour(values[i]);
        break;
    default: return set_error(GL_INVALID_ENUM);
    }
    changed();
}

// On false, *value is untouched and no error is set, which leaves glGetIntegerv() free to ask
// WebGL instead.
bool FixedFunction::get_integer(GLenum pname, GLint* value) const
{
    switch (pname) {
    case GL_MATRIX_MODE: *value = GLint(mode); return true;
    case GL_MODELVIEW_STACK_DEPTH: *value = modelview.depth(); return true;
    case GL_PROJECTION_STACK_DEPTH: *value = projection.depth(); return true;
    case GL_MAX_MODELVIEW_STACK_DEPTH: *value = modelview.max_depth(); return true;
    case GL_MAX_PROJECTION_STACK_DEPTH: *value = projection.max_depth(); return true;
    case GL_FOG_MODE: *value = GLint(fog_mode); return true;
    default: return false;
    }
}

// GL numbers its modes from GL_POINTS, 0, to GL_TRIANGLE_FAN, 6, with the undrawn ones after, so
// one comparison sorts them: GL_QUADS, 7, is refused. inside then stays false, and the matching
// end() fails too.
bool FixedFunction::begin(GLenum m)
{
    if (!outside_brackets()) return false;
    // Quads, quad strips and polygons are GL 1.x's too, and WebGL has none of them.
    if (m > GL_TRIANGLE_FAN) {
        set_error(GL_INVALID_ENUM);
        return false;
    }
    inside = true;
    return true;
}

bool FixedFunction::end()
{
    if (!inside) {
        set_error(GL_INVALID_OPERATION);
        return false;
    }
    inside = false;
    return true;
}

// Not a plain query: asking inside the brackets records the error, so callers need only return.
bool FixedFunction::outside_brackets()
{
    if (inside) set_error(GL_INVALID_OPERATION);
    return !inside;
}

const DrawState* FixedFunction::draw_state()
{
    // Tested before the rebuild, so a refused draw leaves stale and version as they were.
    if (fog_on && fog_mode != GL_LINEAR) {
        set_error(GL_INVALID_OPERATION);
        return nullptr;
    }
    if (stale) {
        // The stacks hold doubles and are narrowed only here, which keeps rounding from building
        // up over repeated multiplications.
        for (int i = 0; i < 16; ++i) {
            state.modelview[i] = float(modelview.top()[std::size_t(i)]);
            state.projection[i] = float(projection.top()[std::size_t(i)]);
        }
        for (int i = 0; i < 3; ++i) state.fog_colour[i] = fog_colour[i];
        state.fog_start = fog_start;
        state.fog_end = fog_end;
        state.fog = fog_on;
        state.texturing = texturing;
        state.blend = blend;
        state.blend_source = blend_source;
        state.blend_destination = blend_destination;
        // Raised with the rebuild, so state_version() must be read after draw_state(). Read
        // before, it would pair new state with the old number, and Frame::bracket() would leave
        // the state out.
        ++version;
        stale = false;
    }
    return &state;
}

void FixedFunction::set_error(GLenum e)
{
    if (error == GL_NO_ERROR) error = e;
}

GLenum FixedFunction::take_error()
{
    const GLenum e = error;
    error = GL_NO_ERROR;
    return e;
}
