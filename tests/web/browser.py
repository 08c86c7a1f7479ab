# SPDX-License-Identifier: MIT
"""Drives the browser build in three engines from Debian, each over its own protocol.

    with PageServer(directory) as server, launch("firefox") as browser:
        page = browser.open(server.url("orvane.html"))
        page.wait_for_line("Loaded 24 bit bmp.")
        page.hold(["1"], 150)
        image = page.screenshot()

- chromium: headless Chromium over the DevTools protocol, WebGL by SwiftShader
  (ANGLE's software GPU);
- firefox: Firefox ESR over WebDriver BiDi, which it serves itself; its WebGL
  needs an X server, so it runs in an own Xvfb (Mesa's llvmpipe);
- webkit: WebKitGTK's MiniBrowser driven by WebKitWebDriver over classic
  WebDriver, in an own Xvfb. Classic WebDriver cannot listen to the console,
  so its lines come from the test build's own record (src/web/test_hooks.js).

Every engine has a fresh profile; the page comes from an own HTTP server on
127.0.0.1 (or from disk, for the one-file page).
"""

import base64
import socket
import functools
import glob
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

import websocket

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

import harness  # noqa: E402  (the desktop harness: Image, PPM parsing, waiting, process groups)
from testkit import pictures  # noqa: E402

# DOM key description per key name (as xdotool names them on the desktop side):
# key, code, Windows virtual key code, location (3 = keypad).
KEYS = {name: (name, "Key" + name.upper(), ord(name.upper()), 0) for name in "qawsedx"}
KEYS.update({d: (d, "Digit" + d, ord(d), 0) for d in "0123456789"})
KEYS.update({
    "Escape": ("Escape", "Escape", 27, 0),
    "Up": ("ArrowUp", "ArrowUp", 38, 0), "Down": ("ArrowDown", "ArrowDown", 40, 0),
    "Left": ("ArrowLeft", "ArrowLeft", 37, 0), "Right": ("ArrowRight", "ArrowRight", 39, 0),
    # The keypad under NumLock on ...
    "KP_0": ("0", "Numpad0", 96, 3), "KP_Add": ("+", "NumpadAdd", 107, 3),
    "KP_Subtract": ("-", "NumpadSubtract", 109, 3), "KP_8": ("8", "Numpad8", 104, 3),
    # ... and off, where keypad 0 and 8 give the navigation keys.
    "KP_Insert": ("Insert", "Numpad0", 45, 3), "KP_Up": ("ArrowUp", "Numpad8", 38, 3),
})


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"})

    def log_message(self, *args):
        pass

    def do_GET(self):
        name = self.path.split("?")[0].lstrip("/")
        if name in self.server.missing:
            self.send_error(404)
            return
        time.sleep(self.server.slow.get(name, 0))
        super().do_GET()


class PageServer:
    """A static HTTP server of one directory on 127.0.0.1, on a free port, in a thread.

    Files named in missing are not found (404); those in slow ({name: seconds}) answer late. A handler
    class derived from _Handler may change what is served.
    """

    def __init__(self, directory, missing=(), slow=None, handler=None):
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                     functools.partial(handler or _Handler, directory=directory))
        self.httpd.missing = set(missing)
        self.httpd.slow = dict(slow or {})
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def url(self, path):
        return "http://127.0.0.1:%d/%s" % (self.httpd.server_address[1], path)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


def chromium_args(profile, extra=()):
    """Headless Chromium with SwiftShader's WebGL and nothing that reaches out to the network."""
    args = ["chromium", "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-extensions",
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            "--force-device-scale-factor=1", "--window-size=1100,800",
            "--remote-debugging-port=0", "--user-data-dir=" + profile] + list(extra) + ["about:blank"]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")  # Chromium refuses to start its sandbox as root
    return args


