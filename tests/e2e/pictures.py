# SPDX-License-Identifier: MIT
"""The info screen's pictures as the window should show them, and how far a screenshot is from that."""

import math
import os

import harness
import viewer


def read_bmp(path):
    """(width, height, rows): a 24- or 32-bit BMP as top-down RGB rows, decoded independently of the viewer."""
    with open(path, "rb") as f:
        data = f.read()
    width = int.from_bytes(data[18:22], "little")
    height = int.from_bytes(data[22:26], "little")
    size = data[28] // 8
    stride = width * size + (width % 4 if size == 3 else 0)
    rows = []
    for j in range(height):
        row = bytearray()
        start = 54 + j * stride
        for k in range(width):
            b, gr, r = data[start + k * size:start + k * size + 3]
            row += bytes((r, gr, b))
        rows.append(bytes(row))
    rows.reverse()
    return width, height, rows


def expected_screen(width, height):
    """What the window should show: both pictures stretched over the top 288 rows of the left half."""
    image = bytearray(3 * width * height)
    for n, picture in enumerate(viewer.PICTURES):
        w, h, rows = read_bmp(os.path.join(harness.REPO, picture))
        # Linear filtering with GL_REPEAT: each pixel centre between its two nearest texels per axis.
        columns = []
        for x in range(512):
            u = (x + 0.5) / 512 * w - 0.5
            c0 = math.floor(u)
            columns.append((3 * (c0 % w), 3 * ((c0 + 1) % w), u - c0))
        for y in range(144):
            v = (y + 0.5) / 144 * h - 0.5
            r0 = math.floor(v)
            fv = v - r0
            row0, row1 = rows[r0 % h], rows[(r0 + 1) % h]
            out = 3 * (n * 144 + y) * width
            for x, (a, b, fu) in enumerate(columns):
                for c in range(3):
                    top = row0[a + c] * (1 - fu) + row0[b + c] * fu
                    bottom = row1[a + c] * (1 - fu) + row1[b + c] * fu
                    image[out + 3 * x + c] = int(round(top * (1 - fv) + bottom * fv))
    return image


def mean_difference(shot, reference, y0, y1):
    """The mean absolute difference per channel between the screenshot and reference (bytes of a whole
    window, as expected_screen gives) over the left half's rows y0..y1-1."""
    total = 0
    for y in range(y0, y1):
        a = 3 * shot.width * y
        total += sum(abs(p - q) for p, q in zip(shot.data[a:a + 1536], reference[a:a + 1536]))
    return total / ((y1 - y0) * 1536)
