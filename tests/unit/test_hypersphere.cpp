// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/hypersphere.h"
#include "keys.h"

static std::vector<float> steps_of(std::uint8_t n)
{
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
    };
    const Case cases[] = {{3, 20, -1.3333333f, -1.3333333f, 0.08333337f, 0.66143805f},
                          {12, 3230, -1.9867424f, 0.020833284f, 0.020833284f, 0.22800587f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.resolution));
        const Hypersphere cloud(c.resolution, 5, 21);
        const std::vector<Vec4>& p = cloud.points;
        ASSERT_EQ(p.size(), c.count);
        EXPECT_TRUE(p[0].x == c.x && p[0].y == c.y && p[0].z == c.z && p[0].w == c.w);
        EXPECT_TRUE(p[1].x == c.x && p[1].y == c.y && p[1].z == c.z && p[1].w == -c.w);
        for (size_t j = 0; j < p.size(); j += 2) {
            EXPECT_TRUE(p[j].x == p[j + 1].x && p[j].y == p[j + 1].y && p[j].z == p[j + 1].z) << j;
            EXPECT_EQ(p[j + 1].w, -p[j].w) << j;
            EXPECT_GT(p[j].w, 0.0f) << j;
            const double r2 = double(p[j].x) * p[j].x + double(p[j].y) * p[j].y + double(p[j].z) * p[j].z +
                              double(p[j].w) * p[j].w;
            EXPECT_NEAR(r2, 4.0, 1e-5) << j;
        }
    }
}

TEST(Hypersphere, HistoriesStartAtZero)
{
    const Hypersphere cloud(3, 10, 1001);
    for (int k = 0; k < 1001; ++k)
        ASSERT_TRUE(cloud.angle1_history[k] == 0 && cloud.angle2_history[k] == 0 && cloud.angle3_history[k] == 0);
}

TEST(Hypersphere, HistoryEntryJHoldsTheAngleOfJFramesEarlier)
{
    HeldKeys keys({SDLK_q, SDLK_s});
    Hypersphere cloud(3, 5, 21);
    std::vector<float> angle1 = {0}, angle2 = {0};
    for (int frame = 0; frame < 30; ++frame) {
        cloud.update();
        angle1.insert(angle1.begin(), float(angle1.front() + 0.01));
        angle2.insert(angle2.begin(), float(angle2.front() - 0.01));
    }
    for (int j = 0; j < 21; ++j) {
        EXPECT_EQ(cloud.angle1_history[j], angle1[j]) << j;
        EXPECT_EQ(cloud.angle2_history[j], angle2[j]) << j;
        EXPECT_EQ(cloud.angle3_history[j], 0.0f) << j;
    }
}

TEST(Hypersphere, OppositeKeysCancelWithinRounding)
{
    HeldKeys keys({SDLK_q, SDLK_a, SDLK_e, SDLK_d});
    Hypersphere cloud(3, 5, 21);
    cloud.angle1_history[0] = 0.3f;
    cloud.update();
    EXPECT_NEAR(cloud.angle1_history[0], 0.3f, 3e-8);
    EXPECT_NEAR(cloud.angle3_history[0], 0.0f, 1e-9);
}

TEST(Hypersphere, KeypadZeroWinsAndResetsEntryZeroOnly)
{
    Hypersphere cloud(3, 5, 21);
    {
        HeldKeys keys({SDLK_w});
        for (int frame = 0; frame < 3; ++frame) cloud.update();
    }
    HeldKeys keys({SDLK_q, SDLK_w, SDLK_e, SDLK_KP0});
    cloud.update();
    EXPECT_EQ(cloud.angle1_history[0], 0.0f);
    EXPECT_EQ(cloud.angle2_history[0], 0.0f);
    EXPECT_EQ(cloud.angle3_history[0], 0.0f);
    const float three_steps = float(float(float(0 + 0.01) + 0.01) + 0.01);
    EXPECT_EQ(cloud.angle2_history[1], three_steps);
}

TEST(Hypersphere, HistoryLengthOneShiftsNothing)
{
    HeldKeys keys({SDLK_e});
    Hypersphere cloud(3, 5, 1);
    cloud.update();
    cloud.update();
    EXPECT_EQ(cloud.angle3_history[0], float(float(0 + 0.01) + 0.01));
}

static std::vector<std::pair<unsigned, float>> samples(unsigned trail_step, unsigned history_length)
{
    std::vector<std::pair<unsigned, float>> got;
    for_each_trail_sample(trail_step, history_length, [&](unsigned k, float alpha) { got.push_back({k, alpha}); });
    return got;
}

TEST(Hypersphere, DenseTrailSamplesFourEntries)
{
    const std::vector<std::pair<unsigned, float>> expected = {{5, 0.75f}, {10, 0.5f}, {15, 0.25f}, {20, 0.0f}};
    EXPECT_EQ(samples(5, 21), expected);
}

TEST(Hypersphere, SparseTrailSamplesAHundredEntries)
{
    const std::vector<std::pair<unsigned, float>> got = samples(10, 1001);
    ASSERT_EQ(got.size(), 100u);
    for (unsigned m = 1; m <= 100; ++m) {
        EXPECT_EQ(got[m - 1].first, 10 * m);
        EXPECT_EQ(got[m - 1].second, float(1 - (10.0 * m) / 1000.0)) << m;
    }
    EXPECT_EQ(got.front().second, 0.99f);
    EXPECT_EQ(got.back().second, 0.0f);
}

TEST(Hypersphere, NoTrailWhenTheStepReachesTheHistoryLength)
{
    EXPECT_TRUE(samples(21, 21).empty());
    EXPECT_TRUE(samples(30, 21).empty());
    EXPECT_TRUE(samples(5, 1).empty());
}
