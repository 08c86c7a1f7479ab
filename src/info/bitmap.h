// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Reads an uncompressed 24- or 32-bit BMP file into a new array of
// 3 x width x height bytes, red, green, blue, top row first, or returns null.
// Prints one line on the outcome. The caller releases the buffer with delete[].
std::uint8_t* load_bitmap(const char* path, std::uint32_t* width, std::uint32_t* height);