class Browser:
    """One headless Chromium with a fresh profile; stopped with its whole process group."""

    engine = "chromium"

    def __init__(self, timeout=30.0, extra_args=()):
        self.timeout = timeout
        self.extra_args = extra_args
        self.profile = tempfile.mkdtemp(prefix="orvane-web-")
        self.log = tempfile.TemporaryFile()
        self.proc = None
        self.port = None

    def start(self):
        self.proc = subprocess.Popen(chromium_args(self.profile, self.extra_args), stdin=subprocess.DEVNULL, stdout=self.log,
                                     stderr=self.log, start_new_session=True)
        port_file = os.path.join(self.profile, "DevToolsActivePort")

        def port():
            if self.proc.poll() is not None:
                raise harness.HarnessError("chromium ended: " + self.output())
            if os.path.exists(port_file):
                with open(port_file) as f:
                    lines = f.read().split("\n")
                return int(lines[0]) if len(lines) > 1 and lines[0] else None
            return None
        self.port = harness.wait_until(port, self.timeout, what="Chromium's DevTools port")
        return self

    def output(self):
        if self.log.closed:
            return ""
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def open(self, url):
        """Opens url in the first tab and returns its Page, with console lines collected from the start."""
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port) as r:
            targets = json.load(r)
        tab = next(t for t in targets if t["type"] == "page")
        page = Page(tab["webSocketDebuggerUrl"], self.timeout)
        page.navigate(url)
        return page

    def stop(self):
        if self.proc:
            harness._kill_group(self.proc, 5.0)
            self.proc = None
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


class PageCommon:
    """What the three engines' pages do alike, through their own evaluate, pump and keys."""

    # How often a console line is looked for: each look is a round trip to the browser.
    line_interval = 0.02

    def wait_for(self, expression, timeout=None, what=None):
        """Waits until the expression is truthy in the page; returns its value."""
        return harness.wait_until(lambda: self.evaluate(expression), timeout or self.timeout, interval=0.02,
                                  what=what or expression)

    def wait_for_line(self, line, timeout=None):
        def seen():
            self.pump()
            return line in self.console
        harness.wait_until(seen, timeout or self.timeout, interval=self.line_interval,
                           what="console line %r" % line)

    def hold(self, names, ms):
        self.key_down(*names)
        time.sleep(ms / 1000.0)
        self.key_up(*names)

    def tap(self, name):
        self.key_down(name)
        self.key_up(name)

    def canvas_box(self):
        return box(self, "#canvas")


