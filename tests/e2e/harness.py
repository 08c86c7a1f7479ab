# SPDX-License-Identifier: MIT
"""Drives the real viewer under an own Xvfb: keys, window close, screenshots and GL traces.

Typical use (every object is also a context manager that cleans up after itself):

    with XServer() as x, Program(x, trace=True) as app:
        app.wait_window()
        app.hold_frames(["1"], 2)
        app.tap("Escape")
        status = app.wait_exit()
        calls = read_calls(app.trace_path)

A test script ends with `harness.main()`, which takes the viewer binary and the
wm_delete helper from the command line (as CTest passes them) and runs unittest.
"""

import os
import pickle
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import frame_watch
from testkit import REPO
from testkit.pictures import Image, parse_ppm  # noqa: F401
from testkit.procs import KitError, die_with_parent, group_members, kill_group, wait_until

# Set by main() from the command line; the defaults suit a build in build/.
ORVANE = os.path.join(REPO, "build", "orvane")
WM_DELETE = os.path.join(REPO, "build", "tests", "e2e", "wm_delete")

# The call flag apitrace sets on the call that ends a frame (the buffer swap).
CALL_FLAG_END_FRAME = 1 << 5

# Frames a key may miss after it is pressed: the frame under way reads the key state
# its previous event poll left, and that poll may have run just before the press.
KEY_LAG_FRAMES = 2

# How long a hold may wait for its frames: a generous bound for a loaded machine, never a figure a test checks.
HOLD_TIMEOUT = 240.0

# Exit status of a test script whose tests all passed or skipped, with at least one
# skipped; CTest reports it as a skip (the SKIP_RETURN_CODE of the tests).
SKIP_STATUS = 77


# The last line of the context report, printed once the display set-up has ended.
_REPORT_END = re.compile(r"^(Got -?\d+ x multisampling|Didn't get multisampling)$", re.M)

# The kit's names under this module's old ones, for the users not yet moved to the kit.
HarnessError = KitError
_die_with_parent = die_with_parent
_kill_group = kill_group
_group_members = group_members


class XServer:
    """An own Xvfb on a free display (found with -displayfd), without TCP and without server resets."""

    def __init__(self, extra_args=(), screen="1024x768x24", timeout=20.0):
        """extra_args go to Xvfb as they are, e.g. ["-extension", "GLX"]; screen is WxHxDEPTH of screen 0."""
        self.extra_args = list(extra_args)
        self.screen = screen
        self.timeout = timeout
        self.proc = None
        self.display = None
        self._log = None

    def start(self):
        """Starts Xvfb and waits until it has announced its display; returns self."""
        read_end, write_end = os.pipe()
        self._log = tempfile.TemporaryFile()
        args = ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                "-screen", "0", self.screen] + self.extra_args
        try:
            self.proc = subprocess.Popen(args, pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                                         stdout=self._log, stderr=self._log, start_new_session=True,
                                         preexec_fn=_die_with_parent)
        finally:
            os.close(write_end)
        try:
            text = b""
            deadline = time.monotonic() + self.timeout
            while not text.endswith(b"\n"):
                left = deadline - time.monotonic()
                ready, _, _ = select.select([read_end], [], [], max(left, 0))
                chunk = os.read(read_end, 64) if ready else b""
                if not chunk:
                    self.stop()
                    raise HarnessError("Xvfb did not announce a display: " + self.log())
                text += chunk
        finally:
            os.close(read_end)
        self.display = ":" + text.decode().strip()
        return self

    def env(self, base=None):
        """A copy of base (default os.environ) with DISPLAY pointing at this server."""
        env = dict(os.environ if base is None else base)
        env["DISPLAY"] = self.display
        env.pop("XAUTHORITY", None)
        return env

    def log(self):
        """What Xvfb printed so far."""
        if not self._log:
            return ""
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def stop(self):
        """Stops Xvfb (SIGTERM, then SIGKILL) and waits for it; safe to call twice."""
        if self.proc:
            _kill_group(self.proc, 5.0)
            self.proc = None
        if self._log:
            self._log.close()
            self._log = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


