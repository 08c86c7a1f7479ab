// SPDX-License-Identifier: MIT
// The projections in groups on each lane path this CPU runs, held to the same
// pinned bits and library values as one projection and a pair.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "arithmetic/hypersphere_shape.h"
#include "arithmetic/projection_lanes.h"
#include "bit_digest.h"
#include "hard_inputs.h"
#include "many_inputs.h"
#include "pinned_bits.h"
#include "reference_projection.h"

// Called through pointers, so that the compiler evaluates neither at compile time.
static double (*volatile library_sin)(double) = std::sin;
static double (*volatile library_cos)(double) = std::cos;
static double (*volatile library_pow)(double, double) = std::pow;

static bool same_bits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

static std::uint32_t bits_of(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

class LanePaths : public testing::TestWithParam<LanePath> {
protected:
    void SetUp() override
    {
        if (!lane_path_runs(GetParam()))
            GTEST_SKIP() << "this CPU does not run " << name() << ", or ORVANE_LANES leaves it out";
    }
    LanePath path() const { return GetParam(); }
    const char* name() const { return lane_path_name(GetParam()); }

    // The vertices of the inputs in groups on this path, in order.
    template <class Input>
    std::vector<Vertex3> in_groups(std::size_t count, Input input) const
    {
        std::vector<Vertex3> vertices;
        ProjectionLanes lanes{};
        for (std::size_t first = 0; first < count; first += kLanes) {
            for (int lane = 0; lane < kLanes && first + lane < count; ++lane) input(first + lane, lanes, lane);
            LaneVertices out;
            project_lanes(path(), lanes, out);
            for (int lane = 0; lane < kLanes && first + lane < count; ++lane) vertices.push_back(out[lane]);
        }
        return vertices;
    }
};

// Each row's eight sets of angles in the sixteen lanes, turned by one lane
// after another, so that every set meets every lane and every neighbour, in
// the fast evaluation and where lanes fall back on the library.
TEST_P(LanePaths, GroupsGiveThePinnedBitsInEveryArrangement)
{
    for (const PinnedLanes& row : lane_projections) {
        SCOPED_TRACE(row.what);
        const Vec4 p(row.point[0], row.point[1], row.point[2], row.point[3]);
        for (int turn = 0; turn < pinned_lanes; ++turn) {
            ProjectionLanes lanes;
            for (int lane = 0; lane < kLanes; ++lane) {
                const float* a = row.angles[(lane + turn) % pinned_lanes];
                lanes.set(lane, p, a[0], a[1], a[2]);
            }
            LaneVertices out;
            project_lanes(path(), lanes, out);
            for (int lane = 0; lane < kLanes; ++lane) {
                const int set = (lane + turn) % pinned_lanes;
                const float got[3] = {out.x[lane], out.y[lane], out.z[lane]};
                for (int k = 0; k < 3; ++k)
                    EXPECT_TRUE(bits_of(got[k]) == row.vertex[set][k])
                        << name() << ": angles " << set << " in lane " << lane << ", coordinate " << k << " is "
                        << std::hexfloat << got[k] << std::hex << " (bits " << bits_of(got[k])
                        << "), the reference's bits are " << row.vertex[set][k];
            }
        }
    }
}

TEST_P(LanePaths, ManyInputsGiveThePinnedDigest)
{
    const std::vector<Vertex3> vertices =
        in_groups(many_inputs, [](std::size_t i, ProjectionLanes& lanes, int lane) {
            Vec4 p(0, 0, 0, 0);
            float a[3];
            many_input(int(i), p, a);
            lanes.set(lane, p, a[0], a[1], a[2]);
        });
    BitDigest digest;
    for (const Vertex3& v : vertices) digest.add(v.x), digest.add(v.y), digest.add(v.z);
    EXPECT_EQ(digest.value(), many_inputs_digest);
}

TEST_P(LanePaths, TurnedDenseCloudGivesThePinnedDigest)
{
    const std::vector<Vec4> points = hypersphere_points(12);
    const std::vector<Vertex3> vertices =
        in_groups(points.size(), [&](std::size_t i, ProjectionLanes& lanes, int lane) {
            lanes.set(lane, points[i], turned_view[0], turned_view[1], turned_view[2]);
        });
    BitDigest digest;
    for (const Vertex3& v : vertices) digest.add(v.x), digest.add(v.y), digest.add(v.z);
    EXPECT_EQ(digest.value(), turned_dense_cloud_digest);
}

// The hard angles sixteen at a time, turned by one lane after another, and
// each alone among ordinary angles: every lane the library's bits.
TEST_P(LanePaths, SinesAndCosinesAreTheLibrarysInEveryLane)
{
    const int n = int(std::size(hard_angles));
    for (int turn = 0; turn < 2 * n; ++turn) {
        float angles[kLanes], sines[kLanes], cosines[kLanes];
        for (int lane = 0; lane < kLanes; ++lane)
            angles[lane] = turn < n                ? hard_angles[(lane + turn) % n]
                           : lane == turn % kLanes ? hard_angles[turn - n]
                                                   : 0.5f;
        lane_sines_cosines(path(), angles, sines, cosines);
        for (int lane = 0; lane < kLanes; ++lane) {
            const double a = angles[lane];
            EXPECT_TRUE(same_bits(sines[lane], float(library_sin(a))))
                << name() << std::hexfloat << ": sine of " << a;
            EXPECT_TRUE(same_bits(cosines[lane], float(library_cos(a))))
                << name() << std::hexfloat << ": cosine of " << a;
        }
    }
}

TEST_P(LanePaths, PowersOfTwoArePowsInEveryLane)
{
    const int n = int(std::size(hard_depths));
    for (int turn = 0; turn < 2 * n; ++turn) {
        double depths[kLanes];
        float powers[kLanes];
        for (int lane = 0; lane < kLanes; ++lane)
            depths[lane] = turn < n                ? hard_depths[(lane + turn) % n]
                           : lane == turn % kLanes ? hard_depths[turn - n]
                                                   : 0.25;
        lane_powers_of_two(path(), depths, powers);
        for (int lane = 0; lane < kLanes; ++lane)
            EXPECT_TRUE(same_bits(powers[lane], float(library_pow(2.0, depths[lane]))))
                << name() << std::hexfloat << ": 2 to the " << depths[lane];
    }
}

// The hard angles as the three angles of whole projections, turned by one
// lane after another: the test of all three angles at once for the slow
// path must see a sine or a cosine of any of them next to a midpoint.
TEST_P(LanePaths, ProjectionsUnderHardAnglesAreTheFormulas)
{
    const int n = int(std::size(hard_angles));
    const Vec4 p(0.75f, -1.25f, 0.5f, 1.5f);
    const auto angle = [](std::size_t i, int k) { return hard_angles[(i + 7 * k) % std::size(hard_angles)]; };
    const std::vector<Vertex3> vertices =
        in_groups(std::size_t(n * kLanes), [&](std::size_t i, ProjectionLanes& lanes, int lane) {
            lanes.set(lane, p, angle(i, 0), angle(i, 1), angle(i, 2));
        });
    const auto same = [](float a, float b) { return same_bits(a, b) || (std::isnan(a) && std::isnan(b)); };
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex3 want = reference_projection(p, angle(i, 0), angle(i, 1), angle(i, 2)), got = vertices[i];
        EXPECT_TRUE(same(got.x, want.x) && same(got.y, want.y) && same(got.z, want.z))
            << name() << std::hexfloat << ": angles " << angle(i, 0) << ", " << angle(i, 1) << ", " << angle(i, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(EachPath, LanePaths, testing::ValuesIn(kLanePaths),
                         [](const testing::TestParamInfo<LanePath>& info) { return lane_path_name(info.param); });

// The models' queue on the chosen path: a last group part filled, or none at
// all, still gives each vertex once, in order, as one projection alone would.
TEST(ProjectedInGroups, HandsOutEveryVertexInTheOrderAskedFor)
{
    for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(kLanes - 1), std::size_t(kLanes),
                              std::size_t(2 * kLanes + 3)}) {
        SCOPED_TRACE(count);
        std::vector<Vec4> points;
        for (std::size_t i = 0; i < count; ++i) points.push_back(Vec4(0.1f * float(i), -0.5f, 1.5f, -float(i)));
        const auto angle = [](std::size_t i) { return 0.7f * float(i) - 3.0f; };
        std::size_t filled = 0;
        ProjectedInGroups vertices(count, [&](ProjectionLanes& lanes, int lane) {
            lanes.set(lane, points.at(filled), angle(filled), -angle(filled), 0.5f);
            ++filled;
        });
        for (std::size_t i = 0; i < count; ++i) {
            const Vertex3 got = vertices.next(), want = points[i].projected(angle(i), -angle(i), 0.5f);
            EXPECT_TRUE(same_bits(got.x, want.x) && same_bits(got.y, want.y) && same_bits(got.z, want.z)) << i;
        }
        EXPECT_EQ(filled, count);
    }
}
