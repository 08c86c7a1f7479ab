// SPDX-License-Identifier: MIT
#include "info/bitmap.h"

#include <cstdio>
#include <new>

// One byte of the stream; at or past the end EOF's low byte, 255, comes back.
static std::uint8_t read_byte(FILE* file)
{
    return std::uint8_t(getc(file));
}

static void skip_bytes(FILE* file, int count)
{
    for (int i = 0; i < count; ++i) getc(file);
}

static std::uint32_t read_uint32(FILE* file)
{
    const std::uint32_t b0 = read_byte(file), b1 = read_byte(file), b2 = read_byte(file), b3 = read_byte(file);
    return b0 + b1 * 256u + b2 * 65536u + b3 * 16777216u;
}

// The header is read at fixed offsets: width at 18, height at 22, the low
// byte of the bit count at 28, pixels from 54 whatever bfOffBits says.
std::uint8_t* load_bitmap(const char* path, std::uint32_t* width, std::uint32_t* height)
{
    *width = 0;
    *height = 0;
    FILE* file = fopen(path, "rb");
    if (!file) {
        printf("Couldn't open file %s!\n", path);
        return nullptr;
    }
    skip_bytes(file, 18);
    *width = read_uint32(file);
    *height = read_uint32(file);
    skip_bytes(file, 2);
    const int bits = read_byte(file);
    if (bits != 24 && bits != 32) {
        fclose(file);
        printf("Bitmap format %i bits per pixel not supported!\n", bits);
        return nullptr;
    }
    skip_bytes(file, 25);

    const std::uint32_t w = *width, h = *height;
    // A size past 32 bits (a negative height read as unsigned lands here)
    // would wrap the buffer size, and the pixel loop would write past it.
    const std::uint64_t size = 3ull * w * h;
    if (size > UINT32_MAX) {
        fclose(file);
        printf("Bitmap size %u x %u too large!\n", w, h);
        return nullptr;
    }
    std::uint8_t* pixels = new (std::nothrow) std::uint8_t[size];
    if (!pixels) {
        fclose(file);
        printf("Not enough memory for a bitmap of %u x %u!\n", w, h);
        return nullptr;
    }

    // File rows run bottom-up in blue, green, red; 24-bit rows are padded to 4 bytes.
    // An empty picture reads nothing that could land in the buffer.
    for (std::uint32_t j = 0; j < h && w > 0; ++j) {
        std::uint8_t* row = pixels + 3ull * (h - 1 - j) * w;
        for (std::uint32_t k = 0; k < w; ++k) {
            row[3 * k + 2] = read_byte(file);
            row[3 * k + 1] = read_byte(file);
            row[3 * k] = read_byte(file);
            if (bits == 32) getc(file);
        }
        if (bits == 24) skip_bytes(file, int(w % 4));
    }
    fclose(file);
    printf("Loaded %i bit bmp.\n", bits);
    return pixels;
}
