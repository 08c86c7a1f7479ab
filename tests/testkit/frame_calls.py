#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The GL calls of the one frame that `frame_bench --frames 1` draws, read from
its apitrace recording with `apitrace pickle`: listed for the frame-calls check
(tests/e2e/check_frame_calls.py) and packed for the GL floor benchmark.

    python3 -m testkit.frame_calls text TRACE [OUT]   one call per line, every float in exact hex
    python3 -m testkit.frame_calls bin TRACE OUT      the compact call list that gl_floor replays

The frame is the program's first, as the test kit's reader (testkit/trace.py)
finds it: from its glClear after the GL set-up to its buffer swap, without the
frames and the presenting calls of the SDL library and without the calls that
apitrace makes up, so that the listing is the program's on every SDL 1.2. The
arguments of glX calls (a display pointer and a window id that change from run
to run) are left out.
"""

import struct
import sys

from testkit import trace

# The calls a frame is made of, in the order of gl_floor's opcodes, with the
# struct format of their arguments (after the opcode byte, little-endian).
OPCODES = [
    ("glBegin", "I"),
    ("glEnd", ""),
    ("glVertex3f", "3f"),
    ("glVertex2f", "2f"),
    ("glColor4f", "4f"),
    ("glClear", "I"),
    ("glViewport", "4i"),
    ("glLoadIdentity", ""),
    ("glMatrixMode", "I"),
    ("glPushMatrix", ""),
    ("glPopMatrix", ""),
    ("glMultMatrixf", "16f"),
    ("glMultMatrixd", "16d"),
    ("glTranslatef", "3f"),
    ("glTranslated", "3d"),
    ("glFogf", "If"),
    ("glXSwapBuffers", ""),
]
OPCODE = {name: (number, fmt) for number, (name, fmt) in enumerate(OPCODES)}


def read_frame(recording):
    """[(name, [argument values])] of the program's first frame, from its glClear to its swap, as the
    test kit's trace reader gives it: without the calls of the tracer and of the SDL library."""
    frame = [(c.name, list(c.args) if not c.name.startswith("glX") else []) for c in trace.first_frame(recording)]
    if frame[-1][0] != "glXSwapBuffers":
        raise SystemExit("%s: the program's first frame does not end with a buffer swap" % recording)
    return frame


def flatten(values):
    for value in values:
        if isinstance(value, (list, tuple)):
            yield from flatten(value)
        else:
            yield value


def text_line(name, values):
    words = [name]
    for value in flatten(values):
        if isinstance(value, float):
            words.append(value.hex())
        else:
            words.append(str(int(value)))
    return " ".join(words)


def write_text(frame, out):
    for name, values in frame:
        out.write(text_line(name, values) + "\n")


def write_bin(frame, out):
    for name, values in frame:
        if name not in OPCODE:
            raise SystemExit("gl_floor cannot replay %s" % name)
        number, fmt = OPCODE[name]
        out.write(struct.pack("<B" + fmt, number, *flatten(values)))


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("text", "bin") or (sys.argv[1] == "bin" and len(sys.argv) < 4):
        raise SystemExit(__doc__)
    frame = read_frame(sys.argv[2])
    if sys.argv[1] == "text":
        if len(sys.argv) > 3:
            with open(sys.argv[3], "w") as out:
                write_text(frame, out)
        else:
            write_text(frame, sys.stdout)
    else:
        with open(sys.argv[3], "wb") as out:
            write_bin(frame, out)


if __name__ == "__main__":
    main()
