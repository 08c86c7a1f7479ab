#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The GL calls of the one frame that `frame_bench --frames 1` draws, read from
its apitrace recording with `apitrace pickle`.

    frame_calls.py text TRACE [OUT]   one call per line, every float in exact hex
    frame_calls.py bin TRACE OUT      the compact call list that gl_floor replays

The frame is found by the program's own calls: it begins at the first glClear
after the program has set its GL state (its fog colour, which no SDL library
sets) and ends with its buffer swap. An SDL 1.2 library may clear and swap a
frame of its own while the window opens (the compatibility library over SDL2
does), and one that draws into a frame buffer object of its own presents that
at the swap with calls of its own; both are left out, so that the listing is
the program's on every SDL 1.2. Calls that apitrace makes up itself are left
out, and so are the arguments of glX calls (a display pointer and a window id
that change from run to run).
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

# The program's last call of its GL set-up, before any frame.
SET_UP_END = "glFogfv"
# Calls by which an SDL library presents its own frame buffer object at the swap.
PRESENTING = ("glBindFramebuffer", "glBlitFramebuffer")


def program_part(calls, trace):
    """The frame's calls without what the SDL library issued inside the swap: those begin
    with the first call the program's frames never make, and must present a frame buffer object."""
    for i, (name, _values) in enumerate(calls):
        if name not in OPCODE:
            tail = [n for n, _ in calls[i:]]
            if not any(n in PRESENTING for n in tail):
                raise SystemExit("%s: the frame holds %s, which the program's frames never make" % (trace, name))
            return calls[:i]
    return calls


class Pointer(int):
    """A pointer value in a trace (apitrace pickles pointers as unpickle.Pointer)."""


class TraceUnpickler(pickle.Unpickler):
    def find_class(self, module, name):
        if module == "unpickle" and name == "Pointer":
            return Pointer
        raise pickle.UnpicklingError("unexpected class %s.%s in trace" % (module, name))


def read_frame(trace):
    """[(name, [argument values])] of the program's first frame, from its glClear to its swap."""
    proc = subprocess.Popen(["apitrace", "pickle", trace], stdout=subprocess.PIPE)
    unpickler = TraceUnpickler(proc.stdout)
    set_up = False
    frame = None
    swap = None
    try:
        while True:
            try:
                _no, name, args, _ret, flags = unpickler.load()
            except EOFError:
                break
            if flags & CALL_FLAG_FAKE:
                continue
            set_up = set_up or name == SET_UP_END
            if frame is None and set_up and name == "glClear":
                frame = []
            if frame is None:
                continue
            call = (name, [value for _arg, value in args] if not name.startswith("glX") else [])
            if flags & CALL_FLAG_END_FRAME:
                swap = call
                break
            frame.append(call)
    finally:
        proc.stdout.close()
        proc.wait()
    if swap is None or swap[0] != "glXSwapBuffers":
        raise SystemExit("%s: no frame from the program's glClear to a buffer swap" % trace)
    return program_part(frame, trace) + [swap]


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
