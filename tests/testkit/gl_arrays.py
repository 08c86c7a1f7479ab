# SPDX-License-Identifier: MIT
"""What the browser build must hand to the GL: the reference call lists turned into vertex arrays and state.

GL 1.x keeps a current colour and texture coordinate; each glVertex takes a
copy of them. The fixed-function pipeline clamps the colour to [0, 1] before
fog and blending, so the arrays carry it clamped. Each array comes with the
state it is drawn under: fog, blending and both matrices, which the same call
lists set. A captured array and its state are compared word for word: every
float must have the reference's bits.
"""

import base64
import struct

from testkit import expected_gl as g, math4d as m

WHITE = (1.0, 1.0, 1.0, 1.0)
FRAME_MARK = 0xFFFFFFFF
STATE_WORDS = 40
STATE_FIELDS = (["fog on", "fog start", "fog end", "blend on", "blend source colour", "blend destination colour",
                 "blend source alpha", "blend destination alpha"]
                + ["modelview[%d]" % i for i in range(16)] + ["projection[%d]" % i for i in range(16)])
FLOAT_FIELDS = {1, 2} | set(range(8, 40))
IDENTITY = [1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0]


def multiply(a, b):
    """a times b, column-major, each sum formed in double left to right as the page's GL forms it."""
    return [b[4 * j] * a[i] + b[4 * j + 1] * a[4 + i] + b[4 * j + 2] * a[8 + i] + b[4 * j + 3] * a[12 + i]
            for j in range(4) for i in range(4)]


def translate(a, x, y, z):
    return a[:12] + [a[i] * x + a[4 + i] * y + a[8 + i] * z + a[12 + i] for i in range(4)]


class GLState:
    """The fog, blending and matrices that a list of GL calls leaves, as a draw sees them.

    The matrices stay in double, as the page's GL keeps them once the info
    screen has pushed and popped them; WebGL takes them rounded to float.
    """

    def __init__(self):
        # GL's initial state.
        self.fog = False
        self.fog_start, self.fog_end = 0.0, 1.0
        self.blend = False
        self.blend_factors = (1, 0)  # GL_ONE, GL_ZERO
        self.mode = 0
        self.matrices = [list(IDENTITY), list(IDENTITY)]
        self.stacks = [[], []]

    def copy(self):
        other = GLState()
        other.__dict__.update(self.__dict__, matrices=[list(x) for x in self.matrices],
                              stacks=[[list(x) for x in s] for s in self.stacks])
        return other

    def apply(self, item):
        if isinstance(item, g.LookAt):
            # GLU: the rotation, then the translation by minus the eye.
            current = multiply(self.matrices[self.mode], item.rotation())
            self.matrices[self.mode] = translate(current, *(-c for c in item.eye))
            return
        name, args = item
        if name in ("glEnable", "glDisable") and args[0] in (g.GL_FOG, g.GL_BLEND):
            setattr(self, "fog" if args[0] == g.GL_FOG else "blend", name == "glEnable")
        elif name == "glFogf" and args[0] in (g.GL_FOG_START, g.GL_FOG_END):
            setattr(self, "fog_start" if args[0] == g.GL_FOG_START else "fog_end", args[1])
        elif name == "glBlendFunc":
            self.blend_factors = tuple(args)
        elif name == "glMatrixMode":
            self.mode = args[0] - g.GL_MODELVIEW
        elif name == "glLoadIdentity":
            self.matrices[self.mode] = list(IDENTITY)
        elif name == "glMultMatrixd":
            self.matrices[self.mode] = multiply(self.matrices[self.mode], args[0])
        elif name == "glPushMatrix":
            self.stacks[self.mode].append(list(self.matrices[self.mode]))
        elif name == "glPopMatrix":
            self.matrices[self.mode] = self.stacks[self.mode].pop()

    def words(self):
        """The STATE_WORDS words of the capture: fog, blending (colour and alpha alike), both matrices in float."""
        return (int(self.fog),) + bits((self.fog_start, self.fog_end)) + (int(self.blend),) \
            + 2 * self.blend_factors + bits(self.matrices[0] + self.matrices[1])


def after_start_up():
    """The state that the start-up's calls leave for the info screen and the scenes."""
    state = GLState()
    for item in (g.GL_STATE + [("glMultMatrixd", (g.perspective(65, m.f32(512 / 576), 0.1, 100),))]
                 + g.GL_STATE_AFTER_PERSPECTIVE):
        state.apply(item)
    return state


def _clamped(c):
    return 0.0 if c < 0 else (1.0 if c > 1 else c)


def draws(calls, colour=WHITE, texcoord=(0.0, 0.0), state=None):
    """[(mode, [vertex], state words)] of the glBegin/glEnd brackets in calls; a vertex is 9 float32 bit patterns.

    state is the GLState before the calls, by default the one the start-up leaves.
    """
    result = []
    colour = tuple(_clamped(c) for c in colour)
    state = (state or after_start_up()).copy()
    current = None
    for item in calls:
        state.apply(item)
        if not isinstance(item, tuple):
            continue  # the look-at item of a camera view
        name, args = item
        if name == "glColor4f":
            colour = tuple(_clamped(c) for c in args)
        elif name == "glTexCoord2f":
            texcoord = args
        elif name == "glBegin":
            current = (args[0], [], state.words())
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
    """Frames of [(mode, [vertex], state words)] from the test build's capture, given as base64 of its 32-bit words."""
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
        state = tuple(words[i + 2:i + 2 + STATE_WORDS])
        start = i + 2 + STATE_WORDS
        vertices = [tuple(words[start + 9 * k:start + 9 * k + 9]) for k in range(count)]
        frames[-1].append((mode, vertices, state))
        i = start + 9 * count
    return frames


COMPONENTS = "x y z r g b a s t".split()


def differences(got, want, limit=50):
    """Readable differences between two draw lists, first `limit` of them; empty when they agree bit for bit."""
    found = []
    if len(got) != len(want):
        found.append("%d draws, expected %d" % (len(got), len(want)))
    for n, ((mode, vertices, state), (want_mode, want_vertices, want_state)) in enumerate(zip(got, want)):
        if mode != want_mode or len(vertices) != len(want_vertices):
            found.append("draw %d: mode %d with %d vertices, expected mode %d with %d"
                         % (n, mode, len(vertices), want_mode, len(want_vertices)))
            continue
        for c, (a, b) in enumerate(zip(state, want_state)):
            if a != b:
                found.append("draw %d %s: %s, expected %s" % ((n, STATE_FIELDS[c]) + (
                    ("%r (0x%08x)" % (float_of(a), a), "%r (0x%08x)" % (float_of(b), b)) if c in FLOAT_FIELDS
                    else (a, b))))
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
    resolution, trail_step, history_length = m.SCENE_CLOUDS[scene]
    draw = g.hypersphere_draw(m.hypersphere_points(resolution), trail_step, history_length,
                              lambda k: (0.0, 0.0, 0.0))
    return g.scene_frame(draw)
