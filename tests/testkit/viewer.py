# SPDX-License-Identifier: MIT
"""The viewer's driver: the real program on an XServer, optionally under `apitrace trace`, with its window
found, keys pressed through xdotool, holds bounded by the frames the window shows, screenshots and its
standard output and error.

    with XServer() as x, Viewer(x, trace=True) as app:
        app.wait_window()
        app.hold_frames(["1"], 2)
        app.tap("Escape")
        status = app.wait_exit()
"""

import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

from testkit import REPO
from testkit.console import REPORT_END
from testkit.frame_watch import FrameWatch
from testkit.pictures import parse_ppm
from testkit.procs import KitError, die_with_parent, kill_group, wait_until

# The binary and the window-close helper; test scripts set them from their command line (testkit.suite).
ORVANE = os.path.join(REPO, "build", "orvane")
WM_DELETE = os.path.join(REPO, "build", "tests", "e2e", "wm_delete")

# Frames a key may miss after it is pressed: the frame under way reads the key state
# its previous event poll left, and that poll may have run just before the press.
KEY_LAG_FRAMES = 2

# How long a hold may wait for its frames: a generous bound for a loaded machine, never a figure a test checks.
HOLD_TIMEOUT = 240.0


class Viewer:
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
                                     stderr=self._err, start_new_session=True, preexec_fn=die_with_parent)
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
            raise KitError("%s failed (%d): %s" % (args[0], done.returncode,
                                                       done.stderr.decode(errors="replace")))
        return done.stdout

    def _find_window(self):
        """The id of the visible window named Orvane, or None (also when several are visible)."""
        if self.proc.poll() is not None:
            raise KitError("program ended (status %d) before its window showed:\n%s"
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
            wait_until(lambda: REPORT_END.search(self.stdout()), max(deadline - time.monotonic(), 1.0),
                       what="the context report")
        self.watch = FrameWatch(self.xserver.display, self.window)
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
                raise KitError("the program ended after %d of %d frames" % (seen, count))
            left = deadline - time.monotonic()
            if left <= 0:
                raise KitError("%d of %d frames shown after %.0f s" % (seen, count, timeout))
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
            kill_group(self.proc, 1.0)
            raise KitError("program did not end within %.1f s" % timeout)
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
            kill_group(self.proc, 1.0)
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


# The divider between the eye views: the last column of the left half and the first of the right.
DIVIDER_COLUMNS = (511, 512)
WHITE = b"\xff\xff\xff"


def white_columns(image):
    """The columns that are white from the top row to the bottom one."""
    width, data = image.width, image.data
    top = [x for x in range(width) if data[3 * x:3 * x + 3] == WHITE]
    rows = range(1, image.height)
    return [x for x in top if all(data[3 * (y * width + x):3 * (y * width + x) + 3] == WHITE for y in rows)]


def scene_faults(image):
    """What keeps the screenshot from showing a scene frame, as the program draws one: a white divider of
    exactly columns 511 and 512, from top to bottom, and something drawn in each eye view beside it.
    Empty when it shows one."""
    faults = []
    columns = white_columns(image)
    if not columns:
        faults.append("no column is white from top to bottom: no divider")
    elif tuple(columns) != DIVIDER_COLUMNS:
        faults.append("the columns white from top to bottom are %s, the divider's are 511 and 512"
                      % ", ".join(map(str, columns)))
    width, data = image.width, image.data
    for name, x0, x1 in (("left half (the right eye's view)", 0, DIVIDER_COLUMNS[0]),
                         ("right half (the left eye's view)", DIVIDER_COLUMNS[1] + 1, width)):
        if not any(max(data[3 * (y * width + x0):3 * (y * width + x1)]) for y in range(image.height)):
            faults.append("nothing is drawn in the %s" % name)
    return faults


def showing_scene(image):
    """True when the screenshot shows a scene frame (see scene_faults)."""
    return not scene_faults(image)


def wait_for_scene(screenshot, info, what, timeout=HOLD_TIMEOUT):
    """Waits until screenshot() shows something else than info (the info screen as it was), the same in
    two screenshots in a row (one may catch the window while the server takes a frame in, part old and
    part new), then fails at once, with what is wrong, unless that is a scene frame. Returns it."""
    last = [info]

    def settled():
        shot = screenshot()
        same = shot.data == last[0].data
        last[0] = shot
        return shot if same and shot.data != info.data else None
    shot = wait_until(settled, timeout, 0.05, what + " after the info screen")
    faults = scene_faults(shot)
    if faults:
        raise AssertionError("%s: the window shows no scene frame after the info screen: %s"
                             % (what, "; ".join(faults)))
    return shot


def info_screen(app, timeout=HOLD_TIMEOUT):
    """A screenshot of the info screen: the same before and after a frame the window showed. The
    window's first damage may be its own mapping, black, before the program's first picture."""
    deadline = time.monotonic() + timeout
    shown = app.wait_frames_shown(1, timeout)
    shot = app.screenshot()
    while True:
        shown = app.wait_frames_shown(shown + 1, max(deadline - time.monotonic(), 1.0))
        again = app.screenshot()
        if again.data == shot.data:
            return again
        if time.monotonic() > deadline:
            raise AssertionError("the info screen changes from frame to frame")
        shot = again


def start_scene(app, key):
    """On the info screen: holds the scene's digit key until the window shows something else, which
    must be the scene (see wait_for_scene)."""
    info = info_screen(app)
    app.key_down(key)
    try:
        return wait_for_scene(app.screenshot, info, "scene " + key)
    finally:
        app.key_up(key)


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
