# SPDX-License-Identifier: MIT
"""The one reader of apitrace recordings: the calls as `apitrace pickle` gives them, without what the
tracer or the SDL library made up, and the program's frames.

Where the program's frames start: its GL set-up ends with its fog colour (glFogfv), which no SDL library
sets. Frames that an SDL library clears and swaps itself while a window opens (the compatibility library
over SDL2 does, once per try) come before it and are not the program's. A frame's own drawing begins
at its glClear (from_clear).

What the SDL library issues inside a swap: a library that draws into a frame buffer object of its own
presents it before each swap with calls the program never makes (_LIBRARY_ONLY) among a few it does
make (_PRESENTING); without_library_presenting leaves those out.
"""

import pickle
import subprocess

from testkit.procs import KitError

# The call flags apitrace sets on a call it made up itself, and on the call that ends a frame (the swap).
CALL_FLAG_FAKE = 1 << 0
CALL_FLAG_END_FRAME = 1 << 5

# The program's last call of its GL set-up, before its first frame; no SDL library sets fog.
SET_UP_END = "glFogfv"
# More than the frames an SDL library may swap itself while the ten tries open windows.
_LIBRARY_FRAMES_AT_MOST = 12

# Calls the program never makes. An SDL library that draws into a frame buffer object
# of its own (the compatibility library over SDL2) makes them around each swap to
# present it, together with a few the program does make.
_LIBRARY_ONLY = {"glIsEnabled", "glGetFloatv", "glBindFramebuffer", "glBlitFramebuffer"}
_PRESENTING = _LIBRARY_ONLY | {"glClearColor", "glClear", "glDisable", "glEnable", "glViewport", "glScissor"}


class Pointer(int):
    """A pointer value in a trace (apitrace pickles pointers as unpickle.Pointer)."""


class _TraceUnpickler(pickle.Unpickler):
    def find_class(self, module, name):
        if module == "unpickle" and name == "Pointer":
            return Pointer
        raise pickle.UnpicklingError("unexpected class %s.%s in trace" % (module, name))


class Call:
    """One recorded call: number no, function name, args (tuple of values in GL order), names, ret, flags."""

    __slots__ = ("no", "name", "args", "names", "ret", "flags")

    def __init__(self, no, name, args, ret, flags):
        self.no, self.name, self.ret, self.flags = no, name, ret, flags
        self.names, self.args = tuple(zip(*args)) if args else ((), ())

    def arg(self, name):
        """The value of the argument called name."""
        return self.args[self.names.index(name)]

    def ends_frame(self):
        """True for the call that ends a frame (the buffer swap)."""
        return bool(self.flags & CALL_FLAG_END_FRAME)

    def __repr__(self):
        return "%d %s%r" % (self.no, self.name, self.args)


def _callset(calls):
    if calls is None or isinstance(calls, str):
        return calls
    return ",".join("%d-%d" % (a, b) for a, b in calls)


def without_library_presenting(calls):
    """The calls without the SDL library's own presentation of its frame buffer object: in
    each run of calls that presenting is made of, those from the first that the program never
    makes (or a glClearColor, which it makes only before its first frame) to the last it never makes."""
    out, run = [], []

    def flush():
        marks = [n for n, c in enumerate(run) if c.name in _LIBRARY_ONLY]
        if any(c.name == "glBindFramebuffer" for c in run):
            first = next(n for n, c in enumerate(run) if c.name in _LIBRARY_ONLY or c.name == "glClearColor")
            out.extend(run[:first] + run[marks[-1] + 1:])
        else:
            out.extend(run)
        run.clear()

    for call in calls:
        if call.name in _PRESENTING:
            run.append(call)
            continue
        flush()
        out.append(call)
    flush()
    return out


