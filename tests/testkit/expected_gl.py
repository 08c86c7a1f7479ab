# SPDX-License-Identifier: MIT
"""The GL calls the viewer must send, built from the reference geometry, and an exact matcher for traces.

An expected call is a (name, args) tuple; floats in args are compared bit for
bit with the recorded ones (apitrace keeps float32 arguments exactly), and the
value ANY matches any argument. The GLU part of a camera view is a LookAt item,
matched against the calls that GLU's gluLookAt makes.
"""

import math
import os

from testkit import REPO, math4d as m
from testkit.pictures import read_bmp

GL_POINTS = 0x0000
GL_LINES = 0x0001
GL_TRIANGLE_STRIP = 0x0005
GL_COLOR_BUFFER_BIT = 0x4000
GL_FOG = 0x0B60
GL_FOG_START = 0x0B63
GL_FOG_END = 0x0B64
GL_FOG_MODE = 0x0B65
GL_FOG_COLOR = 0x0B66
GL_BLEND = 0x0BE2
GL_TEXTURE_2D = 0x0DE1
GL_UNSIGNED_BYTE = 0x1401
GL_MODELVIEW = 0x1700
GL_PROJECTION = 0x1701
GL_RGB = 0x1907
GL_LINEAR = 0x2601
GL_TEXTURE_MAG_FILTER = 0x2800
GL_TEXTURE_MIN_FILTER = 0x2801
GL_TEXTURE_WRAP_S = 0x2802
GL_TEXTURE_WRAP_T = 0x2803
GL_REPEAT = 0x2901
GL_SRC_ALPHA = 0x0302
GL_ONE_MINUS_SRC_ALPHA = 0x0303

WHITE = (1.0, 1.0, 1.0, 1.0)
SWAP = "glXSwapBuffers"


class _Any:
    def __repr__(self):
        return "ANY"


ANY = _Any()


class LookAt:
    """gluLookAt from eye to the origin with up +y, as GLU records it: a rotation matrix, then glTranslated(-eye)."""

    def __init__(self, eye):
        self.eye = eye

    def rotation(self):
        """The column-major rotation of the view, in double (GLU computes it in float: compare loosely)."""
        ex, ey, ez = self.eye
        f = [-ex, -ey, -ez]
        n = math.sqrt(sum(c * c for c in f))
        f = [c / n for c in f]
        s = [f[1] * 0 - f[2] * 1, f[2] * 0 - f[0] * 0, f[0] * 1 - f[1] * 0]
        n = math.sqrt(sum(c * c for c in s))
        s = [c / n for c in s]
        u = [s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]]
        return [s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1]

    def __repr__(self):
        return "LookAt(%r)" % (self.eye,)


def eye_angle(eye, azimuth=0.0):
    """The orbit angle of eye 0 or 1: formed in double, left to right, and stored as a float once."""
    return m.f32(azimuth + eye / 10.0 - 0.05)


def camera_eye(eye, azimuth=0.0, height=0.0, distance=8.0):
    """The eye position of eye 0 or 1 for a camera (defaults: the start camera), in double."""
    angle = eye_angle(eye, azimuth)
    return (distance * math.sin(angle), height, distance * math.cos(angle))


def camera_apply(eye, azimuth=0.0, height=0.0, distance=8.0):
    """The calls of applying the camera for one eye: identity, the look-at, then the fog range."""
    r = math.sqrt(distance * distance + height * height)
    return [("glLoadIdentity", ()), LookAt(camera_eye(eye, azimuth, height, distance)),
            ("glFogf", (GL_FOG_START, m.f32(r - 2))), ("glFogf", (GL_FOG_END, m.f32(r + 3)))]


def begin_eye_view(eye):
    """Eye 0 clears the window and takes the right half, eye 1 takes the left half."""
    if eye == 0:
        return [("glClear", (GL_COLOR_BUFFER_BIT,)), ("glViewport", (512, 0, 512, 576))]
    return [("glViewport", (0, 0, 512, 576))]


def divider_and_swap():
    """The white two-pixel strip between the halves, then the buffer swap."""
    return [("glViewport", (511, 0, 2, 576)), ("glLoadIdentity", ()),
            ("glMatrixMode", (GL_PROJECTION,)), ("glPushMatrix", ()), ("glLoadIdentity", ()),
            ("glBegin", (GL_TRIANGLE_STRIP,)),
            ("glVertex2f", (-1.0, -1.0)), ("glVertex2f", (1.0, -1.0)),
            ("glVertex2f", (-1.0, 1.0)), ("glVertex2f", (1.0, 1.0)),
            ("glEnd", ()), ("glPopMatrix", ()), ("glMatrixMode", (GL_MODELVIEW,)),
            (SWAP, ANY)]


