# SPDX-License-Identifier: MIT
"""The browser suite's fixture: the engine its tests run in, which tests run in which engines, and PageCase.

testkit.suite is its entry (`python3 -m testkit.suite --engine firefox`, or a
module of tests/web run alone). The page directory (default build-web/test)
holds the test build (scripts/web.sh --test) and has the user page beside it
(scripts/web.sh); the desktop viewer (default build/orvane) is the one the
screenshot comparison runs under Xvfb.

Where a test runs: what an engine can change (drawing, pixels, keys and focus,
pointer events reaching the page, visibility, storage, the service worker,
context loss) runs in all three; what has nothing of an engine in it (what the
wasm computes, the page's tables, the arithmetic of gestures) runs in
LOGIC_ENGINE only. A module says so with a line `ENGINES = (...)`, which
tests/web/CMakeLists.txt reads too, and a class or a test with @engines(...).
"""

import json
import os
import shutil
import sys
import tempfile
import unittest

from testkit import REPO, browsers, console, gl_arrays as a, page_server, pictures, viewer

# The engine that runs the page's engine-free logic.
LOGIC_ENGINE = "chromium"
# Frames after which key_state holds the keys pressed or let go before them: a frame reads the
# events that came before it, and the one under way may have read them just before they came.
SETTLE_FRAMES = 10


class Options:
    engine = "chromium"
    page_dir = os.path.join(REPO, "build-web", "test")
    viewer = os.path.join(REPO, "build", "orvane")


# The input events the page has handled, by type, and its changes of focus and sight; counted ahead
# of every listener of the page's own.
_SEEN = """(type => {
  if (!window.orvaneSeen) {
    window.orvaneSeen = {};
    // The last key events as the browser made them, for a key_state that does not come right.
    orvaneSeen.lastKeys = [];
    const count = t => e => {
      orvaneSeen[t] = (orvaneSeen[t] || 0) + 1;
      if (e.type.startsWith('key')) orvaneSeen.lastKeys = orvaneSeen.lastKeys.slice(-7).concat(
        [[e.type, e.key, e.code, e.keyCode, e.location, e.isTrusted].join(' ')]);
    };
    for (const t of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'pointerleave', 'keydown', 'keyup',
                   'visibilitychange'])
      document.addEventListener(t, count(t), true);
    // A window that loses its focus, or a page hidden, has SDL let go of every key.
    for (const t of ['blur', 'focus']) window.addEventListener(t, count(t), true);
  }
  return orvaneSeen[type] || 0;
})(%s)"""


def configure(engine, paths):
    """The engine, and the test page's directory and the desktop viewer where paths name them."""
    Options.engine = engine
    if paths:
        Options.page_dir = paths[0]
    if len(paths) > 1:
        Options.viewer = paths[1]


def engines(*names):
    """A class or a test that runs in these engines only (the engine is chosen after import)."""
    def declare(case):
        case.engines = names
        return case
    return declare


def runs_in(case_class, name, engine):
    """Whether the test runs in the engine: by its own declaration, its class's, or else its module's."""
    module = sys.modules[case_class.__module__]
    declared = getattr(getattr(case_class, name), "engines", None) or getattr(case_class, "engines", None) \
        or getattr(module, "ENGINES", None)
    return engine in (declared or browsers.ENGINES)


def logic_here():
    """Whether this run is the one engine that runs the page's engine-free logic."""
    return Options.engine == LOGIC_ENGINE


def in_turn(kinds, cases, every_case=False):
    """The (pointer kind, case) pairs a test of input runs: every pair in LOGIC_ENGINE, where the page's
    arithmetic on them is checked; elsewhere each kind reaches the page once, the cases in turn, or, where
    the engine can change each case (a button's place on the page), each case once, the kinds in turn."""
    if logic_here():
        return [(kind, case) for kind in kinds for case in cases]
    count = max(len(kinds), len(cases)) if every_case else len(kinds)
    return [(kinds[n % len(kinds)], cases[n % len(cases)]) for n in range(count)]


class EngineLoader(unittest.TestLoader):
    """Loads only the tests that run in Options.engine: the others are not there, rather than skipped."""

    def getTestCaseNames(self, case_class):
        return [name for name in super().getTestCaseNames(case_class) if runs_in(case_class, name, Options.engine)]


def wait_for_scene(page):
    """Until a screenshot shows a scene, within the step's bound."""
    page.browser.wait(lambda: viewer.showing_scene(page.screenshot()), "a scene", interval=0.05)


class _HeldResult:
    """A test's results held back: handed on to the real result, or dropped where the test runs again."""

    # What a test's run reads of its result.
    failfast = shouldStop = buffer = False

    def __init__(self):
        self.calls = []

    def __getattr__(self, name):
        if not name.startswith(("start", "stop", "add")):
            raise AttributeError(name)
        return lambda *args: self.calls.append((name, args))

    def hand_on(self, result):
        for name, args in self.calls:
            if hasattr(result, name):
                getattr(result, name)(*args)


