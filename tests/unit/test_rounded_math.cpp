// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "geometry/rounded_math.h"

// Called through pointers, so that the compiler evaluates neither at compile time.
static double (*volatile library_sin)(double) = std::sin;
static double (*volatile library_cos)(double) = std::cos;
static double (*volatile library_pow)(double, double) = std::pow;

static void expect_same_bits(float got, float want)
{
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << std::hexfloat << got << " instead of " << want;
}

static float from_bits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The angles where a slip would show: zeros and the smallest reduced floats,
// float subnormals, every quadrant either side of zero, the end of the
// reduction's reach and past it, infinities and NaNs, and angles whose sine or
// cosine lies next to a float midpoint, where the library is asked.
TEST(RoundedMath, SineAndCosineAreTheLibrarysRoundedToFloat)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float angles[] = {0.0f,
                            -0.0f,
                            from_bits(0x00000001),
                            from_bits(0x807fffff),
                            from_bits(0x00800000),
                            from_bits(0x80800000),
                            1e-20f,
                            0.01f,
                            -0.01f,
                            0.785f,
                            0.786f,
                            1.5707964f,
                            -1.5707964f,
                            3.1415927f,
                            -3.1415927f,
                            4.712389f,
                            -4.712389f,
                            6.2831855f,
                            100.0f,
                            -2000.5f,
                            0x1p20f,
                            -0x1p20f,
                            std::nextafter(0x1p20f, inf),
                            1e30f,
                            -3e38f,
                            inf,
                            -inf,
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            from_bits(0x7f800001),
                            0x1.0c4d4ap+0f,
                            0x1.0d67a4p+0f,
                            0x1.41f49cp+0f,
                            0x1.544ce4p+0f,
                            0x1.b6781cp+0f,
                            0x1.3e42p+1f};
    for (const float a : angles) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << a);
        const rounded_math::Float2 got = rounded_math::sine_cosine(a);
        expect_same_bits(got[0], float(library_sin(double(a))));
        expect_same_bits(got[1], float(library_cos(double(a))));
    }
}

// The last six angles above do lie next to a midpoint, so the library decides them.
TEST(RoundedMath, ValuesNextToFloatMidpointsAreSeen)
{
    for (const float a : {0x1.0d67a4p+0f, 0x1.41f49cp+0f, 0x1.3e42p+1f})
        EXPECT_TRUE(rounded_math::near_float_midpoint(rounded_math::unrounded_sine_cosine(a)[0])) << a;
    for (const float a : {0x1.0c4d4ap+0f, 0x1.544ce4p+0f, 0x1.b6781cp+0f})
        EXPECT_TRUE(rounded_math::near_float_midpoint(rounded_math::unrounded_sine_cosine(a)[1])) << a;
    EXPECT_FALSE(rounded_math::near_float_midpoint(1.0));
    EXPECT_FALSE(rounded_math::near_float_midpoint(0x1.8p0));
    EXPECT_TRUE(rounded_math::near_float_midpoint(1.0 + 0x1p-24));
    EXPECT_TRUE(rounded_math::near_float_midpoint(1.0 + 0x1p-24 - 64 * 0x1p-52));
    EXPECT_FALSE(rounded_math::near_float_midpoint(1.0 + 0x1p-24 - 65 * 0x1p-52));
    EXPECT_TRUE(rounded_math::near_float_midpoint(-(1.0 + 0x1p-24 + 63 * 0x1p-52)));
    EXPECT_FALSE(rounded_math::near_float_midpoint(1.0 + 0x1p-24 + 64 * 0x1p-52));
}

// All three angles at once give what each gives alone, also when one of them
// takes the library's way.
TEST(RoundedMath, ThreeAnglesAtOnceAreEachAngleAlone)
{
    const float triples[][3] = {{0.3f, -1.7f, 2.9f},
                                {0.0f, 0.0f, 0.0f},
                                {0x1.0d67a4p+0f, 0.5f, 0x1.544ce4p+0f},
                                {1e30f, 0.25f, -0.0f},
                                {std::numeric_limits<float>::quiet_NaN(), 3.0f, -3.0f}};
    for (const auto& t : triples) {
        rounded_math::Float2 sc[3];
        rounded_math::sines_cosines(t[0], t[1], t[2], sc[0], sc[1], sc[2]);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << std::hexfloat << t[i]);
            const rounded_math::Float2 alone = rounded_math::sine_cosine(t[i]);
            expect_same_bits(sc[i][0], alone[0]);
            expect_same_bits(sc[i][1], alone[1]);
        }
    }
}

// Depths where our value alone rounds to the wrong float (pow decides them),
// the ends of the evaluated range and past them, float subnormal and
// overflowing powers, infinities and NaN.
TEST(RoundedMath, PowerOfTwoIsPowsRoundedToFloat)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double depths[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.5,
                             -0.5,
                             2.0,
                             -2.0,
                             1e-300,
                             0x1.2c9b4d181751p-13,
                             0x1.2c9b4d1817511p-13,
                             0x1.2c9b4d1817512p-13,
                             120.0,
                             -120.0,
                             120.5,
                             -126.0,
                             -140.3,
                             -150.0,
                             127.9,
                             128.0,
                             1e10,
                             -1e10,
                             inf,
                             -inf,
                             std::numeric_limits<double>::quiet_NaN()};
    for (const double d : depths) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << d);
        expect_same_bits(rounded_math::power_of_two(d), float(library_pow(2.0, d)));
    }
    const double d = 0x1.2c9b4d181751p-13;
    EXPECT_NE(float(rounded_math::power_of_two_unrounded(d)), float(library_pow(2.0, d)));
}
