// SPDX-License-Identifier: MIT
// WebGL takes only the named internal formats, while GL 1.x programs may give
// the component count (the info screen gives 3); the count is named here.
#include <GL/gl.h>

extern "C" void emscripten_glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width,
                                        GLsizei height, GLint border, GLenum format, GLenum type,
                                        const void* pixels);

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

extern "C" void glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels)
{
    emscripten_glTexImage2D(target, level, named_format(internal_format), width, height, border, format, type,
                            pixels);
}