class Page(PageCommon):
    """One tab over its DevTools websocket: evaluation, console lines, keys, screenshots."""

    def __init__(self, ws_url, timeout):
        self.ws = websocket.create_connection(ws_url, timeout=timeout, suppress_origin=True)
        self.timeout = timeout
        self.next_id = 0
        self.console = []      # console.log lines in order
        self.errors = []       # exceptions and console.error lines
        self.send("Runtime.enable")
        self.send("Page.enable")
        self.send("Emulation.setDeviceMetricsOverride", width=1100, height=800, deviceScaleFactor=1, mobile=False)

    def _event(self, message):
        method = message.get("method")
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in message["params"]["args"])
            (self.errors if message["params"]["type"] == "error" else self.console).append(text)
        elif method == "Runtime.exceptionThrown":
            self.errors.append(json.dumps(message["params"]["exceptionDetails"])[:2000])

    def send(self, method, **params):
        """Sends one command and returns its result, collecting the events that arrive meanwhile."""
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise harness.HarnessError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._event(message)

    def pump(self):
        """Collects the events that have arrived so far."""
        self.evaluate("0")

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (awaited if it is a promise)."""
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise harness.HarnessError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def navigate(self, url):
        self.send("Page.navigate", url=url)



    def key(self, kind, name):
        key, code, keycode, location = KEYS[name]
        params = dict(type=kind, key=key, code=code, windowsVirtualKeyCode=keycode, nativeVirtualKeyCode=keycode,
                      location=location)
        if kind == "keyDown" and len(key) == 1:
            params["text"] = key
        self.send("Input.dispatchKeyEvent", **params)

    def key_down(self, *names):
        for name in names:
            self.key("keyDown", name)

    def key_up(self, *names):
        for name in names:
            self.key("keyUp", name)


    def screenshot(self):
        """The canvas as shown, 1024 x 576, as a harness.Image."""
        x, y, w, h = self.canvas_box()
        return png_image(base64.b64decode(self.send("Page.captureScreenshot", format="png",
                                                    clip=dict(x=x, y=y, width=w, height=h, scale=1))["data"]))

    def page_png(self):
        """The viewport as PNG bytes."""
        return base64.b64decode(self.send("Page.captureScreenshot", format="png")["data"])

    def set_viewport(self, width, height, mobile=False):
        """The window's inner size; mobile as a phone: the viewport tag counts and touch is on."""
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=mobile)

    def press(self, selectors, kinds=("mouse",)):
        """Holds each element down with its own pointer of the kind ("mouse", "touch" or "pen") beside it:
        here fingers, or the mouse for one element."""
        points = [centre(self, sel) for sel in selectors]
        if set(kinds) == {"touch"}:
            self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            self.send("Input.dispatchTouchEvent", type="touchStart",
                      touchPoints=[dict(x=x, y=y, id=n) for n, (x, y) in enumerate(points)])
            self.touches = points
        else:
            assert list(kinds) == ["mouse"], kinds
            (x, y), = points
            self.send("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
            self.send("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left", clickCount=1)
            self.mouse = (x, y)

    def move_mouse(self, x, y):
        """Moves the pressed mouse, still pressed."""
        self.send("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y, button="left", buttons=1)
        self.mouse = (x, y)

    def release(self):
        if getattr(self, "touches", None):
            self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
            self.touches = None
        if getattr(self, "mouse", None):
            x, y = self.mouse
            self.send("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left", clickCount=1)
            self.mouse = None

    def close(self):
        self.ws.close()


def box(page, selector):
    """[left, top, width, height] of the element in the viewport."""
    return page.evaluate("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                         " return [r.left, r.top, r.width, r.height]; })()" % json.dumps(selector))


def centre(page, selector):
    x, y, w, h = box(page, selector)
    return int(x + w / 2), int(y + h / 2)


png_image = pictures.parse_png


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# WebDriver's key values for the named keys (its code points for keys without a character).
WEBDRIVER_KEYS = {name: name for name in "qawsedx0123456789"}
WEBDRIVER_KEYS.update({
    "Escape": "\ue00c", "Up": "\ue013", "Down": "\ue015", "Left": "\ue012", "Right": "\ue014",
    "KP_0": "\ue01a", "KP_Add": "\ue025", "KP_Subtract": "\ue027", "KP_8": "\ue022",
    # The keypad's keys with NumLock off: Insert on keypad 0, the up arrow on keypad 8.
    "KP_Insert": "\ue05c", "KP_Up": "\ue059",
})


def key_actions(kind, names):
    return [{"type": "key", "id": "keyboard", "actions": [{"type": kind, "value": WEBDRIVER_KEYS[n]} for n in names]}]


def pointer_actions(points, kinds):
    """WebDriver actions that put one pointer down on each point, of the kind beside it."""
    return [{"type": "pointer", "id": "%s%d" % (kind, n), "parameters": {"pointerType": kind},
             "actions": [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"},
                         {"type": "pointerDown", "button": 0}]} for n, ((x, y), kind) in enumerate(zip(points, kinds))]


def pointer_up_actions(pointers):
    return [{"type": "pointer", "id": pid, "parameters": {"pointerType": kind},
             "actions": [{"type": "pointerUp", "button": 0}]} for pid, kind in pointers]


class FirefoxBrowser:
    """Firefox ESR in an own Xvfb with a fresh profile, over the WebDriver BiDi it serves itself."""

    engine = "firefox"

    def __init__(self, timeout=30.0):
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="orvane-firefox-")
        self.log = tempfile.TemporaryFile()
        self.x = None
        self.proc = None
        self.ws = None

    def start(self):
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in [("browser.shell.checkDefaultBrowser", False),
                                ("browser.startup.homepage_override.mstone", "ignore"),
                                ("browser.aboutwelcome.enabled", False),
                                ("datareporting.policy.dataSubmissionEnabled", False),
                                ("toolkit.telemetry.reportingpolicy.firstRun", False),
                                ("app.update.disabledForTesting", True),
                                ("network.captive-portal-service.enabled", False),
                                ("browser.safebrowsing.update.enabled", False),
                                ("extensions.update.enabled", False)]:
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self.x = harness.XServer(screen="1280x1024x24").start()
        port = free_port()
        self.proc = subprocess.Popen(["firefox-esr", "--no-remote", "--new-instance", "--profile", self.profile,
                                      "--remote-debugging-port=%d" % port, "--width=1100", "--height=800",
                                      "about:blank"],
                                     env=self.x.env(), stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                                     start_new_session=True)

        def connect():
            if self.proc.poll() is not None:
                raise harness.HarnessError("firefox ended: " + self.output())
            try:
                return websocket.create_connection("ws://127.0.0.1:%d/session" % port, timeout=self.timeout,
                                                   suppress_origin=True)
            except (OSError, websocket.WebSocketException):
                return None
        self.ws = harness.wait_until(connect, self.timeout, interval=0.2, what="Firefox's WebDriver BiDi")
        self.bidi = BiDi(self.ws)
        self.bidi.send("session.new", capabilities={})
        self.bidi.send("session.subscribe", events=["log.entryAdded"])
        return self

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def open(self, url):
        context = self.bidi.send("browsingContext.getTree")["contexts"][0]["context"]
        page = BiDiPage(self.bidi, context, self.timeout)
        page.set_viewport(1100, 800)
        page.navigate(url)
        return page

    def stop(self):
        if self.ws:
            try:
                self.bidi.send("browser.close")
            except Exception:
                pass
            self.ws.close()
            self.ws = None
        if self.proc:
            harness._kill_group(self.proc, 5.0)
            self.proc = None
        if self.x:
            self.x.stop()
            self.x = None
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


