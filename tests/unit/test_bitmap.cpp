// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "info/bitmap.h"

// A picture as the reader hands it back: red, green, blue, top row first.
struct Picture {
    std::uint32_t width, height;
    std::vector<std::uint8_t> rgb;
};

// Every byte a different value (1, 6, 11, ...), so any misplaced byte shows.
static Picture make_picture(std::uint32_t width, std::uint32_t height)
{
    Picture p{width, height, std::vector<std::uint8_t>(3 * width * height)};
    for (std::size_t n = 0; n < p.rgb.size(); ++n) p.rgb[n] = std::uint8_t(5 * n + 1);
    return p;
}

// The pixel data of a file, byte 54 on, and for each byte the index of the
// result it ends up in, or -1 for padding and dropped fourth bytes.
struct PixelData {
    std::vector<std::uint8_t> bytes;
    std::vector<long> target;

    void put(std::uint8_t byte, long index)
    {
        bytes.push_back(byte);
        target.push_back(index);
    }
};

// Rows bottom-up in blue, green, red; 32 bits adds a fourth byte (first_fourth,
// then step by step) and 24 bits pads each row with `padding` bytes of 0xEE.
static PixelData pixel_data(const Picture& p, int bits, int padding, std::uint8_t first_fourth = 0,
                            std::uint8_t fourth_step = 0)
{
    PixelData data;
    std::uint8_t fourth = first_fourth;
    for (std::uint32_t j = 0; j < p.height; ++j) {
        for (std::uint32_t k = 0; k < p.width; ++k) {
            const long i = 3 * long((p.height - 1 - j) * p.width + k);
            data.put(p.rgb[i + 2], i + 2);
            data.put(p.rgb[i + 1], i + 1);
            data.put(p.rgb[i], i);
            if (bits == 32) {
                data.put(fourth, -1);
                fourth = std::uint8_t(fourth + fourth_step);
            }
        }
        if (bits == 24)
            for (int n = 0; n < padding; ++n) data.put(0xEE, -1);
    }
    return data;
}

static void put_le(std::vector<std::uint8_t>& out, std::uint32_t value, int size)
{
    for (int n = 0; n < size; ++n) out.push_back(std::uint8_t(value >> (8 * n)));
}

// File header and info header as a writer fills them in; the tests vary the
// fields that the reader must read, and some that it must leave alone.
struct Header {
    std::uint32_t width, height;
    std::uint16_t bit_count = 24;
    std::uint32_t off_bits = 54;
    std::uint32_t info_size = 40;
};

static std::vector<std::uint8_t> file_bytes(const Header& h, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> out = {'B', 'M'};
    put_le(out, std::uint32_t(54 + data.size()), 4);
    put_le(out, 0, 4);
    put_le(out, h.off_bits, 4);
    put_le(out, h.info_size, 4);
    put_le(out, h.width, 4);
    put_le(out, h.height, 4);
    put_le(out, 1, 2);
    put_le(out, h.bit_count, 2);
    put_le(out, 0, 4);                          // no compression
    put_le(out, std::uint32_t(data.size()), 4); // image size
    put_le(out, 2835, 4);
    put_le(out, 2835, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    EXPECT_EQ(out.size(), 54u);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// What one call of load_bitmap gave back and printed.
struct Loaded {
    std::unique_ptr<std::uint8_t[]> pixels;
    std::uint32_t width, height;
    std::string output;

    std::vector<std::uint8_t> rgb() const { return {pixels.get(), pixels.get() + 3ull * width * height}; }
};

class Bitmap : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "bitmap_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Writes the file, or only its first `keep` bytes, and returns its path.
    std::string write(const std::vector<std::uint8_t>& bytes, std::size_t keep = SIZE_MAX)
    {
        const std::string path = dir + "/picture" + std::to_string(files++) + ".bmp";
        FILE* f = fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        fwrite(bytes.data(), 1, std::min(keep, bytes.size()), f);
        fclose(f);
        return path;
    }

    // Width and height start at values the reader must overwrite. The limit
    // is what llvmpipe and most desktop GLs report as their texture size limit.
    static Loaded load(const std::string& path, std::uint32_t max_size = 16384)
    {
        Loaded r{nullptr, 12345, 67890, ""};
        testing::internal::CaptureStdout();
        r.pixels.reset(load_bitmap(path.c_str(), &r.width, &r.height, max_size));
        fflush(stdout);
        r.output = testing::internal::GetCapturedStdout();
        return r;
    }

    Loaded load(const Header& h, const std::vector<std::uint8_t>& data, std::size_t keep = SIZE_MAX,
                std::uint32_t max_size = 16384)
    {
        return load(write(file_bytes(h, data), keep), max_size);
    }

    std::string dir;
    int files = 0;
};

TEST_F(Bitmap, Reads24BitRowsSkippingTheirPadding)
{
    struct Case {
        std::uint32_t width;
        int padding;
    };
    for (const Case c : {Case{4, 0}, Case{5, 1}, Case{6, 2}, Case{7, 3}}) {
        const Picture p = make_picture(c.width, 3);
        const Loaded r = load({c.width, 3}, pixel_data(p, 24, c.padding).bytes);
        ASSERT_NE(r.pixels, nullptr) << c.width;
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, 3u);
        EXPECT_EQ(r.rgb(), p.rgb) << c.width << " wide";
        EXPECT_EQ(r.output, "Loaded 24 bit bmp.\n");
    }
}

