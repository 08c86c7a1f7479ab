# SPDX-License-Identifier: MIT
"""What the three browsers share: their processes, profile and log, start and stop, and bounded waits.

Every protocol call serves a step of a test (a console line awaited, a
screenshot, a key pressed). A step has a bound, given by the test or else the
browser's generous default; each call waits as long as its step has left, never
a fixed socket timeout, so a loaded machine makes a test slower but not wrong.
A browser that stops answering, or ends, is reported with the step it was in.
"""

import contextlib
import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket

from testkit import pictures, procs, xserver

# The bound of a step that the test gives none: generous, as for a loaded machine's frames.
STEP_BOUND = 240.0
# How long one wait on a socket lasts before the browser's processes are looked at again.
SLICE = 1.0
# How long past a wait's end a call that its condition made may take to answer: a call cut off
# at the end would say that the browser stopped answering, where it was the condition that ran out.
CALL_GRACE = 30.0


class Steps:
    """The test steps under way, innermost last, each (what, deadline, bound); an inner one ends by its outer's end."""

    def __init__(self, bound):
        self.bound = bound
        self.stack = []

    @contextlib.contextmanager
    def step(self, what, bound=None, grace=0.0):
        """Yields the step's deadline; the calls inside it may take grace seconds more to answer."""
        bound = self.bound if bound is None else bound
        deadline = time.monotonic() + bound
        if self.stack:
            outer, outer_deadline, outer_bound = self.stack[-1]
            what = "%s, in %s" % (what, outer)
            if outer_deadline < deadline:
                deadline, bound = outer_deadline, outer_bound
        self.stack.append((what, deadline + grace, bound))
        try:
            yield deadline
        finally:
            self.stack.pop()

    @contextlib.contextmanager
    def aside(self, what, bound):
        """A step of its own, outside those under way (which may have run out)."""
        saved, self.stack = self.stack, []
        try:
            with self.step(what, bound):
                yield
        finally:
            self.stack = saved

    def current(self, call):
        """(what, deadline, bound) of the step a protocol call serves: the innermost, or one of its own."""
        if self.stack:
            return self.stack[-1]
        return call, time.monotonic() + self.bound, self.bound


def note(what, engine):
    """Where ORVANE_BROWSER_NOTES names a file, a line per browser started ("start", and "shared" for one
    that a module's tests share) and per page opened in a shared one ("page"): how many browsers a suite
    starts, and how many one browser per test would start (start - shared + page)."""
    if os.environ.get("ORVANE_BROWSER_NOTES"):
        with open(os.environ["ORVANE_BROWSER_NOTES"], "a") as f:
            f.write("%s %s\n" % (what, engine))


