# SPDX-License-Identifier: MIT
"""The reference geometry itself against the program's documented numbers, so that the traces are judged by a sound ruler."""

import math
import unittest

from testkit import math4d as m, suite


f32 = m.f32


class ReferenceTest(unittest.TestCase):

    def test_projection_examples(self):
        cases = [((1, 1, 1, 1), (0, 0, 0), (2, 2, 2)),
                 ((-1, -1, -1, -1), (0, 0, 0), (-0.5, -0.5, -0.5)),
                 ((1, -1, 1, -1), (0, 0, 0), (0.5, -0.5, 0.5)),
                 ((1, 0, 0, 0), (0, 0, 0), (1, 0, 0)),
                 ((0, 0, 0, 0), (0, 0, 0), (0, 0, 0))]
        for p, angles, want in cases:
            self.assertEqual(m.project(p, *angles), want)
        # With angle1 a quarter turn the x axis becomes the view direction.
        quarter = f32(math.pi / 2)
        x, y, z = m.project((0, 0, 0, 1), quarter, 0, 0)
        self.assertAlmostEqual(x, -1, places=6)
        self.assertEqual((y, z), (0, 0))
        x, y, z = m.project((1, 0, 0, 0), quarter, 0, 0)
        self.assertAlmostEqual(x, 0, places=6)

    def test_hypercube_lists_and_colours(self):
        self.assertEqual(m.HYPERCUBE_VERTICES[5], (1, -1, 1, -1))
        self.assertEqual(m.HYPERCUBE_EDGES[:8], [(0, 1), (0, 2), (0, 4), (0, 8), (1, 3), (1, 5), (1, 9), (2, 3)])
        self.assertEqual(len(m.HYPERCUBE_EDGES), 32)
        self.assertEqual(m.HYPERCUBE_FACES[:3], [(0, 1, 2, 3), (0, 1, 4, 5), (0, 1, 8, 9)])
        self.assertEqual(m.HYPERCUBE_FACES[-1], (12, 13, 14, 15))
        self.assertEqual(len(m.HYPERCUBE_FACES), 24)
        self.assertEqual(m.face_color(0), (0, 2, 0, f32(0.1)))
        self.assertEqual(m.face_color(11), (f32(22 / 23), f32(24 / 23), 0, f32(0.1)))
        self.assertEqual(m.face_color(23), (2, 0, 0, f32(0.1)))
        self.assertEqual(m.turned(0.0, 100), f32(0.99999934))

    def test_clouds(self):
        self.assertEqual(m.grid_steps(3), [f32(v) for v in (-0.083333336, 0.6666667, 1.4166666, 1.4166666, 0.6666667)])
        self.assertEqual(m.grid_axis(3), [f32(v) for v in (-2.0, -1.3333333, 0.08333337, 1.5)])
        axis = m.grid_axis(12)
        self.assertEqual(len(axis), 21)
        self.assertEqual(axis[:3] + axis[-2:], [f32(v) for v in (-2.0, -1.9867424, -1.9393939, 1.8996211, 1.9810605)])
        self.assertEqual(min(axis, key=abs), f32(0.020833284))
        for n, count, first in ((3, 20, (-1.3333333, -1.3333333, 0.08333337, 0.66143805)),
                                (12, 3230, (-1.9867424, 0.020833284, 0.020833284, 0.22800587))):
            points = m.hypersphere_points(n)
            self.assertEqual(len(points), count)
            self.assertEqual(points[0], tuple(f32(v) for v in first))
            self.assertEqual(points[1], points[0][:3] + (-points[0][3],))
        self.assertEqual(m.trail_samples(5, 21), [(5, 0.75), (10, 0.5), (15, 0.25), (20, 0.0)])
        sparse = m.trail_samples(10, 1001)
        self.assertEqual((len(sparse), sparse[0], sparse[-1]), (100, (10, f32(0.99)), (1000, 0.0)))


if __name__ == "__main__":
    suite.main()