TEST_F(Bitmap, Reads32BitLikeIts24BitTwinWhateverTheFourthBytes)
{
    // 5 wide: the 24-bit twin pads each row by one byte, the 32-bit file never pads.
    const Picture p = make_picture(5, 3);
    const Loaded twin = load({5, 3}, pixel_data(p, 24, 1).bytes);
    ASSERT_NE(twin.pixels, nullptr);
    ASSERT_EQ(twin.rgb(), p.rgb);

    struct Case {
        std::uint8_t first, step;
    };
    for (const Case c : {Case{0, 0}, Case{255, 0}, Case{0x80, 37}}) {
        Header h{5, 3};
        h.bit_count = 32;
        const Loaded r = load(h, pixel_data(p, 32, 0, c.first, c.step).bytes);
        ASSERT_NE(r.pixels, nullptr);
        EXPECT_EQ(r.width, 5u);
        EXPECT_EQ(r.height, 3u);
        EXPECT_EQ(r.rgb(), twin.rgb()) << "fourth bytes from " << int(c.first) << " by " << int(c.step);
        EXPECT_EQ(r.output, "Loaded 32 bit bmp.\n");
    }
}

TEST_F(Bitmap, FirstFilePixelIsTheBottomLeftCorner)
{
    const std::uint32_t w = 5, h = 3;
    std::vector<std::uint8_t> data(h * (3 * w + 1), 0);
    data[0] = 0x11; // blue
    data[1] = 0x22; // green
    data[2] = 0x33; // red
    const Loaded r = load({w, h}, data);
    ASSERT_NE(r.pixels, nullptr);
    const std::size_t last_row = 3 * (h - 1) * w;
    EXPECT_EQ(r.pixels[last_row], 0x33);
    EXPECT_EQ(r.pixels[last_row + 1], 0x22);
    EXPECT_EQ(r.pixels[last_row + 2], 0x11);
    std::vector<std::uint8_t> others = r.rgb();
    others.erase(others.begin() + last_row, others.begin() + last_row + 3);
    EXPECT_EQ(others, std::vector<std::uint8_t>(3 * w * h - 3, 0));
}

TEST_F(Bitmap, OnlyTheLowByteOfTheBitCountCounts)
{
    struct Case {
        std::uint16_t field;
        int bits;
    };
    const Picture p = make_picture(5, 2);
    for (const Case c : {Case{280, 24}, Case{0x0220, 32}, Case{0xFF18, 24}}) {
        Header h{5, 2};
        h.bit_count = c.field;
        const Loaded r = load(h, pixel_data(p, c.bits, 1).bytes);
        ASSERT_NE(r.pixels, nullptr) << c.field;
        EXPECT_EQ(r.rgb(), p.rgb) << c.field;
        EXPECT_EQ(r.output, "Loaded " + std::to_string(c.bits) + " bit bmp.\n");
    }
}

TEST_F(Bitmap, RefusesOtherBitCountsKeepingTheHeaderSize)
{
    struct Case {
        std::uint16_t field;
        int bits;
    };
    // 0x1800 has 24 in its high byte only.
    for (const Case c : {Case{1, 1}, Case{4, 4}, Case{8, 8}, Case{16, 16}, Case{0x1800, 0}}) {
        Header h{0x04030201, 0x0A0B0C0D};
        h.bit_count = c.field;
        const Loaded r = load(h, std::vector<std::uint8_t>(64, 0));
        EXPECT_EQ(r.pixels, nullptr) << c.field;
        EXPECT_EQ(r.output, "Bitmap format " + std::to_string(c.bits) + " bits per pixel not supported!\n");
        EXPECT_EQ(r.width, 0x04030201u);
        EXPECT_EQ(r.height, 0x0A0B0C0Du);
    }
}

TEST_F(Bitmap, PixelsStartAtByte54WhateverTheOffsetSays)
{
    struct Case {
        std::uint32_t off_bits, info_size;
    };
    // None, a colour table, colour masks, a longer info header.
    const Picture p = make_picture(6, 2);
    for (const Case c : {Case{0, 40}, Case{1078, 40}, Case{66, 40}, Case{138, 124}}) {
        Header h{6, 2};
        h.off_bits = c.off_bits;
        h.info_size = c.info_size;
        const Loaded r = load(h, pixel_data(p, 24, 2).bytes);
        ASSERT_NE(r.pixels, nullptr);
        EXPECT_EQ(r.rgb(), p.rgb) << "bfOffBits " << c.off_bits;
    }
}