def read_calls(trace, calls=None, raw=False):
    """The calls of a trace as Call objects via `apitrace pickle`; calls is a callset string or [(first, last)].
    The calls apitrace makes up itself are left out; unless raw, so is the SDL library's own presentation
    of a frame buffer object."""
    args = ["apitrace", "pickle"]
    callset = _callset(calls)
    if callset:
        args.append("--calls=" + callset)
    args.append(trace)
    result = []
    with subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE) as proc:
        unpickler = _TraceUnpickler(proc.stdout)
        while True:
            try:
                no, name, arglist, ret, flags = unpickler.load()
            except EOFError:
                break
            except pickle.UnpicklingError as error:
                proc.kill()
                raise KitError("unreadable apitrace pickle output: %s" % error)
            if not flags & CALL_FLAG_FAKE:
                result.append(Call(no, name, arglist, ret, flags))
        err = proc.stderr.read()
    if proc.returncode != 0:
        raise KitError("apitrace pickle failed: " + err.decode(errors="replace"))
    return result if raw else without_library_presenting(result)


def frame_bounds(trace):
    """(the call that ends the program's GL set-up or None, the call numbers of the calls that
    end the program's frames in order). The frames an SDL library clears and swaps itself while
    a window opens come before the program's GL set-up and are left out."""
    ends = [c.no for c in read_calls(trace, "frame")]
    if not ends:
        return None, ends
    head = read_calls(trace, [(0, ends[min(len(ends), _LIBRARY_FRAMES_AT_MOST) - 1])], raw=True)
    set_up = next((c.no for c in head if c.name == SET_UP_END), None)
    return set_up, ends if set_up is None else [end for end in ends if end > set_up]


def frame_ends(trace):
    """The call numbers of the calls that end the program's frames, in order (see frame_bounds)."""
    return frame_bounds(trace)[1]


def frame_ranges(trace, bounds=None):
    """[(first, last)] call ranges of the program's frames: each from the call after the previous swap,
    the first from the call after the GL set-up, to its swap. Without a set-up in the trace the first
    frame, which may begin anywhere before, is left out. bounds is frame_bounds(trace) if known."""
    set_up, ends = bounds or frame_bounds(trace)
    if not ends:
        return []
    starts = [end + 1 for end in ends[:-1]]
    if set_up is None:
        ends = ends[1:]
    else:
        starts.insert(0, set_up + 1)
    return list(zip(starts, ends))


def split_frames(calls):
    """Splits a call list into frames, each ending with its swap; a trailing partial frame is kept."""
    frames, current = [], []
    for call in calls:
        current.append(call)
        if call.ends_frame():
            frames.append(current)
            current = []
    if current:
        frames.append(current)
    return frames


def read_ranges(trace, ranges):
    """The calls of each (first, last) range, one list per range in the given order, in one apitrace pass."""
    order = sorted(range(len(ranges)), key=lambda n: ranges[n])
    out = [[] for _ in ranges]
    j = 0
    for call in read_calls(trace, [ranges[n] for n in order]):
        while not ranges[order[j]][0] <= call.no <= ranges[order[j]][1]:
            j += 1
        out[order[j]].append(call)
    return out


def read_frames(trace, indices, ends=None):
    """The calls of the frames with the given 0-based indices (frame i ends with swap i), as lists."""
    ends = frame_ends(trace) if ends is None else ends
    return read_ranges(trace, [(ends[i - 1] + 1 if i > 0 else 0, ends[i]) for i in indices])


def from_clear(frame):
    """The frame from its glClear on (drops what ran between the previous swap and this frame)."""
    names = [c.name for c in frame]
    return frame[names.index("glClear"):]


def first_frame(trace):
    """The calls of the program's first frame, from its glClear to its swap."""
    bounds = frame_bounds(trace)
    if bounds[0] is None or not bounds[1]:
        raise KitError("%s: no frame of the program after its GL set-up" % trace)
    frame, = read_ranges(trace, frame_ranges(trace, bounds)[:1])
    if "glClear" not in [c.name for c in frame]:
        raise KitError("%s: the program's first frame has no glClear" % trace)
    return from_clear(frame)
