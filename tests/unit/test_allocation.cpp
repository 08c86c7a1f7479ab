#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "geometry/hypercube.h"
#include "geometry/hypersphere.h"

// Allocations left before operator new starts to fail; negative: never fails.
static long allocations_left = -1;
static long live_allocations = 0;

void* operator new(std::size_t size)
{
    if (allocations_left == 0) throw std::bad_alloc();
    if (allocations_left > 0) --allocations_left;
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    ++live_allocations;
    return p;
}

void operator delete(void* p) noexcept
{
    if (p) --live_allocations;
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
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