class Program:
    """The viewer on an XServer, optionally under `apitrace trace`; stdout and stderr kept apart."""

    def __init__(self, xserver, binary=None, cwd=REPO, trace=False, env=None, prefix=(), stdout_pipe=False):
        """binary defaults to ORVANE; cwd is the working directory (where img/ is looked up);
        prefix is a command that runs the rest, e.g. as another user; with stdout_pipe the
        program writes to a pipe, read with read_pipe(), instead of a file."""
        self.xserver = xserver
        self.prefix = list(prefix)
        self.binary = binary or ORVANE
        self.cwd = cwd
        self.trace = trace
        self.env = xserver.env(env)
        self.tmpdir = tempfile.mkdtemp(prefix="orvane-e2e-")
        self.trace_path = os.path.join(self.tmpdir, "run.trace") if trace else None
        self.stdout_pipe = stdout_pipe
        self.proc = None
        self.window = None
        self.watch = None
        self.status = None
        self._out = self._err = None

    def start(self):
        """Starts the program; returns self."""
        args = [self.binary]
        if self.trace:
            args = ["apitrace", "trace", "-o", self.trace_path] + args
        args = self.prefix + args
        self._out = open(os.path.join(self.tmpdir, "stdout"), "w+b")
        self._err = open(os.path.join(self.tmpdir, "stderr"), "w+b")
        self.proc = subprocess.Popen(args, cwd=self.cwd, env=self.env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE if self.stdout_pipe else self._out,
                                     stderr=self._err, start_new_session=True, preexec_fn=_die_with_parent)
        return self

    def read_pipe(self, timeout=0.5):
        """What has arrived on the stdout pipe so far, waiting up to timeout seconds for more
        after each piece; ends early at the end of the pipe."""
        data = b""
        fd = self.proc.stdout.fileno()
        while select.select([fd], [], [], timeout)[0]:
            chunk = os.read(fd, 4096)
            if not chunk:
                break
            data += chunk
        return data.decode(errors="replace")

    def _tool(self, *args, check=True):
        """Runs an X tool against this program's display and returns its stdout."""
        done = subprocess.run(list(args), env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=30)
        if check and done.returncode != 0:
            raise HarnessError("%s failed (%d): %s" % (args[0], done.returncode,
                                                       done.stderr.decode(errors="replace")))
        return done.stdout

    def _find_window(self):
        """The id of the visible window named Orvane, or None (also when several are visible)."""
        if self.proc.poll() is not None:
            raise HarnessError("program ended (status %d) before its window showed:\n%s"
                               % (self.proc.returncode, self.stdout()))
        out = self._tool("xdotool", "search", "--onlyvisible", "--name", "^Orvane$", check=False)
        ids = out.split()
        return int(ids[0]) if len(ids) == 1 else None

    def wait_window(self, timeout=30.0):
        """Waits for the one visible window named "Orvane" and the end of the display set-up, moves the pointer
        over the window and returns its id."""
        def stable():
            first = self._find_window()
            if first is None:
                return None
            time.sleep(0.05)
            return first if self._find_window() == first else None
        deadline = time.monotonic() + timeout
        self.window = wait_until(stable, timeout, what="the Orvane window")
        # An SDL library may show the window at the first try of the set-up chain and swap frames of its
        # own at each (the compatibility library over SDL2 does): the program's frames, and its key
        # reads, begin once it has reported its context.
        if not self.stdout_pipe:
            wait_until(lambda: _REPORT_END.search(self.stdout()), max(deadline - time.monotonic(), 1.0),
                       what="the context report")
        self.watch = frame_watch.FrameWatch(self.xserver.display, self.window)
        self.point_at_window()
        return self.window

    def geometry(self):
        """(x, y, width, height) of the window on the screen."""
        out = self._tool("xdotool", "getwindowgeometry", "--shell", str(self.window)).decode()
        values = dict(line.split("=", 1) for line in out.split())
        return (int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"]))

    def point_at_window(self):
        """Moves the pointer into the middle of the window: without a window manager, focus follows it."""
        _, _, width, height = self.geometry()
        # A synchronous move to where the pointer already is waits for motion that never
        # comes (Xvfb starts it at the screen's centre), so park it in the corner first.
        self._tool("xdotool", "mousemove", "0", "0")
        self._tool("xdotool", "mousemove", "--sync", "--window", str(self.window),
                   str(width // 2), str(height // 2))

    def key_down(self, *keys):
        """Presses the keys (X keysym names such as q, 1, Escape, KP_Insert) and keeps them held."""
        self._tool("xdotool", "keydown", *keys)

    def key_up(self, *keys):
        """Releases the keys."""
        self._tool("xdotool", "keyup", *keys)

    def frames_shown(self):
        """How many frames the window has shown since wait_window found it, up to this moment."""
        return self.watch.count(sync=True)

    def wait_frames_shown(self, count, timeout=HOLD_TIMEOUT):
        """Waits until the window has shown at least count frames since wait_window; returns the count."""
        deadline = time.monotonic() + timeout
        while True:
            seen = self.watch.count()
            if seen >= count:
                return seen
            if not self.running():
                raise HarnessError("the program ended after %d of %d frames" % (seen, count))
            left = deadline - time.monotonic()
            if left <= 0:
                raise HarnessError("%d of %d frames shown after %.0f s" % (seen, count, timeout))
            self.watch.wait(min(left, 0.1))

    def show_frames(self, frames, timeout=HOLD_TIMEOUT):
        """Waits until the window has shown `frames` more frames than now."""
        return self.wait_frames_shown(self.frames_shown() + frames, timeout)

    def hold_frames(self, keys, frames, timeout=HOLD_TIMEOUT):
        """Holds the keys together until at least `frames` frames have read them, then releases them;
        however slow the machine, only the timeout bounds the wait. Returns the frames shown meanwhile."""
        self.key_down(*keys)
        try:
            start = self.frames_shown()
            return self.wait_frames_shown(start + frames + KEY_LAG_FRAMES, timeout) - start
        finally:
            self.key_up(*keys)

    def hold_until(self, keys, predicate, what, timeout=HOLD_TIMEOUT, interval=0.05):
        """Holds the keys together until predicate() is true (the key's effect shows), then releases them."""
        self.key_down(*keys)
        try:
            return wait_until(predicate, timeout, interval, what)
        finally:
            self.key_up(*keys)

    def tap(self, key):
        """Presses and at once releases one key (enough for Escape, which acts as a key-down event)."""
        self._tool("xdotool", "key", key)

    def close_window(self):
        """Sends the window a WM_DELETE_WINDOW client message, as a window manager does on close."""
        self._tool(WM_DELETE, self.xserver.display, str(self.window))

    def screenshot(self):
        """The window's current contents as an Image (read from the root window, cropped)."""
        x, y, width, height = self.geometry()
        data = self._tool("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y),
                          "-depth", "8", "ppm:-")
        return parse_ppm(data)

    def wait_exit(self, timeout=30.0):
        """Waits for the program to end and returns its exit status; kills it and raises on timeout."""
        try:
            self.status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            _kill_group(self.proc, 1.0)
            raise HarnessError("program did not end within %.1f s" % timeout)
        return self.status

    def running(self):
        """True while the program has not ended."""
        return self.proc.poll() is None

    def stdout(self):
        """Everything the program wrote to standard output so far, as text."""
        return self._read(self._out)

    def stderr(self):
        """Everything written to standard error so far, as text (under apitrace including its own lines)."""
        return self._read(self._err)

    def stderr_without_apitrace(self):
        """Standard error without the "apitrace: " lines that the tracer adds."""
        return "".join(line for line in self.stderr().splitlines(True) if not line.startswith("apitrace: "))

    @staticmethod
    def _read(f):
        if f is None:
            return ""
        # The program writes through the same file offset: reading must not move it.
        f.flush()
        fd = f.fileno()
        return os.pread(fd, os.fstat(fd).st_size, 0).decode(errors="replace")

    def stop(self):
        """Kills the program if it still runs and removes its temporary files (the trace included)."""
        if self.watch:
            self.watch.close()
            self.watch = None
        if self.proc:
            _kill_group(self.proc, 1.0)
            if self.proc.stdout:
                self.proc.stdout.close()
        for f in (self._out, self._err):
            if f:
                f.close()
        self._out = self._err = None
        shutil.rmtree(self.tmpdir, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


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


# Calls the program never makes. An SDL library that draws into a frame buffer object
# of its own (the compatibility library over SDL2) makes them around each swap to
# present it, together with a few the program does make.
_LIBRARY_ONLY = {"glIsEnabled", "glGetFloatv", "glBindFramebuffer", "glBlitFramebuffer"}
_PRESENTING = _LIBRARY_ONLY | {"glClearColor", "glClear", "glDisable", "glEnable", "glViewport", "glScissor"}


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
    Unless raw, the SDL library's own presentation of a frame buffer object is left out."""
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
                raise HarnessError("unreadable apitrace pickle output: %s" % error)
            result.append(Call(no, name, arglist, ret, flags))
        err = proc.stderr.read()
    if proc.returncode != 0:
        raise HarnessError("apitrace pickle failed: " + err.decode(errors="replace"))
    return result if raw else without_library_presenting(result)


# The program's last call of its GL set-up, before its first frame; no SDL library sets fog.
SET_UP_END = "glFogfv"
# More than the frames an SDL library may swap itself while the ten tries open windows.
_LIBRARY_FRAMES_AT_MOST = 12


def frame_bounds(trace):
    """(the call that ends the program's GL set-up or None, the call numbers of the calls that
    end the program's frames in order). The frames an SDL library clears and swaps itself while
    a window opens (the compatibility library over SDL2 does, once per try) come before the
    program's GL set-up and are left out."""
    ends = [c.no for c in read_calls(trace, "frame")]
    if not ends:
        return None, ends
    head = read_calls(trace, [(0, ends[min(len(ends), _LIBRARY_FRAMES_AT_MOST) - 1])], raw=True)
    set_up = next((c.no for c in head if c.name == SET_UP_END), None)
    return set_up, ends if set_up is None else [end for end in ends if end > set_up]


def frame_ends(trace):
    """The call numbers of the calls that end the program's frames, in order (see frame_bounds)."""
    return frame_bounds(trace)[1]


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


def _exit_on_signal(signum, frame):
    raise SystemExit(128 + signum)


def main():
    """Test-script entry: script.py ORVANE WM_DELETE [unittest args]; runs unittest with the rest."""
    global ORVANE, WM_DELETE
    # A terminated test still runs its cleanups, which stop its Xvfb and program.
    signal.signal(signal.SIGTERM, _exit_on_signal)
    signal.signal(signal.SIGHUP, _exit_on_signal)
    argv = list(sys.argv)
    if len(argv) >= 3 and not argv[1].startswith("-"):
        ORVANE, WM_DELETE = os.path.abspath(argv[1]), os.path.abspath(argv[2])
        del argv[1:3]
    result = unittest.main(argv=argv, verbosity=2, exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    if not result.testsRun:
        print("no test ran")
        sys.exit(1)
    if result.skipped:
        print("%d of %d tests skipped" % (len(result.skipped), result.testsRun))
        sys.exit(SKIP_STATUS)
