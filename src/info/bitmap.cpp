// SPDX-License-Identifier: MIT
#include "info/bitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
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

// Opens a regular file for reading, or prints why not and returns null.
// O_NONBLOCK keeps a FIFO from waiting for a writer (it changes nothing for a
// regular file); O_NOCTTY keeps a terminal from becoming ours.
static FILE* open_regular_file(const char* path)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        printf("Couldn't open file %s!\n", path);
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        printf("Couldn't open file %s: not a regular file!\n", path);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        printf("Couldn't open file %s!\n", path);
    }
    return file;
}

// File rows run bottom-up in blue, green, red; 24-bit rows are padded to 4
// bytes. Every byte past the end of the file would read as 255, so at the end
// the bytes not yet stored are set to 255 at once instead of being read.
static void read_pixels(FILE* file, int bits, std::uint32_t w, std::uint32_t h, std::uint8_t* pixels)
{
    // An empty picture reads nothing that could land in the buffer.
    for (std::uint32_t j = 0; j < h && w > 0; ++j) {
        std::uint8_t* row = pixels + 3ull * (h - 1 - j) * w;
        for (std::uint32_t k = 0; k < w; ++k) {
            const int blue = getc(file), green = getc(file), red = getc(file);
            row[3 * k + 2] = std::uint8_t(blue);
            row[3 * k + 1] = std::uint8_t(green);
            row[3 * k] = std::uint8_t(red);
            if (blue == EOF || green == EOF || red == EOF) {
                // Unstored: the rest of this row, and every row above it.
                std::memset(row + 3 * k + 3, 255, 3ull * (w - 1 - k));
                std::memset(pixels, 255, std::size_t(row - pixels));
                return;
            }
            if (bits == 32) getc(file);
        }
        if (bits == 24) skip_bytes(file, int(w % 4));
    }
}

// The header is read at fixed offsets: width at 18, height at 22, the low
// byte of the bit count at 28, pixels from 54 whatever bfOffBits says.
std::uint8_t* load_bitmap(const char* path, std::uint32_t* width, std::uint32_t* height, std::uint32_t max_size)
{
    *width = 0;
    *height = 0;
    FILE* file = open_regular_file(path);
    if (!file) return nullptr;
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
    // The GL could not take it as a texture: not worth its memory and its reads.
    if (w > max_size || h > max_size) {
        fclose(file);
        printf("Bitmap size %u x %u exceeds the texture size limit of %u!\n", w, h, max_size);
        return nullptr;
    }
    // Reached only under a limit above 37837: the buffer size would wrap, and
    // the pixel loop would write past it.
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
    read_pixels(file, bits, w, h, pixels);
    fclose(file);
    printf("Loaded %i bit bmp.\n", bits);
    return pixels;
}
