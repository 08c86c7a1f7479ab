# SPDX-License-Identifier: MIT
"""Reference geometry of the viewer, rounded exactly as the program rounds (float32 via struct).

Every value that the program hands to GL as a float is reproduced here bit for
bit: sines and cosines come from the same C library (math.sin, math.cos,
math.pow), double arithmetic runs left to right in the order of the formulas,
and each float store is a round to float32.
"""

import math
import struct

_F32 = struct.Struct("<f")


def f32(value):
    """value rounded to the nearest 32-bit float, returned as a Python float."""
    return _F32.unpack(_F32.pack(value))[0]


def map_linear(a, b, c, d, e):
    """Maps e from [a, b] onto [c, d] in double: c + ((c - d) / (a - b)) * (e - a), unrounded."""
    return c + ((c - d) / (a - b)) * (e - a)


def project(p, angle1, angle2, angle3):
    """The (X, Y, Z) float32 vertex that the projection emits for the point p = (x, y, z, w)."""
    s1, c1 = f32(math.sin(angle1)), f32(math.cos(angle1))
    s2, c2 = f32(math.sin(angle2)), f32(math.cos(angle2))
    s3, c3 = f32(math.sin(angle3)), f32(math.cos(angle3))
    x, y, z, w = p
    depth = s1 * x + c1 * s2 * y + c1 * c2 * s3 * z + c1 * c2 * c3 * w
    scale = f32(math.pow(2.0, depth))
    e1 = c1 * x - s1 * s2 * y - s1 * c2 * s3 * z - s1 * c2 * c3 * w
    e2 = c2 * y - s2 * s3 * z - s2 * c3 * w
    e3 = c3 * z - s3 * w
    return (f32(scale * e1), f32(scale * e2), f32(scale * e3))


def color_from_position(p, alpha):
    """The (r, g, b, a) float32 colour set for the point p with the given alpha."""
    return (f32(1 - p[0]), f32(1 - p[1]), f32(1 - p[2]), f32(alpha))


def turned(angle, steps, delta=0.01):
    """The float32 angle after adding delta (a double) steps times, storing each sum as float32."""
    for _ in range(steps):
        angle = f32(angle + delta)
    return angle


def angle_sequence(count, delta=0.01):
    """[a0, a1, ...]: a0 = 0 and a(k+1) = float32(a(k) + delta), count entries."""
    angles = [0.0]
    while len(angles) < count:
        angles.append(f32(angles[-1] + delta))
    return angles


# The hypercube.

def corner(n):
    """The corner with number n: bit i of n gives coordinate i, -1 for clear and +1 for set."""
    return tuple(f32(map_linear(0.0, 1.0, -1.0, 1.0, float((n >> bit) & 1))) for bit in range(4))


def is_edge(p, q):
    """True when p and q differ in exactly one coordinate."""
    return sum(1 for a, b in zip(p, q) if not a == b) == 1


def is_face(p, q, r, s):
    """True when exactly two coordinates are common to all four points."""
    return sum(1 for k in range(4) if p[k] == q[k] and p[k] == r[k] and p[k] == s[k]) == 2


HYPERCUBE_VERTICES = [corner(n) for n in range(16)]

HYPERCUBE_EDGES = [(a, b) for a in range(15) for b in range(a + 1, 16)
                   if is_edge(HYPERCUBE_VERTICES[a], HYPERCUBE_VERTICES[b])]

HYPERCUBE_FACES = [(a, b, c, d)
                   for a in range(16) for b in range(a + 1, 16) for c in range(b + 1, 16) for d in range(c + 1, 16)
                   if is_face(HYPERCUBE_VERTICES[a], HYPERCUBE_VERTICES[b],
                              HYPERCUBE_VERTICES[c], HYPERCUBE_VERTICES[d])]


def face_color(j, n=24):
    """The (r, g, b, a) float32 colour of face j of n: red rising from 0 to 2, green falling from 2 to 0."""
    red = f32(map_linear(0.0, float(n - 1), 0.0, 2.0, float(j)))
    green = f32(map_linear(0.0, float(n - 1), 2.0, 0.0, float(j)))
    return (red, green, 0.0, f32(0.1))


# The hypersphere point cloud.

def grid_steps(n):
    """The 2n-1 filled entries of the grid's step table for resolution n."""
    steps = [f32(map_linear(0.0, f32(n - 1), f32(-2.25 / n), f32(2.25 / n), f32(i)) + 2.0 / n)
             for i in range(n)]
    for k in range(n, 2 * n - 1):
        steps.append(steps[2 * n - 1 - k])
    return steps


def grid_axis(n):
    """The values one axis of the grid walks: -2.0, then float32 sums of step[1], step[2], ... while <= 2."""
    steps = grid_steps(n)
    values = [-2.0]
    k = 1
    while True:
        value = f32(values[-1] + steps[k])
        if not value <= 2.0:
            return values
        values.append(value)
        k += 1


def hypersphere_points(n):
    """The cloud in generation order: for each grid node inside the ball, (x, y, z, w) then (x, y, z, -w)."""
    axis = grid_axis(n)
    points = []
    for x in axis:
        rx = f32(4.0 - x * x)
        for y in axis:
            ry = f32(rx - y * y)
            for z in axis:
                r = ry - z * z
                if r >= 0:
                    w = f32(math.sqrt(r))
                    points.append((x, y, z, w))
                    points.append((x, y, z, -w))
    return points


def trail_samples(trail_step, history_length):
    """[(k, alpha)]: the history entries a trail joins and the float32 alpha of each, 1 - k/(L-1)."""
    return [(k, f32(1 - k / (history_length - 1))) for k in range(trail_step, history_length, trail_step)]


# The three scenes: (resolution, trail_step, history_length) of the two clouds.
SCENE_CLOUDS = {2: (12, 5, 21), 3: (3, 10, 1001)}
