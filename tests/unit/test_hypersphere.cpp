// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "arithmetic/hypersphere_shape.h"
#include "bit_digest.h"
#include "pinned_bits.h"

// Checks the hypersphere's cloud stage by stage: the table of grid steps, the axis values walked
// with it, the points at radius 2 and their projection. The helpers chain the first two stages, so
// a wrong step table also shows in the axis tests. The fading trail's sampling is tested apart, as
// it needs only a step and a history length. Digests cover whole sets of floats, and the few
// values written out help to place a mismatch.
static std::vector<float> steps_of(std::uint8_t n)
{
    // The filler is far from any step, so an entry left unwritten can be told from a computed one.
    std::vector<float> steps(2 * n, -999.0f);
    fill_grid_steps(steps.data(), n);
    return steps;
}

static std::vector<float> axis_of(std::uint8_t n)
{
    const std::vector<float> steps = steps_of(n);
    std::vector<float> values;
    walk_grid_axis(steps.data(), n, [&](float v) { values.push_back(v); });
    return values;
}

TEST(Hypersphere, StepTableOfThreeMirrorsItsRamp)
{
    const std::vector<float> steps = steps_of(3);
    // The ramp is (4.5 * i / 2 - 0.25) / 3 for i = 0 to 2; entries 3 and 4 then repeat entries 2
    // and 1.
    const std::vector<float> expected = {-0.083333336f, 0.6666667f, 1.4166666f, 1.4166666f, 0.6666667f};
    EXPECT_EQ(std::vector<float>(steps.begin(), steps.begin() + 5), expected);
    EXPECT_EQ(steps[5], -999.0f) << "entry 2n-1 is never filled";
}

TEST(Hypersphere, StepTableOfTwelveRisesEvenlyThenMirrors)
{
    const std::vector<float> steps = steps_of(12);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(steps[i], (4.5 * i / 11 - 0.25) / 12, 1e-7) << i;
    for (int k = 12; k <= 22; ++k) EXPECT_EQ(steps[k], steps[23 - k]) << k;
    EXPECT_EQ(steps[23], -999.0f);
}

TEST(Hypersphere, AxisValuesOfThree)
{
    // The walk starts at -2 and adds entry 1 first, not entry 0: -2 + 0.6666667 = -1.3333333.
    // After 1.5 the next sum would be 2.1666667, past the radius, so it is not handed out.
    EXPECT_EQ(axis_of(3), (std::vector<float>{-2.0f, -1.3333333f, 0.08333337f, 1.5f}));
}

TEST(Hypersphere, AxisValuesOfTwelve)
{
    const std::vector<float> axis = axis_of(12);
    ASSERT_EQ(axis.size(), 21u);
    EXPECT_EQ(axis[0], -2.0f);
    EXPECT_EQ(axis[1], -1.9867424f);
    EXPECT_EQ(axis[2], -1.9393939f);
    EXPECT_EQ(axis[19], 1.8996211f);
    EXPECT_EQ(axis[20], 1.9810605f);
    float nearest = axis[0];
    for (float v : axis)
        if (std::fabs(v) < std::fabs(nearest)) nearest = v;
    EXPECT_EQ(nearest, 0.020833284f);
    EXPECT_EQ(float(axis[20] + steps_of(12)[21]), 2.028409f) << "the sum that ends the walk";
}

