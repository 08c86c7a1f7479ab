# SPDX-License-Identifier: MIT
"""What the end-to-end tests know about the viewer as a whole: its console lines, screens and traced frames."""

import os
import re

import harness
import math4d as m

PICTURES = ("img/info1.bmp", "img/info2.bmp")

# The ten attempts of the display set-up: (the lines announcing it, samples asked for).
ATTEMPTS = [([], 16), (["Trying with 8 x multisampling."], 8), (["Trying with 4 x multisampling."], 4),
            (["Trying with 2 x multisampling."], 2), (["Trying without multisampling."], 0),
            (["Trying with 16 bit colors...", "Trying with 16 x multisampling."], 16),
            (["Trying with 8 x multisampling."], 8), (["Trying with 4 x multisampling."], 4),
            (["Trying with 2 x multisampling."], 2), (["Trying without multisampling."], 0)]

ERROR_LINE = re.compile(r"SDL_SetVideoMode error: .+")
# An attempt that the library grants with fewer samples than asked for (the GL tells) is given up with this line.
TOO_FEW_LINE = re.compile(r"Got (-?\d+) x multisampling instead of (\d+)\.")
# A failed attempt ends with SDL's error or with that shortfall.
FAILED_LINE = re.compile(r"%s|%s" % (ERROR_LINE.pattern, TOO_FEW_LINE.pattern))
OTHER_SETTINGS = "Couldn't initialize OpenGL with the default settings! Trying other settings..."


def failed_attempt_line(asked):
    """The line that ends a failed attempt asking for `asked` samples: SDL's error, or the GL's shortfall."""
    return re.compile(r"%s|Got -?\d+ x multisampling instead of %d\." % (ERROR_LINE.pattern, asked))


# Each number is printed with %i from an int that SDL or the GL fills in: any sign may come.
REPORT = [re.compile(r"Frame buffer size: -?\d+ / 32"), re.compile(r"Depth buffer size: -?\d+ / 24"),
          re.compile(r"Got doublebuffering|Couldn't get doublebuffering"),
          re.compile(r"Got (-?\d+) x multisampling|Didn't get multisampling")]


def chain_lines(failed, succeeded):
    """The set-up lines (strings, or a pattern for the line of a failed attempt) of a chain whose first `failed`
    attempts fail; with succeeded, the next attempt's announcement follows (the report is not included)."""
    lines = []
    for n in range(failed):
        lines += ATTEMPTS[n][0] + [failed_attempt_line(ATTEMPTS[n][1])]
        if n == 0:
            lines.append(OTHER_SETTINGS)
    if succeeded:
        lines += ATTEMPTS[failed][0]
    return lines


def line_matches(line, want):
    """True when line is the string want, or fully matches the pattern want."""
    return line == want if isinstance(want, str) else bool(want.fullmatch(line))


def lines_match(lines, wanted):
    """True when lines match wanted one by one (same count)."""
    return len(lines) == len(wanted) and all(line_matches(a, b) for a, b in zip(lines, wanted))


def reader_line(path, cwd=harness.REPO):
    """The line the picture reader prints for path, judged from the file's own bytes."""
    full = os.path.join(cwd, path)
    if not os.path.isfile(full):
        return "Couldn't open file %s!" % path
    with open(full, "rb") as f:
        head = f.read(29)
    bits = head[28] if len(head) >= 29 else 255
    if bits in (24, 32):
        return "Loaded %d bit bmp." % bits
    return "Bitmap format %d bits per pixel not supported!" % bits


def split_startup(stdout):
    """(set-up lines, the four report lines, the lines after them); raises AssertionError without a report."""
    lines = stdout.splitlines()
    for i in range(len(lines) - 3):
        if all(line_matches(lines[i + k], REPORT[k]) for k in range(4)):
            return lines[:i], lines[i:i + 4], lines[i + 4:]
    raise AssertionError("no context report in:\n" + stdout)


def reported_samples(report):
    """The sample count of the report's last line, 0 for "Didn't get multisampling"."""
    found = REPORT[3].fullmatch(report[3])
    return int(found.group(1)) if found.group(1) else 0


def expected_setup_chains(samples):
    """The possible set-up line lists for a context with that many samples (one per attempt asking for it)."""
    return [chain_lines(n, True) for n, (_, asked) in enumerate(ATTEMPTS) if asked == samples]


# Screens.

def showing_scene(image):
    """True when the screenshot shows a scene: the divider columns 511 and 512 white low in the window."""
    return image.pixel(511, 500) == (255, 255, 255) and image.pixel(512, 500) == (255, 255, 255)


def start_scene(app, key):
    """On the info screen: holds the scene's digit key until the scene shows."""
    app.hold_until([key], lambda: showing_scene(app.screenshot()), "scene " + key)


# Traced scene frames.

def is_scene_frame(frame):
    """True for a frame of a scene (it selects the right half for eye 0)."""
    return any(c.name == "glViewport" and c.args == (512, 0, 512, 576) for c in frame)


def scene_frame_ranges(trace):
    """[(first, last)] call ranges of the frames that scenes draw, found by their size (info frames are
    short). A frame runs from the call after the previous swap, the program's first frame from the call
    after its GL set-up: a digit key that is down before the info screen's first key test starts the
    scene at once, and the scene's first frame is then the program's first."""
    set_up, ends = harness.frame_bounds(trace)
    if not ends:
        return []
    starts = [end + 1 for end in ends[:-1]]
    if set_up is None:
        ends = ends[1:]
    else:
        starts.insert(0, set_up + 1)
    return [(a, b) for a, b in zip(starts, ends) if b - a >= 200]


# Enough calls to reach the first point also in the program's first frame, which holds the tail of the
# GL set-up and the info screen's texture uploads before the scene's own calls.
def frame_heads(trace, ranges, length=64):
    """The first `length` calls of each frame range, one list per range (a single apitrace pass)."""
    return harness.read_ranges(trace, [(a, min(b, a + length - 1)) for a, b in ranges])


def from_clear(frame):
    """The frame from its glClear on (drops what ran between the previous swap and this frame)."""
    names = [c.name for c in frame]
    return frame[names.index("glClear"):]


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
