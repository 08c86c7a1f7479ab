// SPDX-License-Identifier: MIT
#pragma once

// The WebGL backend (webgl_backend.js): the only calls of the layer that reach WebGL.
#include <GL/gl.h>

extern "C" {
// The program, its shaders and the vertex buffers on the context (made anew, they are made again).
void orvane_webgl_make();
// A context parameter, and WebGL's error.
GLint orvane_webgl_integer(GLenum pname);
GLenum orvane_webgl_error();
// The drawing buffer's size, as width * 65536 + height.
int orvane_webgl_drawing_size();
// The program's texture `name`, made where WebGL has none of it yet.
void orvane_webgl_texture_parameter(GLuint name, GLenum pname, GLint value);
void orvane_webgl_texture_image(GLuint name, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                                GLenum format, GLenum type, const void* pixels, int bytes);
void orvane_webgl_delete_texture(GLuint name);
// A frame begins, false without a context; then its vertices (vertex_upload.h), then its commands.
int orvane_webgl_frame();
// The buffers of the `attributes` attributes made anew, for `vertices` each, holding zeros; attribute i
// has attribute_floats[i] floats a vertex (vertex_upload.h), at location i.
void orvane_webgl_vertex_buffers(int vertices, const int* attribute_floats, int attributes);
// `floats` floats of attribute `attribute`'s buffer from float `first` on.
void orvane_webgl_vertices(int attribute, const GLfloat* floats_from, int first, int floats);
void orvane_webgl_clear(GLbitfield mask, GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void orvane_webgl_viewport(GLint x, GLint y, GLsizei width, GLsizei height);
void orvane_webgl_bind_texture(GLuint name);
// The layout of command_list.h's DrawState (record_layout.h), `bytes` of JSON, once before the first state.
void orvane_webgl_state_layout(const char* json, int bytes);
// A DrawState record (command_list.h), read by that layout.
void orvane_webgl_state(const void* state);
void orvane_webgl_draw(GLenum mode, GLint first, GLsizei count);
// The colour channels the draws and clears after it write (the page's view, presentation.h).
void orvane_webgl_colour_mask(int red, int green, int blue, int alpha);
// The frame just drawn copied onto the headset's screen, with the screen's two quads (headset_backend.js):
// 2 x 4 corners of x y z u v, the left eye's first.
void orvane_webgl_headset_picture(const GLfloat* corners);
}
