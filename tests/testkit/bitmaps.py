# SPDX-License-Identifier: MIT
"""Small BMP files, good and broken, and working directories holding them: for the fuzz corpus, the
fault matrix and the picture benchmark."""
import os
import shutil
import struct
import tempfile

# GL_MAX_TEXTURE_SIZE of llvmpipe, the GL of every run here (the fault matrix's traced runs check it).
TEXTURE_LIMIT = 16384


def bmp(width, height, bits=24, pixel=lambda x, y: (x * 40 % 256, y * 60 % 256, 128),
        bit_field=None, off_bits=54, pixels_written=None):
    """A BMP with a 14-byte file header and a 40-byte info header.

    pixel(x, y) gives (red, green, blue) with y counted from the top; rows are
    written bottom-up, 24-bit rows padded to 4 bytes. bit_field overrides the
    16-bit biBitCount as written; pixels_written limits the rows written, for
    headers that claim more than the file holds.
    """
    rows = []
    written = height if pixels_written is None else pixels_written
    for file_row in range(written):
        y = height - 1 - file_row
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
            if bits == 32:
                row.append(0x5A)
        if bits == 24:
            row += bytes(width % 4)
        rows.append(bytes(row))
    data = b"".join(rows)
    info = struct.pack("<IIIHHIIiiII", 40, width & 0xFFFFFFFF, height & 0xFFFFFFFF, 1,
                       bits if bit_field is None else bit_field, 0, len(data), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, off_bits)
    return head + info + data


def truncated(width=8, height=8, keep=100):
    """A 24-bit picture cut off inside its pixel data."""
    return bmp(width, height)[:keep]


def unsupported_bits(bits=8, width=8, height=8):
    return bmp(width, height, bits=24, bit_field=bits)


def overflowing(width=0x80000000, height=2):
    """A header whose 3 x width x height does not fit in 32 bits."""
    return bmp(width, height, pixels_written=0)


def header_only(width, height, bits=24):
    """The 54 bytes of the headers of a picture of this size, and no pixels."""
    return bmp(width, height, bits=bits, pixels_written=0)


def unreadable(data):
    """A picture file that only its owner may write, and nobody read."""
    def make(path):
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, 0o200)
    return make


class PictureDir:
    """A working directory of its own whose img/ holds the given picture files: bytes
    for a file, None for none, or a function that makes the entry at the path given."""

    def __init__(self, info1, info2):
        self.path = tempfile.mkdtemp(prefix="orvane-faults-")
        os.mkdir(os.path.join(self.path, "img"))
        for name, data in (("info1.bmp", info1), ("info2.bmp", info2)):
            path = os.path.join(self.path, "img", name)
            if callable(data):
                data(path)
            elif data is not None:
                with open(path, "wb") as f:
                    f.write(data)

    def __enter__(self):
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)
