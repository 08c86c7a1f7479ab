// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "geometry/hypercube.h"
#include "geometry/hypersphere.h"
#include "info/bitmap.h"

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

TEST(Allocation, OversizedPictureIsRefusedBeforeAnythingIsAllocated)
{
    const std::string path = write_header(0x60000000u, 1);
    std::uint32_t width, height;
    testing::internal::CaptureStdout();
    const long before = allocation_calls;
    std::uint8_t* pixels = load_bitmap(path.c_str(), &width, &height);
    const long calls = allocation_calls - before;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(out, "Bitmap size 1610612736 x 1 too large!\n");
    std::remove(path.c_str());
}

TEST(Allocation, PictureThatCannotBeAllocatedIsRefusedNotThrown)
{
    const std::string path = write_header(64, 64);
    std::uint32_t width, height;
    testing::internal::CaptureStdout();
    allocations_left = 0;
    std::uint8_t* pixels = nullptr;
    EXPECT_NO_THROW(pixels = load_bitmap(path.c_str(), &width, &height));
    allocations_left = -1;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(out, "Not enough memory for a bitmap of 64 x 64!\n");
    std::remove(path.c_str());
}