class BiDi:
    """Commands and events over one WebDriver BiDi websocket."""

    def __init__(self, ws):
        self.ws = ws
        self.next_id = 0
        self.events = []

    def send(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if message.get("type") == "error":
                    raise harness.HarnessError("%s: %s %s" % (method, message.get("error"), message.get("message")))
                return message.get("result", {})
            if message.get("type") == "event":
                self.events.append(message)


def bidi_value(remote):
    """A BiDi remote value as Python."""
    kind, value = remote.get("type"), remote.get("value")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        return {"NaN": float("nan"), "-0": -0.0, "Infinity": float("inf"), "-Infinity": float("-inf")}.get(value, value)
    if kind == "array":
        return [bidi_value(v) for v in value]
    if kind == "object":
        return {k: bidi_value(v) for k, v in value}
    return value


class BiDiPage(PageCommon):
    """One Firefox tab over WebDriver BiDi, with the same methods as the Chromium Page."""

    def __init__(self, bidi, context, timeout):
        self.bidi = bidi
        self.context = context
        self.timeout = timeout
        self.console = []
        self.errors = []
        self.pointers = []

    def _collect(self):
        for event in self.bidi.events:
            if event["method"] != "log.entryAdded":
                continue
            entry = event["params"]
            text = entry.get("text") or ""
            if entry.get("type") == "javascript" or entry.get("level") == "error":
                self.errors.append(text)
            elif entry.get("type") == "console":
                self.console.append(text)
        self.bidi.events = []

    def pump(self):
        self.evaluate("0")

    def evaluate(self, expression):
        result = self.bidi.send("script.evaluate", expression=expression, target={"context": self.context},
                                awaitPromise=True, resultOwnership="none")
        self._collect()
        if result.get("type") == "exception":
            raise harness.HarnessError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return bidi_value(result["result"])

    def navigate(self, url):
        self.bidi.send("browsingContext.navigate", context=self.context, url=url, wait="none")



    def key_down(self, *names):
        self.bidi.send("input.performActions", context=self.context, actions=key_actions("keyDown", names))

    def key_up(self, *names):
        self.bidi.send("input.performActions", context=self.context, actions=key_actions("keyUp", names))


    def screenshot(self):
        x, y, w, h = self.canvas_box()
        data = self.bidi.send("browsingContext.captureScreenshot", context=self.context,
                              clip={"type": "box", "x": x, "y": y, "width": w, "height": h})["data"]
        return png_image(base64.b64decode(data))

    def page_png(self):
        return base64.b64decode(self.bidi.send("browsingContext.captureScreenshot", context=self.context)["data"])

    def set_viewport(self, width, height, mobile=False):
        self.bidi.send("browsingContext.setViewport", context=self.context,
                       viewport={"width": width, "height": height}, devicePixelRatio=1)

    def press(self, selectors, kinds=("mouse",)):
        actions = pointer_actions([centre(self, sel) for sel in selectors], kinds)
        self.bidi.send("input.performActions", context=self.context, actions=actions)
        self.pointers = [(a["id"], a["parameters"]["pointerType"]) for a in actions]

    def move_mouse(self, x, y):
        self.bidi.send("input.performActions", context=self.context, actions=[
            {"type": "pointer", "id": pid, "parameters": {"pointerType": kind},
             "actions": [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"}]}
            for pid, kind in self.pointers])

    def release(self):
        if self.pointers:
            self.bidi.send("input.performActions", context=self.context, actions=pointer_up_actions(self.pointers))
            self.pointers = []

    def close(self):
        pass


def minibrowser():
    """libwebkit2gtk-4.1-0's MiniBrowser, under the machine's multiarch directory."""
    found = glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")
    if not found:
        raise harness.HarnessError("no MiniBrowser: scripts/setup.sh --web installs libwebkit2gtk-4.1-0")
    return found[0]


class WebKitBrowser:
    """WebKitGTK's MiniBrowser in an own Xvfb, driven by WebKitWebDriver over classic WebDriver."""

    engine = "webkit"

    def __init__(self, timeout=30.0):
        self.timeout = timeout
        self.log = tempfile.TemporaryFile()
        self.x = None
        self.proc = None
        self.session = None

    def start(self):
        self.x = harness.XServer(screen="1280x1024x24").start()
        self.port = free_port()
        self.proc = subprocess.Popen(["WebKitWebDriver", "--port=%d" % self.port], env=self.x.env(),
                                     stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                                     start_new_session=True)

        def status():
            if self.proc.poll() is not None:
                raise harness.HarnessError("WebKitWebDriver ended: " + self.output())
            try:
                return self.request("GET", "/status")
            except OSError:
                return None
        harness.wait_until(status, self.timeout, interval=0.1, what="WebKitWebDriver")
        caps = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
            "binary": minibrowser(), "args": ["--automation"]}}}}
        self.session = self.request("POST", "/session", caps)["sessionId"]
        return self

    def request(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path), data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=self.timeout) as r:
                return json.load(r)["value"]
        except urllib.error.HTTPError as e:
            raise harness.HarnessError("%s %s: %s" % (method, path, e.read().decode(errors="replace")))

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def open(self, url):
        page = WebDriverPage(self, self.timeout)
        page.set_viewport(1100, 800)
        page.navigate(url)
        return page

    def stop(self):
        if self.session:
            try:
                self.request("DELETE", "/session/" + self.session)
            except Exception:
                pass
            self.session = None
        if self.proc:
            harness._kill_group(self.proc, 5.0)
            self.proc = None
        if self.x:
            self.x.stop()
            self.x = None
        self.log.close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


