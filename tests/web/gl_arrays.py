# SPDX-License-Identifier: MIT
"""What the browser build must hand to the GL: the reference call lists turned into vertex arrays.

GL 1.x keeps a current colour and texture coordinate; each glVertex takes a
copy of them. The fixed-function pipeline clamps the colour to [0, 1] before
fog and blending, so the arrays carry it clamped. A captured array is compared
word for word: every float must have the reference's bits.
"""

import base64
import struct

import math4d as m

WHITE = (1.0, 1.0, 1.0, 1.0)
FRAME_MARK = 0xFFFFFFFF


def _clamped(c):
    return 0.0 if c < 0 else (1.0 if c > 1 else c)


def draws(calls, colour=WHITE, texcoord=(0.0, 0.0)):
    """[(mode, [vertex])] of the glBegin/glEnd brackets in calls; a vertex is 9 float32 bit patterns."""
    result = []
    colour = tuple(_clamped(c) for c in colour)
    current = None
    for item in calls:
        if not isinstance(item, tuple):
            continue  # the look-at item of a camera view
        name, args = item
        if name == "glColor4f":
            colour = tuple(_clamped(c) for c in args)
        elif name == "glTexCoord2f":
            texcoord = args
        elif name == "glBegin":
            current = (args[0], [])
        elif name in ("glVertex3f", "glVertex2f"):
            position = tuple(args) + (0.0,) * (3 - len(args))
            current[1].append(bits(position + colour + tuple(texcoord)))
        elif name == "glEnd":
            if current[1]:
                result.append(current)
            current = None
    return result


def bits(values):
    """The float32 bit patterns of values."""
    return tuple(struct.unpack("<I", struct.pack("<f", v))[0] for v in values)


def float_of(word):
    return struct.unpack("<f", struct.pack("<I", word))[0]


def parse_capture(encoded):
    """Frames of [(mode, [vertex])] from the test build's capture, given as base64 of its 32-bit words."""
    data = base64.b64decode(encoded)
    words = struct.unpack("<%dI" % (len(data) // 4), data)
    frames = []
    i = 0
    while i < len(words):
        if words[i] == FRAME_MARK:
            frames.append([])
            i += 1
            continue
        mode, count = words[i], words[i + 1]
        start = i + 2
        vertices = [tuple(words[start + 9 * k:start + 9 * k + 9]) for k in range(count)]
        frames[-1].append((mode, vertices))
        i = start + 9 * count
    return frames


COMPONENTS = "x y z r g b a s t".split()


def differences(got, want, limit=50):
    """Readable differences between two draw lists, first `limit` of them; empty when they agree bit for bit."""
    found = []
    if len(got) != len(want):
        found.append("%d draws, expected %d" % (len(got), len(want)))
    for n, ((mode, vertices), (want_mode, want_vertices)) in enumerate(zip(got, want)):
        if mode != want_mode or len(vertices) != len(want_vertices):
            found.append("draw %d: mode %d with %d vertices, expected mode %d with %d"
                         % (n, mode, len(vertices), want_mode, len(want_vertices)))
            continue
        for k, (v, w) in enumerate(zip(vertices, want_vertices)):
            for c, (a, b) in enumerate(zip(v, w)):
                if a != b:
                    found.append("draw %d vertex %d %s: %r (0x%08x), expected %r (0x%08x)"
                                 % (n, k, COMPONENTS[c], float_of(a), a, float_of(b), b))
        if len(found) >= limit:
            break
    return found[:limit]


def scene_start_texcoord():
    """The texture coordinate current when a scene starts: the info screen's last one."""
    return (1.0, 0.0)


def hypersphere_first_frame(scene):
    """The calls of a cloud's first frame, its whole history at the start angles."""
    import expected_gl as g
    resolution, trail_step, history_length = m.SCENE_CLOUDS[scene]
    draw = g.hypersphere_draw(m.hypersphere_points(resolution), trail_step, history_length,
                              lambda k: (0.0, 0.0, 0.0))
    return g.scene_frame(draw)