def scene_frame(draw, azimuth=0.0):
    """One stereo frame with the camera at azimuth, else at the start: draw is the model's call list,
    the same for both eyes."""
    calls = []
    for eye in (0, 1):
        calls += begin_eye_view(eye) + camera_apply(eye, azimuth) + draw
    return calls + divider_and_swap()


def hypercube_draw(angles):
    """The calls of drawing the hypercube at the view angles (angle1, angle2, angle3)."""
    vertex = [("glVertex3f", m.project(v, *angles)) for v in m.HYPERCUBE_VERTICES]
    calls = []
    for low, high in m.HYPERCUBE_EDGES:
        calls += [("glBegin", (GL_LINES,)), vertex[low], vertex[high], ("glEnd", ())]
    for j, corners in enumerate(m.HYPERCUBE_FACES):
        calls += [("glColor4f", m.face_color(j, len(m.HYPERCUBE_FACES))), ("glBegin", (GL_TRIANGLE_STRIP,))]
        calls += [vertex[c] for c in corners] + [("glEnd", ())]
    return calls + [("glColor4f", WHITE)]


def hypersphere_draw(points, trail_step, history_length, history):
    """The calls of drawing a cloud; history(k) gives the (angle1, angle2, angle3) of history entry k."""
    samples = m.trail_samples(trail_step, history_length)
    now = history(0)
    past = [(k, alpha, history(k)) for k, alpha in samples]
    calls = []
    for p in points:
        current = ("glVertex3f", m.project(p, *now))
        calls += [("glBegin", (GL_POINTS,)), ("glColor4f", m.color_from_position(p, 1.0)), current,
                  ("glEnd", ()), ("glBegin", (GL_LINES,)), current]
        for k, alpha, angles in past:
            trail = ("glVertex3f", m.project(p, *angles))
            calls += [("glColor4f", m.color_from_position(p, alpha)), trail, trail]
        calls.append(("glEnd", ()))
    return calls + [("glColor4f", WHITE)]


def _same(actual, expected):
    """Exact equality; floats must agree in every bit (the sign of zero included)."""
    if expected is ANY:
        return True
    if isinstance(expected, float):
        return (isinstance(actual, float) and actual == expected
                and math.copysign(1.0, actual) == math.copysign(1.0, expected))
    if isinstance(expected, (tuple, list)):
        return (isinstance(actual, (tuple, list)) and len(actual) == len(expected)
                and all(map(_same, actual, expected)))
    return not isinstance(actual, float) and actual == expected


def _lookat_mismatch(calls, i, item):
    """Why calls[i:i+2] are not the GLU calls of item, or None."""
    if i + 1 >= len(calls):
        return "the trace ends inside gluLookAt"
    rotate, translate = calls[i], calls[i + 1]
    if rotate.name not in ("glMultMatrixf", "glMultMatrixd"):
        return "expected gluLookAt's glMultMatrix, got %r" % (rotate,)
    if translate.name != "glTranslated":
        return "expected gluLookAt's glTranslated, got %r" % (translate,)
    want = tuple(-c for c in item.eye)
    if not _same(translate.args, want):
        return "eye translation %r, expected %r" % (translate.args, want)
    got = rotate.args[0]
    if any(abs(a - b) > 1e-6 for a, b in zip(got, item.rotation())):
        return "look-at rotation %r, expected about %r" % (got, item.rotation())
    return None


def match_calls(calls, expected, start=0):
    """Asserts that calls[start:] begins with expected, exactly; returns the index after the match."""
    i = start
    for n, item in enumerate(expected):
        if isinstance(item, LookAt):
            why = _lookat_mismatch(calls, i, item)
            if why:
                raise AssertionError("call %d (expected item %d): %s" % (i, n, why))
            i += 2
            continue
        if i >= len(calls):
            raise AssertionError("trace ends at call %d, expected item %d %r" % (i, n, item))
        name, args = item
        call = calls[i]
        # Plain equality settles most calls; zeros need the bitwise look for their sign.
        if call.name != name or not ((call.args == args and 0.0 not in args) or _same(call.args, args)):
            context = "\n".join("   %r" % c for c in calls[max(start, i - 3):i + 3])
            raise AssertionError("call %d (expected item %d): got %r, expected %s%r\n%s"
                                 % (i, n, call, name, args, context))
        i += 1
    return i