class Browser:
    """One browser of an engine with a fresh profile, its processes in their own groups, perhaps its own Xvfb.

    The engine's module starts it (start(browser, **options) -> session) and
    makes its tabs (session.tab() -> tab); this class holds what every engine
    has alike and stops it all again.
    """

    def __init__(self, engine, module, timeout=STEP_BOUND, **options):
        self.engine = engine
        self.module = module
        self.options = options
        self.steps = Steps(timeout)
        self.profile = tempfile.mkdtemp(prefix="orvane-%s-" % engine)
        # Where the page's downloads land, in the engines that can be told (browsers.allow_downloads).
        self.downloads = os.path.join(self.profile, "downloads")
        os.makedirs(self.downloads)
        self.log = tempfile.TemporaryFile()
        self.procs = []
        self.x = None
        self.session = None
        # The error of the call it did not answer: it is given again at once to every call after it.
        self.unanswered = None
        # What a wait that runs out tells of the page beside its own error (Page.state).
        self.describe = None
        # Whether tests take turns in it, each page in a browser context of its own (browsers.shared).
        self.shared = False

    # What the engines' modules use.

    def start_x(self):
        """An own X server for the engine (WebGL on Mesa's llvmpipe); its environment."""
        self.x = xserver.XServer(screen="1280x1024x24").start()
        return self.x.env()

    def spawn(self, args, env=None):
        """Starts one of the browser's programs in a session of its own, its output into the browser's log;
        it ends with the test's process, however that ends."""
        proc = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                                start_new_session=True, preexec_fn=procs.die_with_parent)
        self.procs.append(proc)
        return proc

    def check_alive(self, what):
        for proc in self.procs:
            if proc.poll() is not None:
                raise procs.KitError("%s ended (status %s) during %s: %s"
                                     % (self.engine, proc.returncode, what, self.output()[-3000:]))

    def not_answering(self, call, step):
        """The error of a browser that has not answered a call within the step's bound, with its processes'
        states and its log's end.

        A browser that has left one call unanswered is not asked again: each later call fails at once.
        """
        what, _, bound = step
        processes = [line for proc in self.procs for line in procs.group_report(proc.pid)]
        self.unanswered = procs.KitError(
            "%s stopped answering: no answer to %s within the %.0f s bound of the step: %s\n"
            "its processes: %s\nthe end of its log:\n%s"
            % (self.engine, call, bound, what, "; ".join(processes), self.output()[-3000:]))
        return self.unanswered

    def check_answering(self):
        """Raises the error of the call the browser left unanswered, if it has left one."""
        if self.unanswered:
            raise procs.KitError("%s was not asked: it left a call unanswered before: %s"
                                 % (self.engine, self.unanswered))

    def wait(self, predicate, what, bound=None, interval=0.02):
        """predicate()'s first true value within the step's bound; the calls it makes share that bound,
        with CALL_GRACE more to answer. A wait that runs out says what state the page was in then.
        """
        with self.steps.step(what, bound, grace=CALL_GRACE) as deadline:
            try:
                return procs.wait_until(predicate, max(deadline - time.monotonic(), 0.0), interval=interval,
                                        what=what)
            except procs.TimedOut as e:
                if self.describe is None or getattr(e, "described", False):
                    raise
                described = procs.TimedOut("%s; the page then: %s" % (e, self.described()))
                described.described = True
                raise described from None

    def described(self):
        try:
            with self.steps.aside("the page's state", 20.0):
                return self.describe()
        except procs.KitError as e:
            return "not known (%s)" % str(e).split("\n")[0]

    # What the tests use.

    def start(self):
        with self.steps.step("the start of " + self.engine):
            self.session = self.module.start(self, **self.options)
        return self

    def open(self, url):
        """Opens url in the browser's tab at 1100 x 800 and returns its Page."""
        # A shared browser's downloads folder holds no earlier test's files.
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))
        if self.shared:
            note("page", self.engine)
        with self.steps.step("opening " + url):
            page = Page(self, self.session.tab(self.shared))
            page.set_viewport(1100, 800)
            page.navigate(url)
        return page

    def output(self):
        if self.log.closed:
            return ""
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def stop(self):
        if self.session:
            try:
                with self.steps.step("closing " + self.engine, 10.0):
                    self.session.close()
            except (procs.KitError, OSError, websocket.WebSocketException):
                pass  # it is stopped by its process groups below
            self.session = None
        for proc in self.procs:
            procs.kill_group(proc, 5.0)
        self.procs = []
        if self.x:
            self.x.stop()
            self.x = None
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class Channel:
    """Commands and their answers as JSON over one websocket, with the events that arrive meanwhile.

    is_error(message) says whether an answer is an error. Each answer is waited
    for in slices while the step lasts, looking at the browser between them.
    """

    def __init__(self, browser, ws, is_error):
        self.browser = browser
        self.ws = ws
        self.is_error = is_error
        self.next_id = 0
        self.events = []

    def send(self, method, **params):
        self.browser.check_answering()
        step = what, deadline, _ = self.browser.steps.current(method)
        self.next_id += 1
        self.ws.settimeout(max(deadline - time.monotonic(), SLICE))
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise self.browser.not_answering(method, step)
            self.ws.settimeout(min(SLICE, left))
            try:
                message = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                self.browser.check_alive(what)
                continue
            if message.get("id") == self.next_id:
                if self.is_error(message):
                    raise procs.KitError("%s during %s: %s" % (method, what, json.dumps(message)[:2000]))
                return message.get("result", {})
            self.events.append(message)

    def close(self):
        self.ws.close()


def connect(browser, url, what):
    """A websocket to the browser at url, tried until it answers within the step."""
    def attempt():
        browser.check_alive(what)
        try:
            return websocket.create_connection(url, timeout=SLICE, suppress_origin=True, skip_utf8_validation=True)
        except (OSError, websocket.WebSocketException):
            return None
    return browser.wait(attempt, what, interval=0.1)


