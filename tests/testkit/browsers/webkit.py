# SPDX-License-Identifier: MIT
"""WebKitGTK's MiniBrowser in an own Xvfb, driven by WebKitWebDriver over classic WebDriver.

Classic WebDriver cannot listen to the console, so the page's lines come from
the test build's own record (src/web/capture/test_hooks.js), or from the page's console
element.
"""

import base64
import glob
import json
import socket
import time
import urllib.error
import urllib.request

from testkit import procs
from testkit.browsers import actions
from testkit.browsers.firefox import free_port

# Whether each tab can have a browser context of its own (classic WebDriver has none).
CONTEXTS = False

# WebDriver errors that say the driver was slow, not that the command is wrong: a command that reads,
# and so may be sent again, is sent again while its step lasts.

SLOW = {"timeout", "script timeout"}


def minibrowser():
    """libwebkit2gtk-4.1-0's MiniBrowser, under the machine's multiarch directory."""
    found = glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")
    if not found:
        raise procs.KitError("no MiniBrowser: scripts/setup.sh --web installs libwebkit2gtk-4.1-0")
    return found[0]


def start(browser):
    env = browser.start_x()
    driver = Driver(browser, free_port())
    browser.spawn(["WebKitWebDriver", "--port=%d" % driver.port], env=env)

    def status():
        browser.check_alive("the wait for WebKitWebDriver")
        try:
            return driver.request("GET", "/status", retry=False)
        except OSError:
            return None
    browser.wait(status, "WebKitWebDriver's status", interval=0.1)
    caps = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
        "binary": minibrowser(), "args": ["--automation"]},
        # The test's step bounds each command, not the driver: its own limits are lifted to an hour.
        "timeouts": {"script": 3600000, "pageLoad": 3600000}}}}
    driver.session = driver.request("POST", "/session", caps, retry=False)["sessionId"]
    return driver


class Driver:
    """WebKitWebDriver's HTTP end; every request waits as long as its step has left."""

    def __init__(self, browser, port):
        self.browser = browser
        self.port = port
        self.session = None

    def request(self, method, path, body=None, retry=True):
        self.browser.check_answering()
        step = what, deadline, _ = self.browser.steps.current("%s %s" % (method, path))
        data = None if body is None else json.dumps(body).encode()
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise self.browser.not_answering("%s %s" % (method, path), step)
            req = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path), data=data, method=method,
                                         headers={"Content-Type": "application/json"})
            try:
                with urllib.request.urlopen(req, timeout=left) as r:
                    return json.load(r)["value"]
            except urllib.error.HTTPError as e:
                answer = e.read().decode(errors="replace")
                try:
                    error = json.loads(answer)["value"].get("error")
                except (ValueError, KeyError, AttributeError):
                    error = None
                if retry and error in SLOW and time.monotonic() < deadline:
                    self.browser.check_alive(what)
                    continue
                raise procs.KitError("WebKitWebDriver answered %s %s with %d during %s: %s"
                                     % (method, path, e.code, what, answer[:2000]))
            except (socket.timeout, TimeoutError):
                self.browser.check_alive(what)
                raise self.browser.not_answering("%s %s" % (method, path), step)

    def call(self, method, path, body=None, retry=False):
        return self.request(method, "/session/%s%s" % (self.session, path), body, retry)

    def tab(self, own_context):
        assert not own_context, "classic WebDriver has no browser contexts"
        return Tab(self)

    def close(self):
        self.request("DELETE", "/session/" + self.session, retry=False)


class Tab:
    """The MiniBrowser's page over classic WebDriver."""

    line_interval = 0.05
    # The canvas is cut from the viewport's screenshot: WebKitGTK's element screenshot of it may
    # miss the top of a frame the program is still drawing.
    clips = False

    def __init__(self, driver):
        self.driver = driver
        self.console = []
        self.errors = []
        pointers = actions.Pointers(self.perform, wheel_from_last=True)
        self.down, self.move, self.up, self.cancel = pointers.down, pointers.move, pointers.up, pointers.cancel
        self.hover, self.wheel, self.double_tap = pointers.hover, pointers.wheel, pointers.double_tap

    def perform(self, sequences):
        self.driver.call("POST", "/actions", {"actions": sequences})

    def evaluate(self, expression):
        # Awaited when it is a promise; errors come back as values, WebDriver's own would only say "error".
        # The expression is part of the script, not eval'd: the page's content security policy refuses eval.
        script = ("return Promise.resolve().then(() => (\n%s\n))"
                  ".then(v => ({v: v === undefined ? null : v}), e => ({e: String(e && e.stack || e)}));" % expression)
        result = self.driver.call("POST", "/execute/sync", {"script": script, "args": []}, retry=True)
        if "e" in result:
            raise procs.KitError("%s: %s" % (expression, result["e"]))
        return result["v"]

    def pump(self):
        """The console lines and errors so far: the test build's record, or the page's own lines."""
        lines, errors = self.evaluate(
            "window.orvaneTest ? [orvaneTest.console, orvaneTest.errors]"
            " : [document.getElementById('console').textContent.split('\\n').filter(l => l), []]")
        self.console[:] = lines
        self.errors[:] = errors

    def navigate(self, url):
        self.driver.call("POST", "/url", {"url": url})

    def key_down(self, names):
        self.perform(actions.keys("keyDown", names))

    def key_up(self, names):
        # WebKitGTK sends a key's keyup only while it is the key pressed last, so each key is
        # pressed once more (a repeat to the page) right before it goes up.
        sequence = []
        for name in names:
            sequence += [{"type": "keyDown", "value": actions.KEYS[name]}, {"type": "keyUp", "value": actions.KEYS[name]}]
        self.perform([{"type": "key", "id": "keyboard", "actions": sequence}])

    def png(self, box):
        return base64.b64decode(self.driver.call("GET", "/screenshot", retry=True))

    def set_viewport(self, width, height, mobile):
        """Resizes the window until the page's inner size is width x height (the window adds its frame)."""
        inner = self.evaluate("[window.innerWidth, window.innerHeight]")
        rect = self.driver.call("GET", "/window/rect", retry=True)
        self.driver.call("POST", "/window/rect", {"width": rect["width"] + width - inner[0],
                                                  "height": rect["height"] + height - inner[1]})

    def close(self):
        pass
