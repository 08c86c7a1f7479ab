// SPDX-License-Identifier: MIT
#pragma once

// float(sin(double(a))), float(cos(double(a))) and float(pow(2.0, d)) of the
// C library, bit for bit, mostly without calling it. Each value is evaluated
// in double to about 50 bits; it can only round to another float than the
// library's when it lies within a few double ulps of a midpoint between two
// floats, and there the library itself is called. Nothing is kept between calls.
//
// The rounding test works for any C library whose sin, cos and pow are
// faithful (less than one double ulp from the true value). Ours are within 5
// ulps of it: the reduction within 2, the fits' error a fifth of one, their
// evaluation within 2.5 (tests/proofs/identity_check finds at most 3 ulps between
// ours and this machine's library over every float angle). So the two lie
// within 6 ulps of each other; we call the library whenever our value lies
// within kMidpointWindow = 64 ulps of a float midpoint, and elsewhere no
// midpoint lies between the two, so they round to the same float. (Where
// the ulp changes, at a power of two, that power is itself a float.)

#include <cmath>
#include <cstdint>
#include <cstring>

// Inlined into every caller, so that the lane code of each CPU path
// (arithmetic/projection_lanes.cpp) is compiled for that path's registers.
#define ROUNDED_MATH_INLINE inline __attribute__((always_inline))

