# SPDX-License-Identifier: MIT
"""What the robustness checks add to the end-to-end harness: the console's
start-up lines, stopped-program key input, scene recognition in a trace,
resident memory, and the record of each fault case for the CI table."""

import json
import os
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
import harness  # noqa: E402
from viewer import FAILED_LINE, REPORT, chain_lines  # noqa: E402

GL_POINTS, GL_LINES, GL_TRIANGLE_STRIP = 0, 1, 5
GL_TEXTURE_2D = 0x0DE1

class XServer(harness.XServer):
    """The harness's server with the pointer parked in a corner: the compatibility
    library centres its window on the screen, right under the pointer's start, and
    a synchronous move to where the pointer already is waits for xdotool's timeout."""

    def start(self):
        super().start()
        try:
            subprocess.run(["xdotool", "mousemove", "0", "0"], env=self.env(), check=True, timeout=30,
                           stdout=subprocess.DEVNULL)
        except Exception:
            self.stop()
            raise
        return self


def matches(expected, line):
    return expected.fullmatch(line) is not None if hasattr(expected, "fullmatch") else expected == line


def check_lines(test, expected, lines):
    """Asserts that lines match expected (strings exact, patterns in full), line by line."""
    text = "\n".join(lines)
    test.assertEqual(len(lines), len(expected), "console was:\n" + text)
    for i, (want, got) in enumerate(zip(expected, lines)):
        test.assertTrue(matches(want, got), "line %d is %r, expected %r; console was:\n%s"
                        % (i + 1, got, getattr(want, "pattern", want), text))


def split_startup(test, lines):
    """Checks that lines begin with a chain that ends in a window and its report;
    returns (failed attempts, the lines after the report)."""
    failed = sum(1 for line in lines if FAILED_LINE.fullmatch(line))
    test.assertLess(failed, 10, "no window was opened:\n" + "\n".join(lines))
    expected = chain_lines(failed, True) + REPORT
    check_lines(test, expected, lines[:len(expected)])
    return failed, lines[len(expected):]


def stopped_key_down(app, keys):
    """Presses keys while the program (and a tracer around it) is stopped, so that
    all of them are waiting together when it next reads its events."""
    os.killpg(app.proc.pid, signal.SIGSTOP)
    try:
        app.key_down(*keys)
        # xdotool returns once the server has the keys, so they are all queued for the program.
        app.frames_shown()
    finally:
        os.killpg(app.proc.pid, signal.SIGCONT)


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


def opening_calls(trace, ends, frames=4):
    """The calls of the first few frames, and the first of them that draws anything.
    The SDL 1.2 compatibility library shows a cleared frame of its own before the program's first."""
    calls = harness.read_calls(trace, [(0, ends[min(frames, len(ends)) - 1])])
    drawing = [f for f in harness.split_frames(calls) if any(c.name == "glBegin" for c in f)]
    return calls, drawing[0] if drawing else []


def scenes_in_trace(trace):
    """The scene of the program's first and of its last complete frame, and the number of frames."""
    ends = harness.frame_ends(trace)
    if not ends:
        return None, None, 0
    _, first = opening_calls(trace, ends)
    last, = harness.read_frames(trace, [len(ends) - 1], ends)
    return scene_of_frame(first), scene_of_frame(last), len(ends)


def resident_kib(pid, field="VmRSS"):
    """A memory figure of the process from /proc: VmRSS (resident now) or VmHWM (its peak), in KiB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise harness.HarnessError("no %s for process %d" % (field, pid))


def sdl_library():
    """Which SDL 1.2 the program gets: as the runner names it (scripts/sdl12_library.sh --kind), else
    the compatibility library when the runner put it first."""
    named = os.environ.get("ORVANE_SDL12")
    if named:
        return named
    return "sdl12-compat" if "sdl12-compat" in os.environ.get("LD_LIBRARY_PATH", "") else "classic"


def record(case, status, stdout):
    """Appends one fault case to the file named by ORVANE_FAULT_REPORT, for the CI's table."""
    path = os.environ.get("ORVANE_FAULT_REPORT")
    if not path:
        return
    with open(path, "a") as f:
        f.write(json.dumps({"sdl": sdl_library(), "case": case, "status": status,
                            "lines": stdout.splitlines()}) + "\n")
