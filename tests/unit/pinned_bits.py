#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes tests/unit/pinned_bits.h, the exact results that the C++ tests hold
the program to, from the Python reference of the mathematics
(tests/testkit/math4d.py) rather than from the C++ compiler, so that a build whose
compiler rounds differently fails the tests instead of agreeing with itself.

    pinned_bits.py            fails unless pinned_bits.h is what it would write
    pinned_bits.py --update   writes pinned_bits.h
"""

import os
import struct
import sys

from testkit import math4d as m

HERE = os.path.dirname(os.path.abspath(__file__))

f32 = m.f32
HEADER = os.path.join(HERE, "pinned_bits.h")


def bits(value):
    """The bit pattern of a float32 value."""
    return struct.unpack("<I", struct.pack("<f", value))[0]


def digest(values):
    """FNV-1a, 64 bits, over the little-endian bytes of each value's float32 bit pattern (bit_digest.h)."""
    h = 0xCBF29CE484222325
    for v in values:
        word = bits(v)
        for shift in (0, 8, 16, 24):
            h = ((h ^ ((word >> shift) & 0xFF)) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def many_inputs():
    """The inputs of Projection.MatchesTheReferenceBitForBitOverManyInputs, each float operation rounded."""
    def line(k, slope, offset):
        return f32(f32(k * f32(slope)) + f32(offset))

    for i in range(20000):
        angles = (line(i % 37, 0.173, -3.1), line(i % 41, -0.151, 2.9), line(i % 43, 0.31, -6.0))
        point = (line(i % 7, 0.61, -2), line(i % 11, -0.37, 1.9), line(i % 13, 0.3, -1.8), line(i % 17, 0.23, -2))
        yield point, angles


def dense_cloud_view():
    """The dense cloud's view angles after holding q for 62 frames, w for 26 and e for 51."""
    return (m.turned(0.0, 62), m.turned(0.0, 26), m.turned(0.0, 51))


# Points whose screen coordinate nearly cancels, so that it is made of rounding
# residue alone: rounding the products before the sum (what the program does)
# and fusing them into multiply-adds give different floats there.
def cancelling_cases():
    dense = m.hypersphere_points(12)
    yield ("dense cloud point 1399, q 62, w 26, e 51 frames: X cancels", dense[1399], dense_cloud_view())
    point = (1.5, float.fromhex("-0x1.d1b424p-4"), f32(1.338), f32(1.001))
    yield ("a point just off the plane of e1, e3 and u: Y cancels", point, (f32(0.33), f32(-0.2), f32(-0.3)))


def c_float(value):
    """A C++ float literal that gives exactly value: decimal for whole numbers and halves, hex otherwise."""
    if (2 * value).is_integer():
        return "%.1ff" % value
    mantissa, exponent = float.hex(value).split("p")
    return "%sp%sf" % (mantissa.rstrip("0"), exponent)


def header():
    lines = [
        "// SPDX-License-Identifier: MIT",
        "// Written by tests/unit/pinned_bits.py from the Python reference of the",
        "// mathematics (tests/testkit/math4d.py); the test pinned_bits_reference checks",
        "// that it still is. Exact results that no C++ compiler had a say in.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "// A point, the three view angles and the bit patterns of the vertex it projects to.",
        "struct PinnedProjection {",
        "    const char* what;",
        "    float point[4], angles[3];",
        "    std::uint32_t vertex[3];",
        "};",
        "",
        "inline const PinnedProjection cancelling_projections[] = {",
    ]
    for what, point, angles in cancelling_cases():
        vertex = m.project(point, *angles)
        lines.append('    {"%s",' % what)
        lines.append("     {%s}," % ", ".join(c_float(v) for v in point))
        lines.append("     {%s}," % ", ".join(c_float(v) for v in angles))
        lines.append("     {%s}}," % ", ".join("0x%08xu" % bits(v) for v in vertex))
    lines.append("};")

    view = dense_cloud_view()
    lines += ["", "// The view angles after holding q for 62 frames, w for 26 and e for 51.",
              "inline constexpr float turned_view[3] = {%s};" % ", ".join(c_float(a) for a in view)]
    many = [c for point, angles in many_inputs() for c in m.project(point, *angles)]
    digests = [
        ("The vertices of Projection.MatchesTheReferenceBitForBitOverManyInputs, x, y, z each.",
         "many_inputs_digest", many),
        ("The points of the sparse cloud (resolution 3), x, y, z, w each.",
         "sparse_cloud_digest", [c for p in m.hypersphere_points(3) for c in p]),
        ("The points of the dense cloud (resolution 12), x, y, z, w each.",
         "dense_cloud_digest", [c for p in m.hypersphere_points(12) for c in p]),
        ("The dense cloud's vertices at turned_view, x, y, z each.",
         "turned_dense_cloud_digest", [c for p in m.hypersphere_points(12) for c in m.project(p, *view)]),
        ("The alphas of the sparse cloud's trail samples (trail step 10, history 1001).",
         "sparse_trail_digest", [alpha for k, alpha in m.trail_samples(10, 1001)]),
    ]
    for comment, name, values in digests:
        lines += ["", "// %s" % comment, "inline constexpr std::uint64_t %s = 0x%016xu;" % (name, digest(values))]
    return "\n".join(lines) + "\n"


def main():
    text = header()
    if sys.argv[1:] == ["--update"]:
        with open(HEADER, "w") as f:
            f.write(text)
        return 0
    with open(HEADER) as f:
        if f.read() == text:
            print("pinned_bits.h is what the Python reference gives")
            return 0
    print("pinned_bits.h differs from what the Python reference gives; see pinned_bits.py")
    return 1


if __name__ == "__main__":
    sys.exit(main())