namespace rounded_math {

// The library calls, kept out of line so that the compiler neither merges a
// sin and a cos into one sincos nor hoists them out of their rare branch.
float library_sine(double x);
float library_cosine(double x);
float library_power_of_two(double d);

// 1.5 * 2^52: adding it rounds a double below 2^51 to an integer, which the
// low bits of the sum then hold.
constexpr double kShifter = 0x1.8p52;
constexpr std::uint64_t kMidpointWindow = 64;

inline std::uint64_t bits_of(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// True when v lies within kMidpointWindow ulps of a midpoint between two
// floats: there the 29 bits that float drops read 1000...0.
inline bool near_float_midpoint(double v)
{
    return (bits_of(v) & 0x1fffffff) - (0x10000000 - kMidpointWindow) < 2 * kMidpointWindow;
}

// Two to sixteen doubles worked on as one, lane by lane: each lane is the same
// IEEE operation as its scalar form (GCC's and clang's generic vectors, in the
// widest registers the code is compiled for: SSE2, AVX2 or AVX-512 on x86-64,
// NEON on ARM64, or scalar instructions elsewhere).
typedef double Double2 __attribute__((vector_size(16)));
typedef float Float2 __attribute__((vector_size(8)));
typedef std::uint64_t Bits2 __attribute__((vector_size(16)));
typedef std::uint32_t Words2 __attribute__((vector_size(8)));
typedef double Double4 __attribute__((vector_size(32)));
typedef float Float4 __attribute__((vector_size(16)));
typedef std::uint64_t Bits4 __attribute__((vector_size(32)));
typedef std::uint32_t Words4 __attribute__((vector_size(16)));
typedef double Double8 __attribute__((vector_size(64)));
typedef float Float8 __attribute__((vector_size(32)));
typedef std::uint64_t Bits8 __attribute__((vector_size(64)));
typedef std::uint32_t Words8 __attribute__((vector_size(32)));
typedef double Double16 __attribute__((vector_size(128)));
typedef float Float16 __attribute__((vector_size(64)));
typedef std::uint64_t Bits16 __attribute__((vector_size(128)));
typedef std::uint32_t Words16 __attribute__((vector_size(64)));

// The float, 64-bit and 32-bit word vectors that go with a double vector.
template <class D>
struct LanesOf;
template <>
struct LanesOf<Double2> {
    typedef Float2 Float;
    typedef Bits2 Bits;
    typedef Words2 Words;
};
template <>
struct LanesOf<Double4> {
    typedef Float4 Float;
    typedef Bits4 Bits;
    typedef Words4 Words;
};
template <>
struct LanesOf<Double8> {
    typedef Float8 Float;
    typedef Bits8 Bits;
    typedef Words8 Words;
};
template <>
struct LanesOf<Double16> {
    typedef Float16 Float;
    typedef Bits16 Bits;
    typedef Words16 Words;
};
template <class D>
using BitsOf = typename LanesOf<D>::Bits;
template <class D>
using FloatOf = typename LanesOf<D>::Float;
template <class D>
using WordsOf = typename LanesOf<D>::Words;

// near_float_midpoint of every lane at once, by sums and shifts, which
// every path has for every lane (SSE2 lacks 64-bit comparisons, AVX2 those
// of vectors wider than its registers): with x the dropped bits less the window's start,
// x >= 0 and x - 2 kMidpointWindow < 0 exactly in the window, so the top bit
// of ~x & (x - 2 kMidpointWindow) is set exactly there. Non-zero lanes where
// a lane is near.
template <class D>
ROUNDED_MATH_INLINE BitsOf<D> near_float_midpoints(D v)
{
    typedef BitsOf<D> Bits;
    const Bits x = ((Bits)v & 0x1fffffff) - (0x10000000 - kMidpointWindow);
    return (~x & (x - 2 * kMidpointWindow)) >> 63;
}

ROUNDED_MATH_INLINE bool any(Bits2 hits)
{
    return (hits[0] | hits[1]) != 0;
}

// Halves or'ed together down to two lanes.
ROUNDED_MATH_INLINE bool any(Bits4 hits)
{
    return any(Bits2(__builtin_shufflevector(hits, hits, 0, 1) | __builtin_shufflevector(hits, hits, 2, 3)));
}

ROUNDED_MATH_INLINE bool any(Bits8 hits)
{
    return any(
        Bits4(__builtin_shufflevector(hits, hits, 0, 1, 2, 3) | __builtin_shufflevector(hits, hits, 4, 5, 6, 7)));
}

ROUNDED_MATH_INLINE bool any(Bits16 hits)
{
    return any(Bits8(__builtin_shufflevector(hits, hits, 0, 1, 2, 3, 4, 5, 6, 7) |
                     __builtin_shufflevector(hits, hits, 8, 9, 10, 11, 12, 13, 14, 15)));
}

ROUNDED_MATH_INLINE bool any(Words2 hits)
{
    return (hits[0] | hits[1]) != 0;
}

ROUNDED_MATH_INLINE bool any(Words4 hits)
{
    return any((Bits2)hits);
}

ROUNDED_MATH_INLINE bool any(Words8 hits)
{
    return any((Bits4)hits);
}

ROUNDED_MATH_INLINE bool any(Words16 hits)
{
    return any((Bits8)hits);
}

// Angles up to here are reduced exactly enough: the multiple k of pi/2 stays
// below 2^20, so k times the first 33 bits of pi/2 is exact.
constexpr double kReductionLimit = 0x1p20;

// Whether the angle is reduced here: zeros, and float bits from 2^-126 up to
// 2^20. Others are beyond the reduction's reach, infinities, NaNs and float
// subnormals, whose sines round to float subnormals where the midpoints lie
// elsewhere; no other angle's sine or cosine comes near a float subnormal.
// Zeros come out exact: sin(+-0) = +-0 and cos(+-0) = 1.
constexpr std::uint32_t kSmallestNormal = 0x00800000, kReductionLimitBits = 0x49800000;
static_assert(kReductionLimit == 0x1p20, "kReductionLimitBits holds the float bits of kReductionLimit");

inline bool reducible(float angle)
{
    std::uint32_t bits;
    std::memcpy(&bits, &angle, sizeof bits);
    const std::uint32_t magnitude = bits & 0x7fffffff;
    return magnitude - kSmallestNormal <= kReductionLimitBits - kSmallestNormal || magnitude == 0;
}

// reducible of every lane at once, by shifts and sums, which every path
// has for every width where it lacks some comparisons: the lane's magnitude
// m lies below 2^31, so m - kSmallestNormal and kReductionLimitBits - m have
// their top bit set exactly outside the range, and m + 0x7fffffff exactly
// when m is not zero. Non-zero words where a lane is not reducible.
template <class D>
ROUNDED_MATH_INLINE WordsOf<D> irreducible(FloatOf<D> angles)
{
    typedef WordsOf<D> Words;
    const Words magnitude = (Words)angles & 0x7fffffff;
    const Words outside = (magnitude - kSmallestNormal) | (kReductionLimitBits - magnitude);
    return (outside & (magnitude + 0x7fffffff)) >> 31;
}

// a - k pi/2 for the k nearest a 2/pi (|result| <= pi/4 and a little), with
// pi/2 in three parts: k P1 and k P2 are exact, a - k P1 is exact as the two
// lie within a factor 2 of each other. The error is under 2^-52 |result| +
// k 2^-120. Valid for |a| <= kReductionLimit. quadrant receives k mod 4 in
// its low two bits.
template <class D>
ROUNDED_MATH_INLINE D reduced_angles(D a, BitsOf<D>& quadrant)
{
    constexpr double two_over_pi = 0x1.45f306dc9c883p-1;
    constexpr double p1 = 0x1.921fb544p+0, p2 = 0x1.0b4611a6p-34, p3 = 0x1.3198a2e037073p-69;
    const D shifted = a * two_over_pi + kShifter;
    const D k = shifted - kShifter;
    quadrant = (BitsOf<D>)shifted;
    return ((a - k * p1) - k * p2) - k * p3;
}

// sin(y) and cos(y) for |y| <= 0.786: y (1 + t S(t)) and 1 + t C(t) with
// t = y^2, in Estrin's order for a short chain of dependent operations. The
// coefficients are Chebyshev fits of relative error 2^-55.4 and 2^-59.4.
template <class D>
ROUNDED_MATH_INLINE void sine_cosine_kernel(D y, D& sine, D& cosine)
{
    const D t = y * y;
    const D t2 = t * t;
    const D t4 = t2 * t2;
    const D s = ((-0x1.5555555555555p-3 + t * 0x1.1111111110ba8p-7) +
                 t2 * (-0x1.a01a019e812c9p-13 + t * 0x1.71de37934ee9ap-19)) +
                t4 * (-0x1.ae6007a56aa8dp-26 + t * 0x1.5e09e3f1cd7b0p-33);
    const D c = ((-0.5 + t * 0x1.5555555555555p-5) + t2 * (-0x1.6c16c16c16962p-10 + t * 0x1.a01a019f4d709p-16)) +
                t4 * ((-0x1.27e4fa163c142p-22 + t * 0x1.1eeb673a2e0cap-29) + t2 * -0x1.907c6d159beaap-37);
    sine = (1.0 + t * s) * y;
    cosine = 1.0 + t * c;
}

// {sin(a), cos(a)} of each lane before rounding, for reducible angles.
template <class D>
ROUNDED_MATH_INLINE void unrounded_sines_cosines(D a, D& sine, D& cosine)
{
    typedef BitsOf<D> Bits;
    Bits quadrant;
    const D y = reduced_angles(a, quadrant);
    D s, c;
    sine_cosine_kernel(y, s, c);
    // sin(y + k pi/2) and cos(y + k pi/2) by the quadrant k mod 4: swapped
    // when k is odd, the sine negated for k = 2, 3, the cosine for k = 1, 2.
    const Bits odd = -(quadrant & 1);
    const Bits sine_sign = (quadrant & 2) << 62, cosine_sign = ((quadrant + 1) & 2) << 62;
    sine = (D)((((Bits)s & ~odd) | ((Bits)c & odd)) ^ sine_sign);
    cosine = (D)((((Bits)c & ~odd) | ((Bits)s & odd)) ^ cosine_sign);
}

// 2^d for |d| <= kPowerLimit: 2^n (exact) times 2^f, f = d - n in [-1/2, 1/2]
// (exact), 2^f as a degree-11 Chebyshev fit of relative error 2^-55.5, in
// Estrin's order.
constexpr double kPowerLimit = 120;

template <class D>
ROUNDED_MATH_INLINE D unrounded_powers_of_two(D d)
{
    typedef BitsOf<D> Bits;
    const D shifted = d + kShifter;
    const D n = shifted - kShifter;
    const D f = d - n;
    const D f2 = f * f, f4 = f2 * f2, f8 = f4 * f4;
    const D p01 = 1.0 + f * 0x1.62e42fefa39efp-1, p23 = 0x1.ebfbdff82c5aep-3 + f * 0x1.c6b08d704a0c6p-5;
    const D p45 = 0x1.3b2ab6fb9f1a5p-7 + f * 0x1.5d87fe78a3f9cp-10;
    const D p67 = 0x1.430913112c61bp-13 + f * 0x1.ffcbfc6da6ed1p-17;
    const D p89 = 0x1.62bfc2c86d700p-20 + f * 0x1.b524ebd13a55fp-24;
    const D p1011 = 0x1.e6228acd1c6e5p-28 + f * 0x1.e9ec1fcb69a7fp-32;
    const D p = ((p01 + f2 * p23) + f4 * (p45 + f2 * p67)) + f8 * (p89 + f2 * p1011);
    const Bits exponent = ((Bits)shifted - bits_of(kShifter) + 1023) << 52;
    return p * (D)exponent;
}

// float(sin(double(a))) and float(cos(double(a))), and float(pow(2.0, d)),
// for the angles or depths of two to sixteen lanes, each the same bits as the
// library's: two for one projection or a pair (arithmetic/projection.cpp), more
// for the projections in groups (arithmetic/projection_lanes.cpp). The slow
// paths take arrays, not vectors, so that their calls mean the same to code
// compiled for any CPU path.
template <class D>
struct SinesCosinesOf {
    FloatOf<D> sine, cosine;
};

void sines_cosines_slowly(const float* angles, float* sines, float* cosines, int lanes);

template <class D>
ROUNDED_MATH_INLINE SinesCosinesOf<D> sines_cosines_in_lanes(FloatOf<D> a)
{
    if (__builtin_expect(!any(irreducible<D>(a)), 1)) {
        D sine, cosine;
        unrounded_sines_cosines(__builtin_convertvector(a, D), sine, cosine);
        if (__builtin_expect(!any(near_float_midpoints(sine) | near_float_midpoints(cosine)), 1))
            return {__builtin_convertvector(sine, FloatOf<D>), __builtin_convertvector(cosine, FloatOf<D>)};
    }
    SinesCosinesOf<D> result;
    float angles[sizeof a / 4], sines[sizeof a / 4], cosines[sizeof a / 4];
    std::memcpy(angles, &a, sizeof angles);
    sines_cosines_slowly(angles, sines, cosines, sizeof a / 4);
    std::memcpy(&result.sine, sines, sizeof sines);
    std::memcpy(&result.cosine, cosines, sizeof cosines);
    return result;
}

void powers_of_two_slowly(const double* depths, float* powers, int lanes);

template <class D>
ROUNDED_MATH_INLINE FloatOf<D> powers_of_two_in_lanes(D d)
{
    typedef BitsOf<D> Bits;
    // Not within the limit, NaNs included: the magnitude's bits, which grow
    // with it and are greater still for NaNs, above the limit's.
    const Bits outside = (bits_of(kPowerLimit) - ((Bits)d & 0x7fffffffffffffff)) >> 63;
    if (__builtin_expect(!any(outside), 1)) {
        const D power = unrounded_powers_of_two(d);
        if (__builtin_expect(!any(near_float_midpoints(power)), 1))
            return __builtin_convertvector(power, FloatOf<D>);
    }
    double depths[sizeof d / 8];
    float powers[sizeof d / 8];
    std::memcpy(depths, &d, sizeof depths);
    powers_of_two_slowly(depths, powers, sizeof d / 8);
    FloatOf<D> result;
    std::memcpy(&result, powers, sizeof powers);
    return result;
}

} // namespace rounded_math
