// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "arithmetic/vec4.h"
#include "pinned_bits.h"

// What one lane gave against the pinned bits of its row.
static void expect_lane(const PinnedLanes& row, int lane, const Vertex3& got, const std::string& where)
{
    const float coordinates[3] = {got.x, got.y, got.z};
    for (int k = 0; k < 3; ++k) {
        std::uint32_t bits;
        std::memcpy(&bits, &coordinates[k], sizeof bits);
        EXPECT_TRUE(bits == row.vertex[lane][k])
            << where << ": angles " << lane << ", coordinate " << k << " is " << std::hexfloat << coordinates[k]
            << std::hex << " (bits " << bits << "), the reference's bits are " << row.vertex[lane][k];
    }
}

// Every set of angles of a row in either lane, next to every other set and
// itself: a lane must not take anything from its neighbour, in the fast
// evaluation or where a lane falls back on the library.
TEST(ProjectionLanes, TwoLanesGiveThePinnedBitsInEveryPairing)
{
    for (const PinnedLanes& row : lane_projections) {
        SCOPED_TRACE(row.what);
        const Vec4 p(row.point[0], row.point[1], row.point[2], row.point[3]);
        for (int i = 0; i < pinned_lanes; ++i) {
            for (int j = 0; j < pinned_lanes; ++j) {
                const float* a = row.angles[i];
                const float* b = row.angles[j];
                Vertex3 first, second;
                p.projected_pair(a[0], a[1], a[2], b[0], b[1], b[2], first, second);
                const std::string pair = "lanes (" + std::to_string(i) + ", " + std::to_string(j) + ")";
                expect_lane(row, i, first, pair + " lane 0");
                expect_lane(row, j, second, pair + " lane 1");
            }
        }
    }
}

// The one-lane form holds to the same rows, so the two can be told apart when one goes wrong.
TEST(ProjectionLanes, OneLaneGivesThePinnedBits)
{
    for (const PinnedLanes& row : lane_projections) {
        SCOPED_TRACE(row.what);
        const Vec4 p(row.point[0], row.point[1], row.point[2], row.point[3]);
        for (int i = 0; i < pinned_lanes; ++i) {
            const float* a = row.angles[i];
            expect_lane(row, i, p.projected(a[0], a[1], a[2]), "one lane");
        }
    }
}
