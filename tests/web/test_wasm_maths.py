# SPDX-License-Identifier: MIT
"""The program's arithmetic in the browser's C library against the reference, bit for bit."""

import math
import random
import struct
import sys

from testkit import browsers, gl_arrays as a, math4d as m, suite
from testkit.page_suite import PageCase

# What the wasm computes is the same in every engine.
ENGINES = ("chromium",)


class ProjectionMathsTest(PageCase):
    """The program's projection run in the browser against the reference, bit for bit, far beyond the scenes.

    The browser's C library (musl, compiled to WebAssembly) has its own sin, cos,
    exp2 and pow; glibc's, which the reference uses, may round a few results
    differently. A vertex can only come out different where such a result lands
    on the other side of a float rounding boundary. Each difference is listed
    with the part that caused it.
    """

    CASES = 100000

    def cases(self):
        rng = random.Random(14)
        turns = m.angle_sequence(5000)
        cases = []
        for n in range(self.CASES):
            point = tuple(m.f32(rng.uniform(-2.0, 2.0)) for _ in range(4))
            if n % 2:
                angles = tuple(rng.choice((1, -1)) * rng.choice(turns) for _ in range(3))
            else:
                angles = tuple(m.f32(rng.uniform(-7.0, 7.0)) for _ in range(3))
            cases.append(point + angles)
        return cases

    def test_projection_against_the_reference(self):
        cases = self.cases()
        flat = [v for case in cases for v in case]
        data = struct.pack("<%df" % len(flat), *flat)
        got = struct.unpack("<%df" % (3 * len(cases)),
                            browsers.call_on_arrays(self.page, "_orvane_project_many", data, len(cases),
                                                   12 * len(cases)))
        angles = sorted({c for case in cases for c in case[4:]})
        sin_cos = struct.unpack("<%df" % (2 * len(angles)), browsers.call_on_arrays(
            self.page, "_orvane_sin_cos_many", struct.pack("<%df" % len(angles), *angles), len(angles),
            8 * len(angles)))
        browser_sin_cos = {x: sin_cos[2 * i:2 * i + 2] for i, x in enumerate(angles)}
        other_sin_cos = [x for x in angles
                         if browser_sin_cos[x] != (m.f32(math.sin(x)), m.f32(math.cos(x)))]
        found = []
        for n, case in enumerate(cases):
            want = m.project(case[:4], *case[4:])
            if a.bits(got[3 * n:3 * n + 3]) == a.bits(want):
                continue
            causes = ["sin/cos of %r" % x for x in case[4:] if x in other_sin_cos]
            found.append("case %d %r: %r, expected %r (%s)" % (n, case, got[3 * n:3 * n + 3], want,
                                                              ", ".join(causes) or "2^depth"))
        print("projection in the browser: %d cases, %d angles (%d with another float sine or cosine),"
              " %d vertices differ" % (len(cases), len(angles), len(other_sin_cos), len(found)), file=sys.stderr)
        self.assertEqual(found, [], "\n".join(found[:50]))


def takes_pow(depth):
    """True where the program's power of two takes pow instead of exp2: exp2 within 4 ulps of a float midpoint."""
    bits = struct.unpack("<Q", struct.pack("<d", math.exp2(depth)))[0]
    return ((bits & 0x1fffffff) - (0x10000000 - 4)) % (1 << 64) <= 8 or not depth > -126


class PowerOfTwoTest(PageCase):
    """2^depth in the browser: exp2, the fast path, has glibc's bits; pow, the fallback, may not.

    The hardest depths for exp2 are those whose power lies at a midpoint between
    two floats, where the last bits decide the rounding; they are built here as
    log2 of such midpoints, beside plain random depths.
    """

    def depths(self):
        rng = random.Random(41)
        depths = []
        for _ in range(50000):
            f = m.f32(2.0 ** rng.uniform(-4.0, 4.0))
            above = struct.unpack("<f", struct.pack("<I", struct.unpack("<I", struct.pack("<f", f))[0] + 1))[0]
            depths.append(math.log2((f + above) / 2))
        return depths + [rng.uniform(-6.0, 6.0) for _ in range(50000)]

    def test_exp2_as_glibc_and_pow_only_apart_where_the_fallback_takes_it(self):
        depths = self.depths()
        out = struct.unpack("<%df" % (2 * len(depths)), browsers.call_on_arrays(
            self.page, "_orvane_power_many", struct.pack("<%dd" % len(depths), *depths), len(depths),
            8 * len(depths)))
        exp2_apart = [d for i, d in enumerate(depths) if out[2 * i] != m.f32(math.exp2(d))]
        pow_apart = [(d, out[2 * i + 1], m.f32(math.pow(2.0, d))) for i, d in enumerate(depths)
                     if out[2 * i + 1] != m.f32(math.pow(2.0, d))]
        fallbacks = sum(map(takes_pow, depths))
        print("2^depth in the browser: %d depths, %d take pow; exp2 apart from glibc at %d, pow at %d: %s"
              % (len(depths), fallbacks, len(exp2_apart), len(pow_apart),
                 ", ".join("2^%r = %r (glibc %r)" % c for c in pow_apart[:5])), file=sys.stderr)
        self.assertEqual(exp2_apart, [])
        # Where pow rounds otherwise than glibc's, the program takes pow: there, and only there,
        # a vertex of the browser build can differ from the desktop's by one float step.
        self.assertEqual([d for d, _, _ in pow_apart if not takes_pow(d)], [])


if __name__ == "__main__":
    suite.main()
