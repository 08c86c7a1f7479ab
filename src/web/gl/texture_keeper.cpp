// SPDX-License-Identifier: MIT
#include "web/gl/texture_keeper.h"

#include <algorithm>
#include <cstring>

// Keeps what is needed to fill a new context with the same textures. parameter() and image() reach
// a texture's entry through named(), which adds it at first use, then replace the value under the
// same key or append one. Names come from a counter apart from the entries, so an erased name is
// not given out again.
GLuint TextureKeeper::generate()
{
    return next++;
}

// The reference points into the vector, so adding or erasing a texture can invalidate it.
KeptTexture& TextureKeeper::named(GLuint name)
{
    for (KeptTexture& t : kept)
        if (t.name == name) return t;
    kept.push_back(KeptTexture{name, {}, {}});
    return kept.back();
}

void TextureKeeper::parameter(GLuint name, GLenum pname, GLint value)
{
    auto& parameters = named(name).parameters;
    for (auto& p : parameters)
        if (p.first == pname) {
            p.second = value;
            return;
        }
    parameters.emplace_back(pname, value);
}

const TextureImage& TextureKeeper::image(GLuint name, TextureImage image, const void* pixels)
{
    // As many bytes as image_bytes() works out are read from the caller's pixels.
    if (pixels) {
        image.pixels.resize(image_bytes(image.width, image.height, image.format, image.type));
        std::memcpy(image.pixels.data(), pixels, image.pixels.size());
    }
    auto& images = named(name).images;
    for (TextureImage& kept_image : images)
        if (kept_image.level == image.level) {
            kept_image = std::move(image);
            return kept_image;
        }
    images.push_back(std::move(image));
    return images.back();
}

void TextureKeeper::erase(GLuint name)
{
    kept.erase(std::remove_if(kept.begin(), kept.end(), [name](const KeptTexture& t) { return t.name == name; }),
               kept.end());
}

std::size_t TextureKeeper::image_bytes(GLsizei width, GLsizei height, GLenum format, GLenum type)
{
    // Without this, a height of 0 would wrap round in the unsigned height - 1 below.
    if (width <= 0 || height <= 0) return 0;
    std::size_t components = 4;
    switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE: components = 1; break;
    case GL_LUMINANCE_ALPHA: components = 2; break;
    case GL_RGB: components = 3; break;
    default: break;
    }
    // The packed types hold a whole pixel in 16 bits.
    const std::size_t pixel = type == GL_UNSIGNED_BYTE ? components : 2;
    // The last row goes unpadded: 3 x 2 in GL_RGB bytes has rows of 9 and a stride of 12, so 12 +
    // 9 = 21 bytes.
    const std::size_t row = pixel * std::size_t(width), stride = (row + 3) / 4 * 4;
    return stride * std::size_t(height - 1) + row;
}