TEST(Hypersphere, CloudsHoldTheirPointsEachFollowedByItsMirror)
{
    struct Case {
        std::uint8_t resolution;
        size_t count;
        float x, y, z, w;
        std::uint64_t digest;
    };
    // For resolution 3, ten choices of x, y and z have squares summing to less than 4, and each
    // gives two points. Two coordinates of -1.3333333 and one of 0.08333337 fit, with a sum near
    // 3.5625; -1.3333333 together with 1.5 already exceeds 4.
    const Case cases[] = {{3, 20, -1.3333333f, -1.3333333f, 0.08333337f, 0.66143805f, sparse_cloud_digest},
                          {12, 3230, -1.9867424f, 0.020833284f, 0.020833284f, 0.22800587f, dense_cloud_digest}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.resolution));
        const std::vector<Vec4> p = hypersphere_points(c.resolution);
        ASSERT_EQ(p.size(), c.count);
        EXPECT_TRUE(p[0].x == c.x && p[0].y == c.y && p[0].z == c.z && p[0].w == c.w);
        EXPECT_TRUE(p[1].x == c.x && p[1].y == c.y && p[1].z == c.z && p[1].w == -c.w);
        for (size_t j = 0; j < p.size(); j += 2) {
            EXPECT_TRUE(p[j].x == p[j + 1].x && p[j].y == p[j + 1].y && p[j].z == p[j + 1].z) << j;
            EXPECT_EQ(p[j + 1].w, -p[j].w) << j;
            // A point with w = 0 would be its own mirror and stand in the cloud twice.
            EXPECT_GT(p[j].w, 0.0f) << j;
            const double r2 = double(p[j].x) * p[j].x + double(p[j].y) * p[j].y + double(p[j].z) * p[j].z +
                              double(p[j].w) * p[j].w;
            EXPECT_NEAR(r2, 4.0, 1e-5) << j;
        }
        BitDigest digest;
        for (const Vec4& q : p) digest.add(q.x), digest.add(q.y), digest.add(q.z), digest.add(q.w);
        EXPECT_EQ(digest.value(), c.digest) << "every point, bit for bit";
    }
}

TEST(Hypersphere, TurnedDenseCloudProjectsAsTheReference)
{
    BitDigest digest;
    for (const Vec4& p : hypersphere_points(12)) {
        const Vertex3 v = p.projected(turned_view[0], turned_view[1], turned_view[2]);
        digest.add(v.x), digest.add(v.y), digest.add(v.z);
    }
    // The lane path tests ask for this same digest from projections made in groups, so the single
    // and the grouped projection must keep giving the same bits.
    EXPECT_EQ(digest.value(), turned_dense_cloud_digest);
}

static std::vector<std::pair<unsigned, float>> samples(unsigned trail_step, unsigned history_length)
{
    std::vector<std::pair<unsigned, float>> got;
    for_each_trail_sample(trail_step, history_length, [&](unsigned k, float alpha) { got.push_back({k, alpha}); });
    return got;
}

TEST(Hypersphere, DenseTrailSamplesFourEntries)
{
    // Alpha is 1 - k / (length - 1), so entry 5 of 21 gets 1 - 5 / 20 = 0.75 and the oldest entry,
    // 20, fades to 0. Entry 0 is not sampled.
    const std::vector<std::pair<unsigned, float>> expected = {{5, 0.75f}, {10, 0.5f}, {15, 0.25f}, {20, 0.0f}};
    EXPECT_EQ(samples(5, 21), expected);
}

TEST(Hypersphere, SparseTrailSamplesAHundredEntries)
{
    const std::vector<std::pair<unsigned, float>> got = samples(10, 1001);
    ASSERT_EQ(got.size(), 100u);
    BitDigest digest;
    for (unsigned m = 1; m <= 100; ++m) {
        EXPECT_EQ(got[m - 1].first, 10 * m);
        // The expected alpha is worked out in double and rounded to float once; rounding in
        // between could change the last bit.
        EXPECT_EQ(got[m - 1].second, float(1 - (10.0 * m) / 1000.0)) << m;
        digest.add(got[m - 1].second);
    }
    EXPECT_EQ(digest.value(), sparse_trail_digest);
    EXPECT_EQ(got.front().second, 0.99f);
    EXPECT_EQ(got.back().second, 0.0f);
}

TEST(Hypersphere, NoTrailWhenTheStepReachesTheHistoryLength)
{
    // The first sample would be entry 21, but the last one that exists is 20.
    EXPECT_TRUE(samples(21, 21).empty());
    EXPECT_TRUE(samples(30, 21).empty());
    // A history of one entry has no earlier frame to sample, and length - 1 would be a divisor of
    // 0.
    EXPECT_TRUE(samples(5, 1).empty());
}