class PageCase(unittest.TestCase):
    """Each test gets a fresh page, started up to its info screen: in a fresh browser context of the
    module's browser in Chromium and Firefox, in a browser of its own in WebKitGTK (browsers.shared).

    A test whose browser stopped answering a call (the browser's own fault, or the
    page's) runs once more on fresh browsers, and says so; where it stops answering
    again, that is the test's result.
    """

    # What the address asks of the test page's context (src/web/capture/capture.cpp).
    QUERY = ""
    # The page server's request handler, where a case serves more than the page's files.
    HANDLER = None
    # A browser of the test's own, its page in the browser's profile rather than a context of its own.
    OWN_BROWSER = False
    # The first call a browser of this run left unanswered, if any.
    stopped_answering = None

    def page_dir(self):
        return Options.page_dir

    def setUp(self):
        self.server = page_server.PageServer(self.page_dir(), handler=self.HANDLER).start()
        self.browser = self.page = None
        # Also where a subclass's setUp fails after this one: unittest then calls no tearDown.
        self.addCleanup(self.tearDown)
        self.browser = browsers.shared(Options.engine, self.OWN_BROWSER)
        self.page = self.browser.open(self.server.url("orvane.html" + self.QUERY))
        self.page.wait_for_line(console.reader_line(pictures.PICTURES[1]))

    def tearDown(self):
        """Stops the browser and the server; once stopped, again does nothing."""
        if self.browser:
            if self.browser.unanswered and not self.stopped_answering:
                self.stopped_answering = str(self.browser.unanswered)
            browsers.let_go(self.browser, self.page)
            self.browser = self.page = None
        if self.server:
            self.server.stop()
            self.server = None

    def run(self, result=None):
        if result is None:
            return super().run()
        self.stopped_answering = None
        first = _HeldResult()
        super().run(first)
        if not self.stopped_answering:
            first.hand_on(result)
            return result
        print("%s: the browser stopped answering, so the test runs once more on fresh browsers: %s"
              % (self.id(), self.stopped_answering.split("\n")[0]), flush=True)
        return super().run(result)

    def start_scene(self, key):
        # Held until the scene shows: a loaded machine may stall the page longer than a short tap.
        self.inputs("keydown", 1, lambda: self.page.key_down(key))
        wait_for_scene(self.page)
        self.page.key_up(key)

    def in_each_scene(self, keys, check):
        """Runs check(key) once per scene key, each on a fresh page that shows the scene."""
        for n, key in enumerate(keys):
            with self.subTest(scene=key):
                if n:
                    self.tearDown()
                    self.setUp()
                self.start_scene(key)
                check(key)

    def inputs(self, event, count, action):
        """Does action, then waits until the page has handled count more input events of the type.

        A driver's call may return before the page has the event (a pointer's is handed on
        to the page's thread later): the frames that key_state is given start from here.
        """
        before = self.page.evaluate(_SEEN % json.dumps(event))
        action()
        self.browser.wait(lambda: self.page.evaluate(_SEEN % json.dumps(event)) >= before + count,
                          "%d %s event(s) in the page" % (count, event))

    def assert_held(self, want, what):
        """That key_state comes to hold exactly the keys in want.

        It is read until it does, or holds a new key outside want, or the program
        has begun SETTLE_FRAMES frames since: it changes only as the program
        reads its events, once a frame, so by then it holds what it will.
        """
        before, start = browsers.held_keys(self.page), browsers.frames(self.page)

        def settled():
            held, frames = browsers.held_keys(self.page), browsers.frames(self.page)
            # A key that came down, and is not wanted, is wrong already.
            return (held == want or held - want - before or frames >= start + SETTLE_FRAMES) and (held, frames)
        held, frames = self.browser.wait(settled, what)
        if held != want:
            seen = self.page.evaluate("window.orvaneSeen || {}")
            self.assertEqual(held, want, "%s: key_state holds %s after %d frames (the page's input events so far: %s;"
                             " the page now: %s)" % (what, sorted(held), frames - start, json.dumps(seen, sort_keys=True),
                                                     self.page.state()))

    def run_frames(self, count, what):
        """Until the program has begun count more frames."""
        start = browsers.frames(self.page)
        self.browser.wait(lambda: browsers.frames(self.page) >= start + count, "%d frames %s" % (count, what))

    def captured(self, frames=1):
        return a.parse_capture(browsers.capture(self.page, frames))

    def assert_arrays(self, got, want):
        found = a.differences(got, want)
        self.assertEqual(found, [], "the arrays differ from the reference:\n" + "\n".join(found))


# Until the worker of this page's build controls it, with all its files kept.
KEPT = """(async () => {
  const registration = await navigator.serviceWorker.ready;
  if (!navigator.serviceWorker.controller) return false;
  const names = (await caches.keys()).filter(n => n.startsWith('orvane-'));
  if (names.length !== 1) return false;
  const kept = (await (await caches.open(names[0])).keys()).map(r => new URL(r.url).pathname.slice(1));
  return [names[0], kept.sort()];
})()"""
FILES = sorted(["orvane.html", "orvane.js", "orvane.wasm", "orvane.data", "orvane.webmanifest", "orvane-192.png",
                "orvane-512.png"])


class AppCase(PageCase):
    """The user page, served from a copy of the build that a test may rebuild as a new version."""

    def page_dir(self):
        self.build = tempfile.mkdtemp(prefix="orvane-app-")
        self.addCleanup(shutil.rmtree, self.build, True)
        user = os.path.dirname(Options.page_dir)
        for name in FILES + ["orvane-sw.js"]:
            shutil.copy(os.path.join(user, name), self.build)
        return self.build

    def visit(self):
        """Loads the page again, up to its info screen: a new document, with console lines of its own."""
        self.page.evaluate("window.orvaneVisited = true")
        self.page.navigate(self.server.url("orvane.html"))
        self.page.wait_for("!window.orvaneVisited && document.readyState === 'complete'", what="the page again")
        del self.page.console[:]
        self.page.wait_for("typeof _orvane_frames === 'function' && _orvane_frames() > 0 ||"
                           " document.getElementById('console').textContent.includes(%r)"
                           % console.reader_line(pictures.PICTURES[1]), what="the info screen again")

    def kept(self):
        return self.page.wait_for(KEPT, what="the service worker in control, with the page's files kept")
