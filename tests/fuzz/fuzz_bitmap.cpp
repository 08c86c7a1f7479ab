// SPDX-License-Identifier: MIT
// libFuzzer target for load_bitmap. The reader takes a path, so every input is
// written to an in-memory file first and read back through /proc/self/fd.
#include <sys/mman.h>
#include <unistd.h>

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

// The reader allocates whatever size the header claims, as long as 3 x width x
// height fits in 32 bits, and then reads it byte by byte with getc: a 30000 x
// 30000 header means 2.7 GB and minutes of reads at end of file for every such
// input. Legitimate behaviour, but it would stall the fuzzer and hit its memory
// limit, so inputs that claim more than about a million pixels are skipped
// here rather than refused by the reader.
static const std::uint64_t max_pixel_work = 1u << 20;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::uint32_t width = header_uint32(data, size, 18);
    const std::uint32_t height = header_uint32(data, size, 22);
    const std::uint32_t bits = header_byte(data, size, 28);
    const bool bits_accepted = bits == 24 || bits == 32;
    const bool size_accepted = 3ull * width * height <= UINT32_MAX;
    if (bits_accepted && size_accepted && std::uint64_t(width) * height > max_pixel_work) return -1;

    if (ftruncate(input_fd, 0) != 0 || pwrite(input_fd, data, size, 0) != ssize_t(size)) abort();
    std::uint32_t got_width = 1, got_height = 1;
    std::uint8_t* pixels = load_bitmap(input_path, &got_width, &got_height);

    // The header's size comes back whatever happens after it was read.
    if (got_width != width || got_height != height) abort();
    // A buffer exactly when the bit count is accepted and the size fits.
    if ((pixels != nullptr) != (bits_accepted && size_accepted)) abort();
    delete[] pixels;
    return 0;
}