class Page:
    """One tab of a browser, alike in every engine: evaluation, console lines, keys, pointers, screenshots.

    The engine's tab does the protocol; console and errors hold the page's
    console lines and its exceptions and error lines, as far as pump() has read them.
    """

    def __init__(self, browser, tab):
        self.browser = browser
        self.tab = tab
        self.console = tab.console
        self.errors = tab.errors
        self.pressed = 0
        browser.describe = self.state

    def step(self, what, bound=None):
        """A test step: the protocol calls inside it wait at most its bound."""
        return self.browser.steps.step(what, bound)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (awaited if it is a promise)."""
        return self.tab.evaluate(expression)

    def state(self):
        """What the page is doing, as a wait that runs out reports it: its frames, sight, focus, WebGL context,
        the events SDL has yet to hand the program and the keys it counts as down, and the test build's
        last errors and console lines."""
        return self.evaluate("""JSON.stringify({
  frames: typeof _orvane_frames === 'function' ? _orvane_frames() : null,
  heldKeyBits: typeof _orvane_held_keys === 'function' ? _orvane_held_keys() : null,
  hidden: document.hidden, focused: document.hasFocus(),
  contextLost: !!(window.Module && (window.OrvanePage && OrvanePage.contextLost || Module.ctx && Module.ctx.isContextLost())),
  waitingToDraw: !!(window.OrvanePage && OrvanePage.resume),
  sdl: window.SDL && SDL.events ? {queued: SDL.events.map(e => e.type + (e.keyCode ? ' ' + e.keyCode : '')),
                                   pressed: Object.keys(SDL.keyboardMap)} : null,
  errors: window.orvaneTest ? orvaneTest.errors.slice(-3) : null,
  lastLines: window.orvaneTest ? orvaneTest.console.slice(-3) : null})""")

    def pump(self):
        """Reads the console lines and errors that have come so far."""
        self.tab.pump()

    def navigate(self, url):
        self.tab.navigate(url)

    def wait_for(self, expression, timeout=None, what=None):
        """Waits until the expression is truthy in the page; returns its value."""
        return self.browser.wait(lambda: self.evaluate(expression), what or expression, timeout)

    def wait_for_line(self, line, timeout=None):
        def seen():
            self.pump()
            return line in self.console
        self.browser.wait(seen, "console line %r" % line, timeout, interval=self.tab.line_interval)

    def key_down(self, *names):
        self.tab.key_down(names)

    def key_up(self, *names):
        self.tab.key_up(names)

    def tap(self, name):
        self.key_down(name)
        self.key_up(name)

    def box(self, selector):
        """[left, top, width, height] of the element in the viewport."""
        return self.evaluate("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                             " return [r.left, r.top, r.width, r.height]; })()" % json.dumps(selector))

    def centre(self, selector):
        x, y, w, h = self.box(selector)
        return int(x + w / 2), int(y + h / 2)

    def screenshot(self):
        """The canvas as shown, 1024 x 576, as an Image."""
        with self.step("a screenshot of the canvas"):
            box = self.box("#canvas")
            if self.tab.clips:
                return pictures.parse_png(self.tab.png(box))
            return pictures.parse_png(self.tab.png(None), crop=[int(round(v)) for v in box])

    def page_png(self):
        """The viewport as PNG bytes."""
        with self.step("a screenshot of the page"):
            return self.tab.png(None)

    def set_viewport(self, width, height, mobile=False):
        """The window's inner size; mobile as a phone, where the engine can: the viewport tag counts, touch is on."""
        self.tab.set_viewport(width, height, mobile)

    # Pointers, the same in every engine: "mouse", "pen" or "touch" (fingers), as far as its automation has them.

    def press(self, selectors, kinds=("mouse",)):
        """Holds each element down with its own pointer of the kind beside it."""
        self.press_at([self.centre(sel) for sel in selectors], kinds)

    def press_at(self, points, kinds=("mouse",), shift=False):
        """Puts a pointer of the kind beside it down on each point of the viewport, with Shift held where asked."""
        self.tab.down(points, list(kinds), shift)
        self.pressed = len(points)

    def move_to(self, points):
        """Moves the pressed pointers, each to its point, still pressed."""
        self.tab.move(points)

    def move_pointers(self, x, y):
        """Moves the pressed pointers all to (x, y) in the viewport, still pressed."""
        self.tab.move([(x, y)] * self.pressed)

    def release(self):
        """Lifts the pointers that were put down (and Shift with them)."""
        self.tab.up()
        self.pressed = 0

    def cancel(self):
        """Cancels the touch of the fingers down (DevTools alone can)."""
        self.tab.cancel()
        self.pressed = 0

    def hover(self, point):
        """Moves the mouse, not pressed, to the point."""
        self.tab.hover(point)

    def wheel(self, point, delta_y):
        """One wheel event of delta_y pixels over the point."""
        self.tab.wheel(point, delta_y)

    def double_tap(self, point, kind):
        """Two taps (or clicks) of one pointer of the kind on the point."""
        self.tab.double_tap(point, kind)

    def close(self):
        self.tab.close()
