// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

inline float float_from_bits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The angles where a slip would show: zeros and the smallest reduced floats,
// float subnormals, every quadrant either side of zero, the end of the
// reduction's reach and past it, infinities and NaNs, and angles whose sine or
// cosine lies next to a float midpoint, where the library is asked.
inline const float hard_angles[] = {0.0f,
                                    -0.0f,
                                    float_from_bits(0x00000001),
                                    float_from_bits(0x807fffff),
                                    float_from_bits(0x00800000),
                                    float_from_bits(0x80800000),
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
                                    std::nextafter(0x1p20f, kInfinity),
                                    1e30f,
                                    -3e38f,
                                    kInfinity,
                                    -kInfinity,
                                    std::numeric_limits<float>::quiet_NaN(),
                                    -std::numeric_limits<float>::quiet_NaN(),
                                    float_from_bits(0x7f800001),
                                    0x1.0c4d4ap+0f,
                                    0x1.0d67a4p+0f,
                                    0x1.41f49cp+0f,
                                    0x1.544ce4p+0f,
                                    0x1.b6781cp+0f,
                                    0x1.3e42p+1f};

// Depths where our value alone rounds to the wrong float (pow decides them),
// the ends of the evaluated range and past them, float subnormal and
// overflowing powers, infinities and NaN.
inline const double hard_depths[] = {0.0,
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
                                     kInfinity,
                                     -kInfinity,
                                     std::numeric_limits<double>::quiet_NaN()};