TEST_F(Bitmap, ZeroWidthOrHeightGivesAnEmptyBuffer)
{
    struct Case {
        std::uint32_t width, height;
        std::uint16_t bits;
    };
    for (const Case c : {Case{0, 3, 24}, Case{5, 0, 24}, Case{0, 0, 24}, Case{0, 3, 32}}) {
        Header h{c.width, c.height};
        h.bit_count = c.bits;
        const Loaded r = load(h, {});
        EXPECT_NE(r.pixels, nullptr) << c.width << " x " << c.height;
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.output, "Loaded " + std::to_string(c.bits) + " bit bmp.\n");
    }
}

TEST_F(Bitmap, MissingBytesOfATruncatedFileReadAs255)
{
    // 5 x 3 at 24 bits: file rows of 15 pixel bytes and 1 padding byte.
    const Picture p = make_picture(5, 3);
    const PixelData data = pixel_data(p, 24, 1);
    ASSERT_EQ(data.bytes.size(), 48u);
    // Header only; in the first row's padding; inside the second row's third
    // pixel, after its blue byte; the last padding byte alone.
    for (const std::size_t keep : {54u, 54u + 15u, 54u + 16u + 7u, 54u + 47u}) {
        std::vector<std::uint8_t> expected = p.rgb;
        for (std::size_t n = keep - 54; n < data.bytes.size(); ++n)
            if (data.target[n] >= 0) expected[data.target[n]] = 255;
        const Loaded r = load({5, 3}, data.bytes, keep);
        ASSERT_NE(r.pixels, nullptr) << keep;
        EXPECT_EQ(r.rgb(), expected) << "file cut to " << keep << " bytes";
        EXPECT_EQ(r.output, "Loaded 24 bit bmp.\n");
    }
}

TEST_F(Bitmap, FileShorterThan29BytesIsRefusedWithCount255)
{
    const std::vector<std::uint8_t> bytes = file_bytes({1, 1}, {1, 2, 3, 0});
    for (const std::size_t keep : {0u, 18u, 28u}) {
        const Loaded r = load(write(bytes, keep));
        EXPECT_EQ(r.pixels, nullptr) << keep;
        EXPECT_EQ(r.output, "Bitmap format 255 bits per pixel not supported!\n") << keep << " bytes";
    }
}

TEST_F(Bitmap, MissingFileIsReportedWithItsPathAndNoSize)
{
    // A path that printf would misread if it were taken as the format.
    const std::string path = dir + "/absent 100%d.bmp";
    const Loaded r = load(path);
    EXPECT_EQ(r.pixels, nullptr);
    EXPECT_EQ(r.output, "Couldn't open file " + path + "!\n");
    EXPECT_EQ(r.width, 0u);
    EXPECT_EQ(r.height, 0u);
}

TEST_F(Bitmap, RefusesSizesPastThirtyTwoBits)
{
    struct Case {
        std::uint32_t width, height;
        std::uint16_t bits;
    };
    // A negative height read as unsigned; 3 x width alone too large; products
    // that wrap to 0 and to 2 in 32 bits.
    for (const Case c : {Case{1, 0xFFFFFFFF, 24}, Case{4, 0xFFFFFFFC, 32}, Case{0x60000000, 1, 24},
                         Case{0x10000, 0x10000, 24}, Case{0x55555556, 1, 32}}) {
        Header h{c.width, c.height};
        h.bit_count = c.bits;
        // Only a GL without a texture size limit lets these sizes through to the size check.
        const Loaded r = load(h, std::vector<std::uint8_t>(64, 0), SIZE_MAX, UINT32_MAX);
        EXPECT_EQ(r.pixels, nullptr) << c.width << " x " << c.height;
        EXPECT_EQ(r.output,
                  "Bitmap size " + std::to_string(c.width) + " x " + std::to_string(c.height) + " too large!\n");
    }
}

TEST_F(Bitmap, RefusesPicturesPastTheTextureSizeLimit)
{
    struct Case {
        std::uint32_t width, height, limit;
        std::uint16_t bits;
    };
    // Both sides, either side alone by one pixel, an empty picture that is too
    // tall, a size that wraps to 0 in 32 bits (the limit speaks first), a small
    // limit and a limit of 0.
    for (const Case c : {Case{30000, 30000, 16384, 24}, Case{4096, 65536, 16384, 24}, Case{16385, 1, 16384, 32},
                         Case{1, 16385, 16384, 24}, Case{0, 0xFFFFFFFF, 16384, 24},
                         Case{0x10000, 0x10000, 16384, 24}, Case{8, 9, 8, 32}, Case{1, 1, 0, 24}}) {
        Header h{c.width, c.height};
        h.bit_count = c.bits;
        const Loaded r = load(h, std::vector<std::uint8_t>(64, 0), SIZE_MAX, c.limit);
        EXPECT_EQ(r.pixels, nullptr) << c.width << " x " << c.height;
        EXPECT_EQ(r.output, "Bitmap size " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                                " exceeds the texture size limit of " + std::to_string(c.limit) + "!\n");
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
    }
}

