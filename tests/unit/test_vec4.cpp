// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "arithmetic/map_linear.h"
#include "arithmetic/vec4.h"
#include "bit_digest.h"
#include "many_inputs.h"
#include "pinned_bits.h"
#include "reference_projection.h"

// Checks the four-coordinate point type and the linear map, from corner numbering, edge and face
// tests and colours up to the projection into three dimensions. Small cases have answers worked
// out by hand and are mostly compared exactly. The projection is held to more: a reference
// implementation and a digest over many generated inputs, pinned bits where coordinates nearly
// cancel, and a length formula that does not depend on how the screen axes are chosen.
static void expect_point(const Vec4& p, float x, float y, float z, float w)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
    EXPECT_EQ(p.w, w);
}

TEST(Vec4, CornerNumbersPickCoordinatesFromTheirLowFourBits)
{
    struct Case {
        int corner;
        float x, y, z, w;
    };
    // Bits 0 to 3 choose the signs of x, y, z and w, a set bit giving 1 and a clear one -1. Corner
    // 5 is binary 0101, so x and z are 1. Higher bits are ignored: 16 gives the same point as 0,
    // and 255 the same as 15.
    const Case cases[] = {
        {0, -1, -1, -1, -1}, {1, 1, -1, -1, -1}, {2, -1, 1, -1, -1},   {4, -1, -1, 1, -1}, {5, 1, -1, 1, -1},
        {8, -1, -1, -1, 1},  {15, 1, 1, 1, 1},   {16, -1, -1, -1, -1}, {255, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        expect_point(Vec4(std::uint8_t(c.corner)), c.x, c.y, c.z, c.w);
    }
}

TEST(MapLinear, MapsAndExtrapolatesWithoutClamping)
{
    // The arguments are the source range, the target range, then the value. The last case lies
    // outside the source range: -1 + 2 * 2 = 3.
    EXPECT_EQ(map_linear(0, 1, -1, 1, 0), -1.0);
    EXPECT_EQ(map_linear(0, 1, -1, 1, 1), 1.0);
    EXPECT_EQ(map_linear(0, 1, -1, 1, 0.5f), 0.0);
    EXPECT_EQ(map_linear(0, 1, -1, 1, 2), 3.0);
}

TEST(MapLinear, KeepsDoublePrecision)
{
    // 1/3 in double is not a float: a float result would lose it.
    EXPECT_EQ(map_linear(0, 3, 0, 1, 1), 1.0 / 3.0);
    // Guards the check above: were 1/3 unchanged by a trip through float, equality there would
    // prove nothing about precision.
    EXPECT_NE(map_linear(0, 3, 0, 1, 1), double(float(1.0 / 3.0)));
}

TEST(MapLinear, RoundsTheProductBeforeTheSum)
{
    // The slope -2/23 times 23 rounds to exactly -2, so the far end is 0; a
    // fused multiply-add would keep the slope's rounding error, 5.55e-17.
    EXPECT_EQ(map_linear(0, 23, 2, 0, 23), 0.0);
}

TEST(Vec4, IsEdgeCountsExactlyOneDifferentCoordinate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec4 p(1, 2, 3, 4);
    EXPECT_FALSE(p.is_edge(p));
    EXPECT_TRUE(p.is_edge(Vec4(1, 2, 5, 4)));
    EXPECT_FALSE(p.is_edge(Vec4(0, 2, 3, 0)));
    // All four coordinates differ here, and two in the line before; neither makes an edge, nor
    // does a point with itself, where none differ.
    EXPECT_FALSE(p.is_edge(Vec4(0, 0, 0, 0)));
    // A NaN never equals itself, so it counts as a difference.
    EXPECT_TRUE(Vec4(nan, 2, 3, 4).is_edge(Vec4(nan, 2, 3, 4)));
}

TEST(Vec4, IsFaceNeedsExactlyTwoCommonCoordinates)
{
    const Vec4 c0(std::uint8_t(0)), c1(std::uint8_t(1)), c2(std::uint8_t(2)), c3(std::uint8_t(3)),
        c4(std::uint8_t(4));
    // Corners 0 to 3 vary in x and y and all have z = w = -1, which makes two common coordinates.
    // The next line asks from another corner and in another order, and the answer must stay the
    // same.
    EXPECT_TRUE(c0.is_face(c1, c2, c3));
    EXPECT_TRUE(c3.is_face(c2, c0, c1));
    // Corner 4 has z = 1, so only w is common to the four. In the line after, one corner given
    // four times shares all four coordinates, which is too many for a face.
    EXPECT_FALSE(c0.is_face(c1, c2, c4));
    EXPECT_FALSE(c0.is_face(c0, c0, c0));
}

TEST(Vec4, ColorIsOneMinusPositionUnclamped)
{
    // The w of 7 must leave no trace: red, green and blue are 1 - x, 1 - y and 1 - z, and alpha is
    // the argument.
    const Color4 white = Vec4(0, 0, 0, 7).color(0.25f);
    EXPECT_EQ(white.r, 1.0f);
    EXPECT_EQ(white.g, 1.0f);
    EXPECT_EQ(white.b, 1.0f);
    EXPECT_EQ(white.a, 0.25f);
    const Color4 c = Vec4(2, -1, 0.5f, 3).color(0.5f);
    // 1 - 2 = -1 and 1 - (-1) = 2 both lie outside 0 to 1 and must come through unchanged.
    EXPECT_EQ(c.r, -1.0f);
    EXPECT_EQ(c.g, 2.0f);
    EXPECT_EQ(c.b, 0.5f);
    EXPECT_EQ(c.a, 0.5f);
}

TEST(Projection, ScalesByTwoToTheDepthAlongW)
{
    struct Case {
        Vec4 p;
        float x, y, z;
    };
    // With all angles zero the view direction is the w axis, so x, y and z are multiplied by 2^w:
    // w = 1 doubles them, w = -1 halves them and w = 0 keeps them.
    const Case cases[] = {
        {Vec4(1, 1, 1, 1), 2, 2, 2},
        {Vec4(-1, -1, -1, -1), -0.5f, -0.5f, -0.5f},
        {Vec4(1, -1, 1, -1), 0.5f, -0.5f, 0.5f},
        {Vec4(1, 0, 0, 0), 1, 0, 0},
        {Vec4(0, 0, 0, 0), 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Vertex3 v = c.p.projected(0, 0, 0);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.z, c.z);
    }
}

TEST(Projection, QuarterTurnOfAngle1MakesXTheViewDirection)
{
    // The float nearest to pi/2 is not pi/2 itself, so its cosine is about -4e-8 rather than 0.
    // The checks on coordinates that pick up this residue therefore need a tolerance.
    const float quarter = float(M_PI / 2);
    const Vertex3 w_axis = Vec4(0, 0, 0, 1).projected(quarter, 0, 0);
    EXPECT_NEAR(w_axis.x, -1.0f, 1e-6);
    EXPECT_NEAR(w_axis.y, 0.0f, 1e-6);
    EXPECT_NEAR(w_axis.z, 0.0f, 1e-6);
    // This point lies along the view direction, so almost nothing of it is left to project, even
    // though its depth of 1 doubles the scale.
    const Vertex3 x_axis = Vec4(1, 0, 0, 0).projected(quarter, 0, 0);
    EXPECT_NEAR(x_axis.x, 0.0f, 1e-6);
    EXPECT_EQ(Vec4(1, 0, 0, 0).projected(quarter, 0, 0).y, 0.0f);
}

TEST(Projection, MatchesTheReferenceBitForBitOverManyInputs)
{
    int mismatches = 0;
    BitDigest digest;
    for (int i = 0; i < many_inputs; ++i) {
        Vec4 p(0, 0, 0, 0);
        float a[3];
        many_input(i, p, a);
        const float a1 = a[0], a2 = a[1], a3 = a[2];
        const Vertex3 got = p.projected(a1, a2, a3), want = reference_projection(p, a1, a2, a3);
        // A NaN on either side counts as a mismatch, but zeros of opposite sign do not, since !=
        // treats them as equal.
        const bool differs = got.x != want.x || got.y != want.y || got.z != want.z;
        // The count is raised only after this check, so the first three mismatches are reported
        // one by one and the rest appear only in the total.
        if (differs && mismatches < 3) ADD_FAILURE() << "input " << i << " projects elsewhere";
        mismatches += differs;
        digest.add(got.x), digest.add(got.y), digest.add(got.z);
    }
    EXPECT_EQ(mismatches, 0);
    // The reference above is built by the same compiler with the same flags;
    // the digest is not.
    EXPECT_EQ(digest.value(), many_inputs_digest);
}

// Coordinates that nearly cancel are made of rounding residue alone, so they
// show whether each product was rounded before the sum as the formula says.
TEST(Projection, CancellingCoordinatesKeepTheRoundingOfEachProduct)
{
    for (const PinnedProjection& c : cancelling_projections) {
        SCOPED_TRACE(c.what);
        const Vec4 p(c.point[0], c.point[1], c.point[2], c.point[3]);
        const Vertex3 v = p.projected(c.angles[0], c.angles[1], c.angles[2]);
        const float got[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k) {
            // The bits are compared as an integer, so even the sign of a zero must agree, and a
            // failure can print both patterns.
            std::uint32_t bits;
            std::memcpy(&bits, &got[k], sizeof bits);
            EXPECT_TRUE(bits == c.vertex[k]) << "coordinate " << k << " is " << std::hexfloat << got[k] << std::hex
                                             << " (bits " << bits << "), the reference's bits are " << c.vertex[k];
        }
    }
}

TEST(Projection, FrameIsOrthonormalSoLengthsScaleByTwoToTheDepth)
{
    // |projection| = 2^d * sqrt(|p|^2 - d^2) for a unit view direction.
    const float a1 = 0.8f, a2 = 0.4f, a3 = -2.0f;
    const Vec4 p(0.5f, 1.5f, -0.25f, 1.0f);
    const double s1 = std::sin(a1), c1 = std::cos(a1), s2 = std::sin(a2), c2 = std::cos(a2);
    const double s3 = std::sin(a3), c3 = std::cos(a3);
    // Depth is the dot product of p with the view direction (s1, c1 s2, c1 c2 s3, c1 c2 c3), whose
    // squares add up to 1. Here d is about 0.644.
    const double d = s1 * p.x + c1 * s2 * p.y + c1 * c2 * s3 * p.z + c1 * c2 * c3 * p.w;
    const double norm2 = double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z + double(p.w) * p.w;
    const Vertex3 v = p.projected(a1, a2, a3);
    const double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    // Taking d^2 from |p|^2 = 3.5625 leaves the squared length across the view direction. The
    // expected length is about 1.563 * 1.774 = 2.77, and the tolerance allows for the float
    // rounding in the projection and the sines.
    EXPECT_NEAR(length, std::pow(2.0, d) * std::sqrt(norm2 - d * d), 1e-5);
}
