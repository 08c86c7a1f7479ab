// SPDX-License-Identifier: MIT
#pragma once

#include <GL/gl.h>
#include <cstdint>
#include <utility>
#include <vector>

// One level of a texture as uploaded: glTexImage2D's arguments, with a copy
// of the pixels (the program's own are freed once uploaded).
struct TextureImage {
    GLint level, internal_format;
    GLsizei width, height;
    GLenum format, type;
    std::vector<std::uint8_t> pixels; // empty for an image without pixels
};

// What the program made of each texture, under the name it has for it, so
// that a context made anew gets it all again (after Dear ImGui's OpenGL 3
// backend, which owns its device objects and makes them again).
struct KeptTexture {
    GLuint name;
    std::vector<std::pair<GLenum, GLint>> parameters; // each parameter's last value
    std::vector<TextureImage> images;                 // each level's last image
};

// The textures under their names, in the order they were named.
class TextureKeeper {
public:
    // A name no texture has (glGenTextures); 0 is never one.
    GLuint generate();
    void parameter(GLuint name, GLenum pname, GLint value);
    // Keeps a copy of the pixels, of the bytes the image takes in WebGL's default unpacking (rows of 4-byte
    // steps).
    const TextureImage& image(GLuint name, TextureImage image, const void* pixels);
    void erase(GLuint name);
    const std::vector<KeptTexture>& textures() const { return kept; }

    // The bytes of an image's pixels, unpacked as GL's and WebGL's default (GL_UNPACK_ALIGNMENT 4).
    static std::size_t image_bytes(GLsizei width, GLsizei height, GLenum format, GLenum type);

private:
    KeptTexture& named(GLuint name);

    GLuint next = 1;
    std::vector<KeptTexture> kept;
};
