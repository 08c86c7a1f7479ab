// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "info/bitmap.h"
#include "scenes/hypercube.h"
#include "scenes/hypersphere.h"

// Allocations left before operator new starts to fail; negative: never fails.
static long allocations_left = -1;
static long live_allocations = 0;
static long allocation_calls = 0;

[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++allocation_calls;
    if (allocations_left == 0) throw std::bad_alloc();
    if (allocations_left > 0) --allocations_left;
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    ++live_allocations;
    return p;
}

// Kept out of line: inlined next to operator new, GCC takes the pair for a
// mismatched malloc and delete.
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    if (p) --live_allocations;
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

// The array and nothrow forms go through the two above, whatever runtime
// (a sanitizer's, say) would otherwise provide them.
void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}

void operator delete[](void* p) noexcept
{
    operator delete(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}

// Runs make() with every allocation in turn failing; each must throw and free all it took.
template <class Make>
static void expect_clean_failures(Make make)
{
    for (long n = 0;; ++n) {
        const long before = live_allocations;
        allocations_left = n;
        bool threw = false;
        try {
            make();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        allocations_left = -1;
        EXPECT_EQ(live_allocations, before) << "after failing allocation " << n;
        if (!threw) break;
    }
}

TEST(Allocation, HypercubeConstructionFailsCleanly)
{
    expect_clean_failures([] { delete new Hypercube(); });
}

TEST(Allocation, HypersphereConstructionFailsCleanly)
{
    expect_clean_failures([] { delete new Hypersphere(3, 10, 1001); });
}

// A 24-bit header of the given size and no pixels, in a file of its own.
static std::string write_header(std::uint32_t width, std::uint32_t height)
{
    unsigned char header[54] = {'B', 'M'};
    for (int i = 0; i < 4; ++i) {
        header[18 + i] = std::uint8_t(width >> (8 * i));
        header[22 + i] = std::uint8_t(height >> (8 * i));
    }
    header[28] = 24;
    // One file per test: CTest runs the tests as parallel processes.
    const std::string path =
        testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() + ".bmp";
    FILE* file = fopen(path.c_str(), "wb");
    fwrite(header, 1, sizeof header, file);
    fclose(file);
    return path;
}

// What load_bitmap printed, and how many allocations it made, for one call.
struct Refusal {
    std::string output;
    long allocations;
};

static Refusal load_counting(const std::string& path, std::uint32_t max_size)
{
    std::uint32_t width, height;
    testing::internal::CaptureStdout();
    const long before = allocation_calls;
    std::uint8_t* pixels = load_bitmap(path.c_str(), &width, &height, max_size);
    const long calls = allocation_calls - before;
    EXPECT_EQ(pixels, nullptr) << path;
    delete[] pixels;
    return {testing::internal::GetCapturedStdout(), calls};
}

TEST(Allocation, RefusedPicturesAllocateNothing)
{
    struct Case {
        std::uint32_t width, height, limit;
        const char* output;
    };
    // Past the texture size limit on either side (a header that claims 2.7 GB
    // or 805 MB), and past 32 bits under a GL without a limit.
    for (const Case c :
         {Case{30000, 30000, 16384, "Bitmap size 30000 x 30000 exceeds the texture size limit of 16384!\n"},
          Case{4096, 65536, 16384, "Bitmap size 4096 x 65536 exceeds the texture size limit of 16384!\n"},
          Case{0x60000000u, 1, UINT32_MAX, "Bitmap size 1610612736 x 1 too large!\n"}}) {
        const std::string path = write_header(c.width, c.height);
        const Refusal r = load_counting(path, c.limit);
        EXPECT_EQ(r.allocations, 0) << c.output;
        EXPECT_EQ(r.output, c.output);
        std::remove(path.c_str());
    }
}

TEST(Allocation, PathsThatAreNoRegularFileAllocateNothing)
{
    const std::string fifo = testing::TempDir() + "allocation_fifo.bmp";
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, testing::TempDir(), std::string("/dev/zero")}) {
        const Refusal r = load_counting(path, 16384);
        EXPECT_EQ(r.allocations, 0) << path;
        EXPECT_EQ(r.output, "Couldn't open file " + path + ": not a regular file!\n");
    }
    std::remove(fifo.c_str());
}

TEST(Allocation, PictureThatCannotBeAllocatedIsRefusedNotThrown)
{
    const std::string path = write_header(64, 64);
    std::uint32_t width, height;
    testing::internal::CaptureStdout();
    allocations_left = 0;
    std::uint8_t* pixels = nullptr;
    EXPECT_NO_THROW(pixels = load_bitmap(path.c_str(), &width, &height, 16384));
    allocations_left = -1;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(out, "Not enough memory for a bitmap of 64 x 64!\n");
    std::remove(path.c_str());
}
