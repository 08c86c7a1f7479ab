#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The GL calls of the one frame that `frame_bench --frames 1` draws, read from
its apitrace recording with `apitrace pickle`.

    frame_calls.py text TRACE [OUT]   one call per line, every float in exact hex
    frame_calls.py bin TRACE OUT      the compact call list that gl_floor replays

The frame runs from its glClear to its buffer swap, both included. Calls that
apitrace makes up itself are left out, and so are the arguments of glX calls
(a display pointer and a window id that change from run to run).
"""

import pickle
import struct
import subprocess
import sys

CALL_FLAG_FAKE = 1 << 0
CALL_FLAG_END_FRAME = 1 << 5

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


class Pointer(int):
    """A pointer value in a trace (apitrace pickles pointers as unpickle.Pointer)."""


class TraceUnpickler(pickle.Unpickler):
    def find_class(self, module, name):
        if module == "unpickle" and name == "Pointer":
            return Pointer
        raise pickle.UnpicklingError("unexpected class %s.%s in trace" % (module, name))


def read_frame(trace):
    """[(name, [argument values])] of the trace's frame, from its glClear to its swap."""
    proc = subprocess.Popen(["apitrace", "pickle", trace], stdout=subprocess.PIPE)
    unpickler = TraceUnpickler(proc.stdout)
    frame = None
    try:
        while True:
            try:
                _no, name, args, _ret, flags = unpickler.load()
            except EOFError:
                break
            if flags & CALL_FLAG_FAKE:
                continue
            if frame is None and name == "glClear":
                frame = []
            if frame is None:
                continue
            frame.append((name, [value for _arg, value in args] if not name.startswith("glX") else []))
            if flags & CALL_FLAG_END_FRAME:
                break
    finally:
        proc.stdout.close()
        proc.wait()
    if not frame or frame[-1][0] != "glXSwapBuffers":
        raise SystemExit("%s: no frame from glClear to a buffer swap" % trace)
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
