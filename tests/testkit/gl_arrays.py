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
import json
import struct

from testkit import expected_gl as g, math4d as m

WHITE = (1.0, 1.0, 1.0, 1.0)
GL_TRIANGLES = 0x0004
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
    """[(mode, [vertex], state words)] of the glBegin/glEnd brackets in calls as GL draws them; a vertex is 9
    float32 bit patterns.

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
            mode, vertices, words = current
            # What GL draws of it: an unpaired last vertex of lines, and the last one or two of triangles, are not.
            drawn = {g.GL_LINES: len(vertices) // 2 * 2, GL_TRIANGLES: len(vertices) // 3 * 3,
                     g.GL_TRIANGLE_STRIP: len(vertices) if len(vertices) >= 3 else 0}.get(mode, len(vertices))
            if drawn:
                result.append((mode, vertices[:drawn], words))
            current = None
    return result


def bits(values):
    """The float32 bit patterns of values."""
    return tuple(struct.unpack("<I", struct.pack("<f", v))[0] for v in values)


def float_of(word):
    return struct.unpack("<f", struct.pack("<I", word))[0]


class CapturedFrame:
    """One frame of the test build's capture: its command list as the page's GL layer made it.

    Each array holds its records as dicts of field values (a tuple where the
    field has several words; floats as their bit patterns), read by the layout
    that the capture opens with, which the page writes from its header.
    """

    def __init__(self, sent, arrays, kind_names):
        self.sent = sent
        self.arrays = arrays
        self.kind_names = kind_names

    def commands(self):
        """[(kind name, record)] in order."""
        return [(kind, self.arrays[KIND_ARRAYS[kind]][c["index"]]) for c in self.arrays["Command"]
                for kind in [self.kind_names[c["kind"]]]]

    def draws_per_viewport(self):
        """[(viewport x, draws)] of each stretch of draws in one viewport, in order."""
        result = []
        for kind, record in self.commands():
            if kind == "viewport":
                result.append([record["x"], 0])
            elif kind == "draw":
                result[-1][1] += 1
        return [tuple(r) for r in result]

    def brackets(self):
        """[(mode, [vertex], state words)] of the program's glBegin/glEnd brackets, as draws() gives them.

        The vertices are those the program gave, taken back from what WebGL draws
        of them, which must be exactly GL's expansion of them.
        """
        state_at, state = [], None
        for kind, record in self.commands():
            if kind == "state":
                state = record
            state_at.append(state)
        drawn = self.arrays["DrawVertex"]
        result = []
        for n, b in enumerate(self.arrays["Bracket"]):
            vertices = drawn[b["first"]:b["first"] + b["count"]]
            source = _source_vertices(b["mode"], vertices)
            if _expanded(b["mode"], source) != [_vertex_words(v) for v in vertices]:
                raise AssertionError("bracket %d (mode %d): its %d vertices as drawn are not GL's expansion"
                                     % (n, b["mode"], len(vertices)))
            result.append((b["mode"], [w[:9] for w in source], _state_words(state_at[b["command"]])))
        return result


# The arrays of the command kinds.
KIND_ARRAYS = {"clear": "Clear", "viewport": "Viewport", "bind_texture": "BindTexture", "state": "DrawState",
               "draw": "Draw"}
HALF, MINUS_HALF, ZERO = bits((0.5, -0.5, 0.0))
VERTEX_FIELDS = ("x", "y", "z", "r", "g", "b", "a", "s", "t", "point_end")


def _vertex_words(v):
    return tuple(v[f] for f in VERTEX_FIELDS)


def _source_vertices(mode, vertices):
    """The bracket's vertices (with their point end) before GL's expansion of them."""
    words = [_vertex_words(v) for v in vertices]
    if mode == g.GL_POINTS:
        return [w[:9] + (ZERO,) for w in words[::2]]
    if mode == g.GL_TRIANGLE_STRIP and words:
        return words[:2] + words[2::3]
    return words


def _expanded(mode, source):
    """What WebGL is to draw of a bracket: a point as its two segment ends, a strip as GL's triangles."""
    if mode == g.GL_POINTS:
        return [w for v in source for w in (v[:9] + (MINUS_HALF,), v[:9] + (HALF,))]
    if mode == g.GL_TRIANGLE_STRIP:
        return [w for i in range(len(source) - 2)
                for w in ((source[i + 1], source[i], source[i + 2]) if i % 2 else source[i:i + 3])]
    return source


def _state_words(state):
    """The STATE_WORDS words of draws(): fog, blending (colour and alpha alike), both matrices."""
    return ((state["fog"], state["fog_start"], state["fog_end"], state["blend"])
            + 2 * (state["blend_source"], state["blend_destination"]) + state["modelview"] + state["projection"])


def parse_frames(encoded):
    """[CapturedFrame] of the test build's capture, given as base64 of its 32-bit words."""
    data = base64.b64decode(encoded)
    words = struct.unpack("<%dI" % (len(data) // 4), data)
    size = words[0]
    layout = json.loads(data[4:4 + size].decode())
    records = layout["records"]
    kind_names = {number: name for name, number in layout["kinds"].items()}
    frames = []
    i = 1 + (size + 3) // 4
    while i < len(words):
        if words[i] != layout["mark"]:
            raise AssertionError("capture word %d: 0x%08x where a frame should start" % (i, words[i]))
        sent, counts = words[i + 1], words[i + 2:i + 2 + len(layout["frame"])]
        i += 2 + len(layout["frame"])
        arrays = {}
        for name, count in zip(layout["frame"], counts):
            record = records[name]
            arrays[name] = [_fields(record["fields"], words[i + k * record["words"]:i + (k + 1) * record["words"]])
                            for k in range(count)]
            i += count * record["words"]
        frames.append(CapturedFrame(bool(sent), arrays, kind_names))
    return frames


def _fields(fields, words):
    values = {}
    for name, at, kind, count in fields:
        got = words[at:at + count]
        if kind == "i32":
            got = tuple(w - (1 << 32) if w >> 31 else w for w in got)
        values[name] = got[0] if count == 1 else tuple(got)
    return values


def parse_capture(encoded):
    """Frames of [(mode, [vertex], state words)] from the test build's capture, as draws() gives them."""
    return [frame.brackets() for frame in parse_frames(encoded)]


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