def assert_calls(calls, expected):
    """Asserts that calls are exactly expected, nothing more."""
    end = match_calls(calls, expected)
    if end != len(calls):
        raise AssertionError("%d calls more than expected, from %r" % (len(calls) - end, calls[end]))


class AngleFinder:
    """Finds k such that a frame shows the point turned k steps along one angle (the others at 0)."""

    def __init__(self, point, slot=0, sign=1, limit=4000):
        """slot 0, 1 or 2 is the angle the key turns; sign +1 for q, w, e and -1 for a, s, d."""
        self.slot, self.sign = slot, sign
        self.sequence = m.angle_sequence(limit)
        self.index = {}
        for k in range(limit):
            self.index.setdefault(m.project(point, *self.angles(k)), k)

    def angles(self, k):
        """The three view angles after k steps."""
        angles = [0.0, 0.0, 0.0]
        angles[self.slot] = self.sign * self.sequence[k]
        return tuple(angles)

    def find(self, frame):
        """k for the first glVertex3f of the frame (the point drawn first), or None if no angle fits."""
        vertex = next(c for c in frame if c.name == "glVertex3f")
        return self.index.get(vertex.args)


# The info screen.

def upload_calls(name, picture):
    """The calls that make one texture: its name, parameters in order, and the picture's upload."""
    width, height, rows = read_bmp(os.path.join(REPO, picture))
    return [("glGenTextures", (1, [name])), ("glBindTexture", (GL_TEXTURE_2D, name)),
            ("glTexParameteri", (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT)),
            ("glTexParameteri", (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT)),
            ("glTexParameteri", (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)),
            ("glTexParameteri", (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)),
            ("glTexImage2D", (GL_TEXTURE_2D, 0, 3, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                              b"".join(rows)))]


def strip(name, y0, y1):
    """One picture strip from y0 up to y1 at z = -1, with t = 0 on its top edge."""
    corners = [((0.0, 1.0), (-1.0, y0)), ((1.0, 1.0), (1.0, y0)), ((0.0, 0.0), (-1.0, y1)), ((1.0, 0.0), (1.0, y1))]
    calls = [("glBindTexture", (GL_TEXTURE_2D, name)), ("glBegin", (GL_TRIANGLE_STRIP,))]
    for st, xy in corners:
        calls += [("glTexCoord2f", st), ("glVertex3f", xy + (-1.0,))]
    return calls + [("glEnd", ())]


def info_frame(upper, lower):
    """One frame of the info screen with the two texture names."""
    return ([("glClear", (GL_COLOR_BUFFER_BIT,)), ("glPushMatrix", ()), ("glLoadIdentity", ()),
             ("glMatrixMode", (GL_PROJECTION,)), ("glPushMatrix", ()), ("glLoadIdentity", ()),
             ("glEnable", (GL_TEXTURE_2D,)), ("glDisable", (GL_FOG,))]
            + strip(upper, 0.5, 1.0) + strip(lower, 0.0, 0.5)
            + [("glDisable", (GL_TEXTURE_2D,)), ("glEnable", (GL_FOG,)), ("glPopMatrix", ()),
               ("glMatrixMode", (GL_MODELVIEW,)), ("glPopMatrix", ()), (SWAP, ANY)])


def perspective(fovy, aspect, near, far):
    """The column-major matrix of gluPerspective, in double."""
    f = 1 / math.tan(math.radians(fovy) / 2)
    return [f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + near) / (near - far), -1,
            0, 0, 2 * far * near / (near - far), 0]


GL_MAX_TEXTURE_SIZE = 0x0D33
GL_STATE = [("glEnable", (GL_BLEND,)), ("glBlendFunc", (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)),
            ("glEnable", (GL_FOG,)), ("glFogfv", (GL_FOG_COLOR, [0.0, 0.0, 0.0, 0.0])),
            ("glFogi", (GL_FOG_MODE, GL_LINEAR)), ("glViewport", (0, 0, 512, 576)),
            ("glMatrixMode", (GL_PROJECTION,)), ("glLoadIdentity", ())]
GL_STATE_AFTER_PERSPECTIVE = [("glMatrixMode", (GL_MODELVIEW,)), ("glColor4f", WHITE),
                              ("glClearColor", (0.0, 0.0, 0.0, 1.0))]
