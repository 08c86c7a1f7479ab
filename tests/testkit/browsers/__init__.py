# SPDX-License-Identifier: MIT
"""The browser build in three engines from Debian, each over its own protocol, and the test page's hooks.

    with PageServer(directory) as server, launch("firefox") as browser:
        page = browser.open(server.url("orvane.html"))
        page.wait_for_line("Loaded 24 bit bmp.")
        page.tap("1")
        image = page.screenshot()

- chromium: headless Chromium over the DevTools protocol (chromium.py);
- firefox: Firefox ESR over WebDriver BiDi, in an own Xvfb (firefox.py);
- webkit: WebKitGTK's MiniBrowser by WebKitWebDriver over classic WebDriver, in an own Xvfb (webkit.py).

Every engine has a fresh profile; the page comes from an own HTTP server on
127.0.0.1 (testkit.page_server) or from disk, for the one-file page. Each
protocol call waits as long as the test step it serves (lifecycle.py).
"""

import atexit
import base64
import os

from testkit import procs
from testkit.browsers import chromium, firefox, lifecycle, webkit

ENGINES = {"chromium": chromium, "firefox": firefox, "webkit": webkit}


def launch(engine, **options):
    """A started browser of the engine: "chromium", "firefox" or "webkit".

    timeout is the bound of a step the test gives none; extra_args go to Chromium.
    """
    browser = lifecycle.Browser(engine, ENGINES[engine], **options)
    lifecycle.note("start", engine)
    try:
        return browser.start()
    except BaseException:
        browser.stop()
        raise


# The browser a process's tests share where the engine gives each tab a context of its own.
_shared = {}


def shared(engine, own=False):
    """A started browser of the engine for one test. Chromium and Firefox keep one for the whole
    process (a test module), each test's tab in a fresh browser context or user context (Session.tab);
    WebKitGTK's classic WebDriver has no such contexts, so each test gets a browser of its own there,
    as does a test that asks for one (own: Chromium's contexts are off the record)."""
    if own or not ENGINES[engine].CONTEXTS:
        return launch(engine)
    browser = _shared.get(engine)
    if browser is None or browser.unanswered:
        if browser:
            browser.stop()
        browser = _shared[engine] = launch(engine)
        browser.shared = True
        lifecycle.note("shared", engine)
        atexit.register(browser.stop)
    return browser


def let_go(browser, page):
    """Closes the test's page; stops the browser unless it is the process's shared one and sound."""
    sound = not browser.unanswered
    if page:
        try:
            page.close()
        except (OSError, lifecycle.websocket.WebSocketException, procs.KitError):
            sound = False
    if not (sound and _shared.get(browser.engine) is browser):
        if _shared.get(browser.engine) is browser:
            del _shared[browser.engine]
        browser.stop()


# The test build's hooks (src/web/capture/capture.cpp).

# Program keys in the order of the test build's orvane_held_keys bits (src/platform/program_keys.h).
HELD_KEY_BITS = ["1", "2", "3", "q", "a", "w", "s", "e", "d", "Up", "Down", "Left", "Right",
                 "KP_0", "KP_Add", "KP_Subtract", "Escape"]

# The bytes of HEAPU8 from `at`, `n` of them, as base64 (in slices: apply takes so many arguments).
_BASE64_OF_HEAP = """
  const bytes = HEAPU8.subarray(at, at + n);
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(s);"""


def capture(page, frames=1, timeout=None):
    """The next whole frames' arrays handed to the GL, base64 of their words."""
    page.evaluate("_orvane_capture(%d)" % frames)
    page.wait_for("_orvane_capture_done()", timeout, what="%d captured frames" % frames)
    return page.evaluate("(() => { const at = _orvane_capture_words(), n = 4 * _orvane_capture_size();%s })()"
                         % _BASE64_OF_HEAP)


def held_keys(page):
    """The names of the program keys that key_state holds now."""
    mask = page.evaluate("_orvane_held_keys()")
    return {name for n, name in enumerate(HELD_KEY_BITS) if mask >> n & 1}


def frames(page):
    """The frames the program has begun, info screen included."""
    return page.evaluate("_orvane_frames()")


