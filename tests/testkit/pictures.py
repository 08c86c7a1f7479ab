# SPDX-License-Identifier: MIT
"""Pictures: screenshots and bitmaps as RGB images, the info screen as the window should show it, and
how far one picture is from another."""

import math
import os
import subprocess

from testkit import REPO
from testkit.procs import KitError

# The info screen's two pictures, top and bottom, relative to the working directory.
PICTURES = ("img/info1.bmp", "img/info2.bmp")


class Image:
    """An RGB picture: width, height and pixel(x, y) -> (r, g, b), origin at the top left."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        """The (r, g, b) bytes of the pixel in column x, row y (row 0 at the top)."""
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def row_part(self, x, y, count):
        """The r, g, b bytes of count pixels from column x in row y."""
        i = 3 * (y * self.width + x)
        return self.data[i:i + 3 * count]

    def region_mean(self, x0, y0, x1, y1):
        """The mean (r, g, b) over columns x0..x1-1 and rows y0..y1-1."""
        sums = [0, 0, 0]
        for y in range(y0, y1):
            row = self.data[3 * (y * self.width + x0):3 * (y * self.width + x1)]
            for c in range(3):
                sums[c] += sum(row[c::3])
        n = (x1 - x0) * (y1 - y0)
        return tuple(s / n for s in sums)


def parse_ppm(data):
    """Parses a binary PPM (P6, maxval 255) into an Image."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise KitError("unexpected image header %r" % fields)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + 3 * width * height]
    if len(pixels) != 3 * width * height:
        raise KitError("short image data")
    return Image(width, height, pixels)


def parse_png(png, crop=None):
    """Parses PNG bytes (alpha dropped) into an Image; crop (x, y, width, height) cuts a part of it."""
    args = ["convert", "png:-", "-alpha", "off"]
    if crop:
        x, y, width, height = crop
        args += ["-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage"]
    ppm = subprocess.run(args + ["ppm:-"], input=png, stdout=subprocess.PIPE, check=True).stdout
    return parse_ppm(ppm)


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


def expected_screen(width, height, root=REPO):
    """What the window should show: both pictures (read below root) stretched over the top 288 rows of the
    left half."""
    image = bytearray(3 * width * height)
    for n, picture in enumerate(PICTURES):
        w, h, rows = read_bmp(os.path.join(root, picture))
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