class WebDriverPage(PageCommon):
    """The MiniBrowser's page over classic WebDriver, with the same methods as the Chromium Page."""

    line_interval = 0.05

    def __init__(self, browser, timeout):
        self.browser = browser
        self.timeout = timeout
        self.console = []
        self.errors = []
        self.pointers = []

    def call(self, method, path, body=None):
        return self.browser.request(method, "/session/%s%s" % (self.browser.session, path), body)

    def evaluate(self, expression):
        # Awaited when it is a promise; errors come back as values, WebDriver's own would only say "error".
        script = ("return Promise.resolve().then(() => (0, eval)(arguments[0]))"
                  ".then(v => ({v: v === undefined ? null : v}), e => ({e: String(e && e.stack || e)}));")
        result = self.call("POST", "/execute/sync", {"script": script, "args": [expression]})
        if "e" in result:
            raise harness.HarnessError("%s: %s" % (expression, result["e"]))
        return result["v"]

    def pump(self):
        """The console lines and errors so far: the test build's record, or the page's own lines."""
        lines, errors = self.evaluate(
            "window.orvaneTest ? [orvaneTest.console, orvaneTest.errors]"
            " : [document.getElementById('console').textContent.split('\\n').filter(l => l), []]")
        self.console[:] = lines
        self.errors[:] = errors

    def navigate(self, url):
        self.call("POST", "/url", {"url": url})



    def key_down(self, *names):
        self.call("POST", "/actions", {"actions": key_actions("keyDown", names)})

    def key_up(self, *names):
        # WebKitGTK sends a key's keyup only while it is the key pressed last, so each key is
        # pressed once more (a repeat to the page) right before it goes up.
        actions = []
        for name in names:
            actions += [{"type": "keyDown", "value": WEBDRIVER_KEYS[name]}, {"type": "keyUp", "value": WEBDRIVER_KEYS[name]}]
        self.call("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})


    def page_png(self):
        return base64.b64decode(self.call("GET", "/screenshot"))

    def screenshot(self):
        # Cut from the viewport's screenshot: WebKitGTK's element screenshot of the canvas may
        # miss the top of a frame the program is still drawing.
        x, y, w, h = (int(round(v)) for v in self.canvas_box())
        ppm = subprocess.run(["convert", "png:-", "-alpha", "off", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                              "ppm:-"], input=self.page_png(), stdout=subprocess.PIPE, check=True).stdout
        return harness.parse_ppm(ppm)

    def set_viewport(self, width, height, mobile=False):
        """Resizes the window until the page's inner size is width x height (the window adds its frame)."""
        inner = self.evaluate("[window.innerWidth, window.innerHeight]")
        rect = self.call("GET", "/window/rect")
        self.call("POST", "/window/rect", {"width": rect["width"] + width - inner[0],
                                           "height": rect["height"] + height - inner[1]})

    def press(self, selectors, kinds=("mouse",)):
        actions = pointer_actions([centre(self, sel) for sel in selectors], kinds)
        self.call("POST", "/actions", {"actions": actions})
        self.pointers = [(a["id"], a["parameters"]["pointerType"]) for a in actions]

    def move_mouse(self, x, y):
        self.call("POST", "/actions", {"actions": [
            {"type": "pointer", "id": pid, "parameters": {"pointerType": kind},
             "actions": [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"}]}
            for pid, kind in self.pointers]})

    def release(self):
        if self.pointers:
            self.call("POST", "/actions", {"actions": pointer_up_actions(self.pointers)})
            self.pointers = []

    def close(self):
        pass


ENGINES = {"chromium": Browser, "firefox": FirefoxBrowser, "webkit": WebKitBrowser}


def launch(engine, **options):
    """A started browser of the engine: "chromium", "firefox" or "webkit"."""
    return ENGINES[engine](**options).start()


# Program keys in the order of the test build's orvane_held_keys bits.
HELD_KEY_BITS = ["1", "2", "3", "q", "a", "w", "s", "e", "d", "Up", "Down", "Left", "Right",
                 "KP_0", "KP_Add", "KP_Subtract", "Escape"]

_CAPTURE_JS = """(() => {
  const at = _orvane_capture_words(), n = _orvane_capture_size();
  const bytes = new Uint8Array(HEAPU8.buffer, at, 4 * n);
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(s);
})()"""


def capture(page, frames=1, timeout=60.0):
    """The next whole frames' arrays handed to the GL (test build), base64 of their words."""
    page.evaluate("_orvane_capture(%d)" % frames)
    page.wait_for("_orvane_capture_done()", timeout, what="%d captured frames" % frames)
    return page.evaluate(_CAPTURE_JS)


def held_keys(page):
    """The names of the program keys that key_state holds now (test build)."""
    mask = page.evaluate("_orvane_held_keys()")
    return {name for n, name in enumerate(HELD_KEY_BITS) if mask >> n & 1}


def call_on_arrays(page, function, data, count, out_bytes):
    """Runs the test build's function(in, count, out) on data (bytes); returns the bytes it wrote to out."""
    script = """(() => {
  const data = Uint8Array.from(atob('%s'), c => c.charCodeAt(0));
  const input = _orvane_buffer(0, data.length);
  HEAPU8.set(data, input);
  const out = _orvane_buffer(1, %d);
  %s(input, %d, out);
  const bytes = HEAPU8.subarray(out, out + %d);
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(s);
})()""" % (base64.b64encode(data).decode(), out_bytes, function, count, out_bytes)
    return base64.b64decode(page.evaluate(script))