TEST_F(Bitmap, PicturesAtTheLimitLoadExactly)
{
    struct Case {
        std::uint32_t width, height, limit;
        int bits;
    };
    for (const Case c : {Case{8, 8, 8, 24}, Case{7, 8, 8, 24}, Case{8, 3, 8, 32}, Case{5, 5, 5, 24}}) {
        const Picture p = make_picture(c.width, c.height);
        Header h{c.width, c.height};
        h.bit_count = std::uint16_t(c.bits);
        const Loaded r = load(h, pixel_data(p, c.bits, int(c.width % 4)).bytes, SIZE_MAX, c.limit);
        ASSERT_NE(r.pixels, nullptr) << c.width << " x " << c.height << " under " << c.limit;
        EXPECT_EQ(r.rgb(), p.rgb) << c.width << " x " << c.height;
        EXPECT_EQ(r.output, "Loaded " + std::to_string(c.bits) + " bit bmp.\n");
    }
}

TEST_F(Bitmap, HeaderAloneClaimingTheLimitLoadsAs255)
{
    // The header of a 16384 x 1 picture and not one pixel: the whole row is past the end.
    const Loaded r = load(Header{16384, 1}, {});
    ASSERT_NE(r.pixels, nullptr);
    EXPECT_EQ(r.width, 16384u);
    EXPECT_EQ(r.rgb(), std::vector<std::uint8_t>(3 * 16384, 255));
    EXPECT_EQ(r.output, "Loaded 24 bit bmp.\n");
}

TEST_F(Bitmap, EveryCutOfTheFileKeepsTheBytesBeforeItAnd255After)
{
    // At the cut the reader stops reading and fills the rest at once: a cut in
    // any pixel byte, fourth byte or padding byte of any row must give exactly
    // what reading on would give. 5 wide pads 24-bit rows by one byte.
    for (const int bits : {24, 32}) {
        const Picture p = make_picture(5, 4);
        const PixelData data = pixel_data(p, bits, 1, 7, 3);
        Header h{5, 4};
        h.bit_count = std::uint16_t(bits);
        const std::vector<std::uint8_t> bytes = file_bytes(h, data.bytes);
        // From the first byte after the bit count to the whole file.
        for (std::size_t keep = 29; keep <= bytes.size(); ++keep) {
            std::vector<std::uint8_t> expected(p.rgb.size(), 255);
            for (std::size_t n = 0; n + 54 < keep; ++n)
                if (data.target[n] >= 0) expected[data.target[n]] = data.bytes[n];
            const Loaded r = load(write(bytes, keep));
            ASSERT_NE(r.pixels, nullptr) << keep;
            EXPECT_EQ(r.rgb(), expected) << bits << " bits, file cut to " << keep << " bytes";
            EXPECT_EQ(r.output, "Loaded " + std::to_string(bits) + " bit bmp.\n");
        }
    }
}

TEST_F(Bitmap, PathsThatAreNoRegularFileAreRefusedWithoutBlocking)
{
    const std::string fifo = dir + "/fifo.bmp", link_to_zero = dir + "/zero.bmp", folder = dir + "/folder.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", link_to_zero.c_str()), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // A reader that waits for the FIFO's writer ends the test program here instead of hanging it.
    alarm(20);
    for (const std::string& path : {fifo, folder, std::string("/dev/null"), link_to_zero}) {
        const Loaded r = load(path);
        EXPECT_EQ(r.pixels, nullptr) << path;
        EXPECT_EQ(r.output, "Couldn't open file " + path + ": not a regular file!\n");
        EXPECT_EQ(r.width, 0u);
        EXPECT_EQ(r.height, 0u);
    }
    alarm(0);
}

TEST_F(Bitmap, SymbolicLinkToAPictureIsFollowed)
{
    const Picture p = make_picture(4, 2);
    const std::string link = dir + "/link.bmp";
    ASSERT_EQ(symlink(write(file_bytes({4, 2}, pixel_data(p, 24, 0).bytes)).c_str(), link.c_str()), 0);
    const Loaded r = load(link);
    ASSERT_NE(r.pixels, nullptr);
    EXPECT_EQ(r.rgb(), p.rgb);
    EXPECT_EQ(r.output, "Loaded 24 bit bmp.\n");
}
