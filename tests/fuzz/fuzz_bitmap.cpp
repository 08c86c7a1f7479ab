// SPDX-License-Identifier: MIT
// libFuzzer target for load_bitmap. The reader takes a path, so every input is
// written to an in-memory file first and read back through /proc/self/fd.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "info/bitmap.h"

static int input_fd = -1;
static char input_path[64];

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    input_fd = memfd_create("fuzz_bitmap", 0);
    if (input_fd < 0) {
        perror("memfd_create");
        abort();
    }
    snprintf(input_path, sizeof input_path, "/proc/self/fd/%d", input_fd);
    // One line of the reader's per input would drown the fuzzer's own output.
    if (!freopen("/dev/null", "w", stdout)) abort();
    return 0;
}

// A header byte as the reader sees it: past the end of the file getc gives EOF, read as 255.
static std::uint32_t header_byte(const std::uint8_t* data, size_t size, size_t offset)
{
    return offset < size ? data[offset] : 255u;
}

static std::uint32_t header_uint32(const std::uint8_t* data, size_t size, size_t offset)
{
    return header_byte(data, size, offset) | header_byte(data, size, offset + 1) << 8 |
           header_byte(data, size, offset + 2) << 16 | header_byte(data, size, offset + 3) << 24;
}

// The texture size limit that llvmpipe, Mesa's software GL, reports; the info
// screen hands the reader its GL's limit in the same way. Every header is fair
// input: past the limit the reader refuses it unread, within it the buffer is
// at most 3 x 16384 x 16384 bytes (805 MB) and reading stops at the end of the input.
static const std::uint32_t max_size = 16384;

// What a byte of the result must be, from the input alone: picture row r (from
// the top) is file row height - 1 - r, and a byte past the end reads as 255.
static std::uint8_t expected_byte(const std::uint8_t* data, size_t size, std::uint32_t width, std::uint32_t height,
                                  std::uint32_t bits, std::uint64_t index)
{
    const std::uint64_t row = index / (3ull * width), column = index % (3ull * width) / 3, colour = index % 3;
    const std::uint64_t stride = bits == 24 ? 3ull * width + width % 4 : 4ull * width;
    const std::uint64_t offset = 54 + (height - 1 - row) * stride + column * (bits / 8) + (2 - colour);
    return offset < size ? data[offset] : 255;
}

// Every byte of a small buffer; of a large one, the rows that the input reaches
// and the one above them (where the file ends), and the top row (read last).
static void check_pixels(const std::uint8_t* pixels, const std::uint8_t* data, size_t size, std::uint32_t width,
                         std::uint32_t height, std::uint32_t bits)
{
    const std::uint64_t row_size = 3ull * width, total = row_size * height;
    auto check_rows = [&](std::uint64_t first, std::uint64_t last) {
        for (std::uint64_t i = first * row_size; i < last * row_size; ++i)
            if (pixels[i] != expected_byte(data, size, width, height, bits, i)) abort();
    };
    if (total <= (1u << 20)) return check_rows(0, height);
    const std::uint64_t stride = bits == 24 ? row_size + width % 4 : 4ull * width;
    const std::uint64_t rows_in_file = size > 54 ? (size - 54) / stride + 2 : 1;
    check_rows(height - std::min<std::uint64_t>(rows_in_file, height), height);
    check_rows(0, 1);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::uint32_t width = header_uint32(data, size, 18);
    const std::uint32_t height = header_uint32(data, size, 22);
    const std::uint32_t bits = header_byte(data, size, 28);
    const bool bits_accepted = bits == 24 || bits == 32;
    const bool size_accepted = width <= max_size && height <= max_size;

    if (ftruncate(input_fd, 0) != 0 || pwrite(input_fd, data, size, 0) != ssize_t(size)) abort();
    std::uint32_t got_width = 1, got_height = 1;
    std::uint8_t* pixels = load_bitmap(input_path, &got_width, &got_height, max_size);

    // The header's size comes back whatever happens after it was read.
    if (got_width != width || got_height != height) abort();
    // A buffer exactly when the bit count is accepted and the size is within the limit.
    if ((pixels != nullptr) != (bits_accepted && size_accepted)) abort();
    if (pixels) check_pixels(pixels, data, size, width, height, bits);
    delete[] pixels;
    return 0;
}
