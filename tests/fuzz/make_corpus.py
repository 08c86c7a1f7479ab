#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the fuzz seed corpus: a few valid pictures and each kind of broken one."""
import os
import sys

from testkit import bitmaps


SEEDS = {
    "valid_24bit_4x2.bmp": bitmaps.bmp(4, 2),
    "valid_24bit_5x3_pad1.bmp": bitmaps.bmp(5, 3),
    "valid_24bit_6x2_pad2.bmp": bitmaps.bmp(6, 2),
    "valid_24bit_7x1_pad3.bmp": bitmaps.bmp(7, 1),
    "valid_32bit_3x3.bmp": bitmaps.bmp(3, 3, bits=32),
    "valid_bitfield_280.bmp": bitmaps.bmp(4, 1, bit_field=280),
    "valid_offbits_138.bmp": bitmaps.bmp(4, 2, off_bits=138),
    "zero_width.bmp": bitmaps.bmp(0, 5),
    "zero_height.bmp": bitmaps.bmp(5, 0),
    "truncated_pixels.bmp": bitmaps.truncated(8, 8, 100),
    "truncated_header.bmp": bitmaps.bmp(4, 4)[:27],
    "unsupported_8bit.bmp": bitmaps.unsupported_bits(8),
    "unsupported_16bit.bmp": bitmaps.unsupported_bits(16),
    "unsupported_1bit.bmp": bitmaps.unsupported_bits(1),
    "overflow_size.bmp": bitmaps.overflowing(),
    "negative_height.bmp": bitmaps.bmp(4, -2 & 0xFFFFFFFF, pixels_written=0),
    "empty.bmp": b"",
}

if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
