// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Reads an uncompressed 24- or 32-bit BMP file into a new array of
// 3 x width x height bytes, red, green, blue, top row first, or returns null.
// A picture wider or taller than max_size pixels (the GL's texture size limit)
// is refused before anything is allocated, and so is a path that is not a
// regular file. Prints one line on the outcome. The caller releases the buffer
// with delete[].
std::uint8_t* load_bitmap(const char* path, std::uint32_t* width, std::uint32_t* height, std::uint32_t max_size);