def call_on_arrays(page, function, data, count, out_bytes):
    """Runs the test build's function(in, count, out) on data (bytes); returns the bytes it wrote to out."""
    script = """(() => {
  const data = Uint8Array.from(atob('%s'), c => c.charCodeAt(0));
  const input = _orvane_buffer(0, data.length);
  HEAPU8.set(data, input);
  const at = _orvane_buffer(1, %d), n = %d;
  %s(input, %d, at);%s
})()""" % (base64.b64encode(data).decode(), out_bytes, out_bytes, function, count, _BASE64_OF_HEAP)
    return base64.b64decode(page.evaluate(script))


def turned_hypercube(page):
    """From the info screen: the hypercube, turned through the fourth dimension and orbited a little, so that
    its depth shows (the docs' pictures, scripts/pictures)."""
    page.key_down("1")
    page.wait_for("_orvane_frames() > 20", what="the hypercube")
    page.key_up("1")
    page.key_down("q", "w", "Right")
    start = frames(page)
    page.wait_for("_orvane_frames() > %d" % (start + 40), what="turning")
    page.key_up("q", "w", "Right")


def idle(page, turns):
    """Lets the page run `turns` turns of 20 ms timers: bounded by the page's own answers, not by a clock."""
    for _ in range(turns):
        page.evaluate("new Promise(r => setTimeout(r, 20))")


def shown(element_id):
    """An expression: the element's text once the page has it and shows it, else false."""
    return "(e => !!e && !e.hidden && e.textContent)(document.getElementById(%r))" % element_id


ENDED = "Orvane has ended (exit status 0). Reload the page to start it again."


def wait_ended(page):
    """The page's line once the program has ended."""
    return page.wait_for("!document.getElementById('ended').hidden && document.getElementById('ended').textContent",
                         what="the page's line that the program ended")


def allow_downloads(page):
    """Has the page's downloads land in page.browser.downloads; False where the engine's driver cannot."""
    if page.browser.engine == "chromium":
        page.tab.send("Browser.setDownloadBehavior", behavior="allow", downloadPath=page.browser.downloads,
                      browserContextId=page.tab.context, eventsEnabled=False)
        return True
    # Firefox is told by its profile; classic WebDriver has no download in WebKitGTK's driver.
    return page.browser.engine == "firefox"


def downloaded(page, suffix, what):
    """The path of the one finished download of the page's naming (orvane-…) ending in suffix, within the step's bound."""
    def found():
        names = os.listdir(page.browser.downloads)
        # A download under way is a partial or randomly named file beside its name (Firefox's .part and its
        # temporary "6qDXWH9g.webm", Chromium's .crdownload), renamed to the page's name when it is whole.
        if len(names) != 1 or not (names[0].startswith("orvane-") and names[0].endswith(suffix)):
            return False
        path = os.path.join(page.browser.downloads, names[0])
        try:
            return os.path.getsize(path) > 0 and path
        except FileNotFoundError:  # renamed between the listing and the look
            return False
    return page.browser.wait(found, what, interval=0.05)


# The test page's WebGL context made lost, and the page's line that says so.
LOSE = "Module.ctx.getExtension('WEBGL_lose_context')"
FAILURE = "!document.getElementById('failure').hidden && document.getElementById('failure').textContent"


class Hider:
    """Hides the page and shows it again, each engine by its own protocol (a tab over it, in its context)."""

    def __init__(self, page):
        self.page, self.tab, self.session = page, page.tab, page.browser.session

    def hide(self):
        if self.page.browser.engine == "chromium":
            self.cover = self.tab.send("Target.createTarget", url="about:blank",
                                       browserContextId=self.tab.context)["targetId"]
        elif self.page.browser.engine == "firefox":
            self.cover = self.tab.send("browsingContext.create", type="tab", userContext=self.tab.user)["context"]
        else:
            self.rect = self.session.call("GET", "/window/rect")
            self.session.call("POST", "/window/minimize", {})
        self.page.wait_for("document.hidden", what="the page hidden")

    def show(self):
        if self.page.browser.engine == "chromium":
            self.tab.send("Target.closeTarget", targetId=self.cover)
        elif self.page.browser.engine == "firefox":
            self.tab.send("browsingContext.close", context=self.cover)
        else:
            self.session.call("POST", "/window/rect", {k: self.rect[k] for k in ("width", "height")})
        self.page.wait_for("!document.hidden", what="the page shown again")
