// SPDX-License-Identifier: MIT
#pragma once

#include <GL/gl.h>
#include <cstdint>

#include "web/gl/command_list.h"
#include "web/gl/matrix_stack.h"

// The GL 1.x state that the program uses, all of it kept here and handed to
// WebGL only with the draws (command_list.h): both matrix stacks, linear fog, the 2D
// texture's enable bit and binding, blending, the viewport, the clear colour,
// glBegin/glEnd and GL's error flag. Whatever else a GL 1.x program could ask
// of it is refused with the error GL gives for it, so nothing draws wrong in
// silence.
class FixedFunction {
public:
    // GL's smallest allowed depths, which the program keeps within.
    static constexpr int max_modelview_depth = 32;
    static constexpr int max_projection_depth = 2;

    void matrix_mode(GLenum mode);
    void push_matrix();
    void pop_matrix();
    void load_identity();
    void multiply(const GLdouble* m);
    void translate(GLdouble x, GLdouble y, GLdouble z);

    // GL_FOG, GL_TEXTURE_2D and GL_BLEND; any other capability is an invalid enum.
    void set_enabled(GLenum cap, bool on);
    void blend_function(GLenum source, GLenum destination);
    void bind_texture(GLuint name);
    void set_viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void clear_colour(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    GLuint bound_texture() const { return texture; }
    const Viewport& viewport() const { return view; }
    const GLfloat* clear_colour() const { return clear_rgba; }
    // glFogf, glFogi (count 1) and glFogfv (count 4): linear fog, its start, end and colour.
    void fog(GLenum pname, const GLfloat* values, int count);
    // The layer's own glGetIntegerv names; false for any other.
    bool get_integer(GLenum pname, GLint* value) const;

    // False, with GL's error, where glBegin or glEnd is out of place or the mode is not drawn.
    bool begin(GLenum mode);
    bool end();
    // Calls other than colours, texture coordinates and vertices are invalid inside the brackets.
    bool outside_brackets();

    // The state for a draw, or null where the draw is refused (fog in a mode other than linear).
    const DrawState* draw_state();
    // Changes whenever the draw state does.
    std::uint32_t state_version() const { return version; }

    // GL keeps the first error until it is read.
    void set_error(GLenum error);
    GLenum take_error();

private:
    MatrixStack& current();
    void changed() { stale = true; }

    MatrixStack modelview{max_modelview_depth};
    MatrixStack projection{max_projection_depth};
    GLenum mode = GL_MODELVIEW;
    // GL's initial fog: off, exponential, from 0 to 1, in transparent black.
    bool fog_on = false;
    GLenum fog_mode = GL_EXP;
    GLfloat fog_start = 0, fog_end = 1;
    GLfloat fog_colour[3] = {0, 0, 0};
    bool texturing = false;
    // GL's initial blending: off, source times one plus destination times zero.
    bool blend = false;
    GLenum blend_source = GL_ONE, blend_destination = GL_ZERO;
    GLuint texture = 0;
    Viewport view{0, 0, 0, 0};
    GLfloat clear_rgba[4] = {0, 0, 0, 0};
    bool inside = false;
    GLenum error = GL_NO_ERROR;
    bool stale = true;
    std::uint32_t version = 0;
    DrawState state{};
};
