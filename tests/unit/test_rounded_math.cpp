// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "arithmetic/rounded_math.h"
#include "hard_inputs.h"

// Called through pointers, so that the compiler evaluates neither at compile time.
static double (*volatile library_sin)(double) = std::sin;
static double (*volatile library_cos)(double) = std::cos;
// The double parameters in each pointer's type pick the double overload of the library function,
// so the expected values are computed in double and rounded to float once, by the cast at the
// comparison.
static double (*volatile library_pow)(double, double) = std::pow;

// Comparing bytes is stricter than == on zeros, since -0 and +0 differ here, and it lets a NaN
// match a NaN with the same bits, which == would refuse.
static void expect_same_bits(float got, float want)
{
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << std::hexfloat << got << " instead of " << want;
}

// Each of hard_angles paired with every other, so that each lane meets every kind of partner.
TEST(RoundedMath, SinesAndCosinesAreTheLibrarysRoundedToFloat)
{
    for (const float a : hard_angles) {
        for (const float b : hard_angles) {
            SCOPED_TRACE(testing::Message() << std::hexfloat << a << " and " << b);
            // Lane 0 holds a and lane 1 holds b. The loops visit both orders and a beside itself,
            // so an angle is tried in either lane.
            const auto got =
                rounded_math::sines_cosines_in_lanes<rounded_math::Double2>(rounded_math::Float2{a, b});
            expect_same_bits(got.sine[0], float(library_sin(double(a))));
            expect_same_bits(got.cosine[0], float(library_cos(double(a))));
            expect_same_bits(got.sine[1], float(library_sin(double(b))));
            expect_same_bits(got.cosine[1], float(library_cos(double(b))));
        }
    }
}

// The last six angles above do lie next to a midpoint, so the library decides them.
TEST(RoundedMath, ValuesNextToFloatMidpointsAreSeen)
{
    // Gives the double before it is rounded to float, because a rounded value no longer shows how
    // close to a midpoint it lay. The angle goes in lane 1 beside a plain 0.5, and lane 1 is what
    // is read back.
    const auto unrounded = [](float a, int which) {
        rounded_math::Double2 sine, cosine;
        rounded_math::unrounded_sines_cosines(rounded_math::Double2{0.5, a}, sine, cosine);
        return which == 0 ? sine[1] : cosine[1];
    };
    for (const float a : {0x1.0d67a4p+0f, 0x1.41f49cp+0f, 0x1.3e42p+1f})
        EXPECT_TRUE(rounded_math::near_float_midpoint(unrounded(a, 0))) << a;
    for (const float a : {0x1.0c4d4ap+0f, 0x1.544ce4p+0f, 0x1.b6781cp+0f})
        EXPECT_TRUE(rounded_math::near_float_midpoint(unrounded(a, 1))) << a;
    struct Case {
        double value;
        bool near;
    };
    // Floats from 1 to 2 are 2^-23 apart, so 1 + 2^-24 lies midway between two of them, and
    // doubles there step by 2^-52. The window is lopsided: 64 steps below the midpoint still
    // counts and 65 does not, while above it 63 counts and 64 does not. The sign plays no part in
    // the negative case.
    const Case cases[] = {{1.0, false},
                          {0x1.8p0, false},
                          {1.0 + 0x1p-24, true},
                          {1.0 + 0x1p-24 - 64 * 0x1p-52, true},
                          {1.0 + 0x1p-24 - 65 * 0x1p-52, false},
                          {-(1.0 + 0x1p-24 + 63 * 0x1p-52), true},
                          {1.0 + 0x1p-24 + 64 * 0x1p-52, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.value);
        EXPECT_EQ(rounded_math::near_float_midpoint(c.value), c.near);
        // Either lane of the two-lane test sees it as well.
        EXPECT_EQ(rounded_math::any(rounded_math::near_float_midpoints(rounded_math::Double2{c.value, 1.0})),
                  c.near);
        // The partners 1.0 and 0.75 are themselves floats, far from a midpoint, so only the lane
        // holding the case's value can make any() true.
        EXPECT_EQ(rounded_math::any(rounded_math::near_float_midpoints(rounded_math::Double2{0.75, c.value})),
                  c.near);
    }
}

// Each of hard_depths paired with every other.
TEST(RoundedMath, PowersOfTwoArePowsRoundedToFloat)
{
    for (const double d : hard_depths) {
        for (const double e : hard_depths) {
            SCOPED_TRACE(testing::Message() << std::hexfloat << d << " and " << e);
            const rounded_math::Float2 got = rounded_math::powers_of_two_in_lanes(rounded_math::Double2{d, e});
            expect_same_bits(got[0], float(library_pow(2.0, d)));
            expect_same_bits(got[1], float(library_pow(2.0, e)));
        }
    }
    // For this depth the unrounded power, cast straight to float, lands on a different float than
    // pow's result, so the fast evaluation alone is not enough to match the library.
    const double d = 0x1.2c9b4d181751p-13;
    EXPECT_NE(float(rounded_math::unrounded_powers_of_two(rounded_math::Double2{d, d})[0]),
              float(library_pow(2.0, d)));
}
