// SPDX-License-Identifier: MIT
// The program's textures: each call goes to WebGL at once and is kept
// (texture_keeper.h), so that a context made anew gets the textures again.
#include "web/gl/capture_hooks.h"
#include "web/gl/layer.h"
#include "web/gl/webgl_backend.h"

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

void glGenTextures(GLsizei n, GLuint* textures)
{
    if (!fixed_function().outside_brackets()) return;
    for (GLsizei i = 0; i < n; ++i) textures[i] = texture_keeper().generate();
}

void glBindTexture(GLenum target, GLuint texture)
{
    if (allowed(target)) fixed_function().bind_texture(texture);
}

void glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    if (!allowed(target)) return;
    const GLuint name = fixed_function().bound_texture();
    texture_keeper().parameter(name, pname, param);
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
    const TextureImage& kept = texture_keeper().image(name, image, pixels);
    capture_upload();
    orvane_webgl_texture_image(name, level, image.internal_format, width, height, format, type,
                               pixels ? kept.pixels.data() : nullptr, int(kept.pixels.size()));
}

void glDeleteTextures(GLsizei n, const GLuint* textures)
{
    if (!fixed_function().outside_brackets()) return;
    for (GLsizei i = 0; i < n; ++i) {
        if (textures[i] == 0) continue;
        texture_keeper().erase(textures[i]);
        orvane_webgl_delete_texture(textures[i]);
        // GL unbinds a deleted texture that is bound.
        if (fixed_function().bound_texture() == textures[i]) fixed_function().bind_texture(0);
    }
}

} // extern "C"
