# SPDX-License-Identifier: MIT
"""What the program's traced frames show: which frames draw a scene, which scene, and its textures."""

from testkit import trace

GL_POINTS, GL_LINES, GL_TRIANGLE_STRIP = 0, 1, 5
GL_TEXTURE_2D = 0x0DE1


def is_scene_frame(frame):
    """True for a frame of a scene (it selects the right half for eye 0)."""
    return any(c.name == "glViewport" and c.args == (512, 0, 512, 576) for c in frame)


def scene_frame_ranges(recording):
    """[(first, last)] call ranges of the frames that scenes draw, found by their size (info frames are
    short). A digit key that is down before the info screen's first key test starts the scene at once,
    and the scene's first frame is then the program's first (see trace.frame_ranges)."""
    return [(a, b) for a, b in trace.frame_ranges(recording) if b - a >= 200]


# Enough calls to reach the first point also in the program's first frame, which holds the tail of the
# GL set-up and the info screen's texture uploads before the scene's own calls.
def frame_heads(recording, ranges, length=64):
    """The first `length` calls of each frame range, one list per range (a single apitrace pass)."""
    return trace.read_ranges(recording, [(a, min(b, a + length - 1)) for a, b in ranges])


def texture_uploads(calls):
    """{texture name: number of glTexImage2D calls made while it was bound}, for every generated name."""
    uploads, bound = {}, None
    for call in calls:
        if call.name == "glGenTextures":
            for name in call.arg("textures"):
                uploads[name] = 0
        elif call.name == "glBindTexture" and call.arg("target") == GL_TEXTURE_2D:
            bound = call.arg("texture")
        elif call.name == "glTexImage2D":
            uploads[bound] = uploads.get(bound, 0) + 1
    return uploads


def strips_by_texture(frame):
    """The textures bound at each triangle strip of a frame, in order."""
    bound, strips = None, []
    for call in frame:
        if call.name == "glBindTexture" and call.arg("target") == GL_TEXTURE_2D:
            bound = call.arg("texture")
        elif call.name == "glBegin" and call.arg("mode") == GL_TRIANGLE_STRIP:
            strips.append(bound)
    return strips


def scene_of_frame(frame):
    """Which scene drew the frame: 1 the hypercube, 2 or 3 a cloud (by its point count),
    0 the info screen, None anything else."""
    begins = [c.arg("mode") for c in frame if c.name == "glBegin"]
    points, lines = begins.count(GL_POINTS), begins.count(GL_LINES)
    if points == 0 and lines == 64:
        return 1
    if points == 2 * 3230:
        return 2
    if points == 2 * 20:
        return 3
    if points == 0 and lines == 0 and begins.count(GL_TRIANGLE_STRIP) == 2:
        return 0
    return None


def opening_calls(recording, ends, frames=4):
    """The calls of the first few frames, and the first of them that draws anything.
    The SDL 1.2 compatibility library shows a cleared frame of its own before the program's first."""
    calls = trace.read_calls(recording, [(0, ends[min(frames, len(ends)) - 1])])
    drawing = [f for f in trace.split_frames(calls) if any(c.name == "glBegin" for c in f)]
    return calls, drawing[0] if drawing else []


def scenes_in_trace(recording):
    """The scene of the program's first and of its last complete frame, and the number of frames."""
    ends = trace.frame_ends(recording)
    if not ends:
        return None, None, 0
    _, first = opening_calls(recording, ends)
    last, = trace.read_frames(recording, [len(ends) - 1], ends)
    return scene_of_frame(first), scene_of_frame(last), len(ends)
