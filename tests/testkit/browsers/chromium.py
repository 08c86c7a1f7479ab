# SPDX-License-Identifier: MIT
"""Headless Chromium over the DevTools protocol, WebGL by SwiftShader (ANGLE's software GPU)."""

import base64
import json
import os
import time
import urllib.request

from testkit import procs
from testkit.browsers import lifecycle

# Whether each tab can have a browser context of its own (Target.createBrowserContext).
CONTEXTS = True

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


def arguments(profile, extra=()):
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


def start(browser, extra_args=()):
    browser.spawn(arguments(browser.profile, extra_args))
    port_file = os.path.join(browser.profile, "DevToolsActivePort")

    def port():
        browser.check_alive("the wait for its DevTools port")
        if os.path.exists(port_file):
            with open(port_file) as f:
                lines = f.read().split("\n")
            return int(lines[0]) if len(lines) > 1 and lines[0] else None
        return None
    return Session(browser, browser.wait(port, "Chromium's DevTools port"))


class Session:
    def __init__(self, browser, port):
        self.browser = browser
        self.port = port
        self.tabs = []
        self.control = None

    def tab(self, own_context):
        """A tab with console lines collected from the start. With own_context, a focused one in a browser
        context of its own (Target.createBrowserContext): no storage, service worker or permission of
        an earlier tab's context reaches it. Such a context is off the record, as an incognito window is;
        without, the first tab, in the browser's fresh profile."""
        if not own_context:
            _, deadline, _ = self.browser.steps.current("the list of tabs")
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port,
                                        timeout=max(deadline - time.monotonic(), lifecycle.SLICE)) as r:
                targets = json.load(r)
            target = next(t for t in targets if t["type"] == "page")
            ws = lifecycle.connect(self.browser, target["webSocketDebuggerUrl"], "Chromium's tab")
            tab = Tab(lifecycle.Channel(self.browser, ws, lambda message: "error" in message), None, None)
            self.tabs.append(tab)
            return tab
        control = self.browser_target()
        context = control.send("Target.createBrowserContext")["browserContextId"]
        target = control.send("Target.createTarget", url="about:blank", browserContextId=context)["targetId"]
        control.send("Target.activateTarget", targetId=target)
        ws = lifecycle.connect(self.browser, "ws://127.0.0.1:%d/devtools/page/%s" % (self.port, target),
                               "Chromium's tab")
        tab = Tab(lifecycle.Channel(self.browser, ws, lambda message: "error" in message), context,
                  lambda: self.dispose(target, context))
        self.tabs.append(tab)
        return tab

    def browser_target(self):
        """The channel to the browser itself, which makes and ends the contexts."""
        if not self.control:
            _, deadline, _ = self.browser.steps.current("the browser's DevTools address")
            with urllib.request.urlopen("http://127.0.0.1:%d/json/version" % self.port,
                                        timeout=max(deadline - time.monotonic(), lifecycle.SLICE)) as r:
                url = json.load(r)["webSocketDebuggerUrl"]
            self.control = lifecycle.Channel(self.browser, lifecycle.connect(self.browser, url, "Chromium"),
                                             lambda message: "error" in message)
        return self.control

    def dispose(self, target, context):
        self.control.send("Target.closeTarget", targetId=target)
        self.control.send("Target.disposeBrowserContext", browserContextId=context)

    def close(self):
        for tab in self.tabs:
            tab.close()
        if self.control:
            self.control.close()


class Tab:
    """One tab over its DevTools websocket."""

    # How often a console line is looked for: each look is a round trip to the browser.
    line_interval = 0.02
    # Screenshots are clipped to a box by the protocol.
    clips = True

    def __init__(self, channel, context, dispose):
        self.channel = channel
        # The browser context it lives in (browsers.allow_downloads), and what ends both.
        self.context = context
        self.dispose = dispose
        self.console = []      # console.log lines in order
        self.errors = []       # exceptions and console.error lines
        # The fingers down, or the mouse's or pen's event parameters and place while it is down.
        self.touches = 0
        self.mouse = self.mouse_at = None
        self.send("Runtime.enable")
        self.send("Page.enable")

    def send(self, method, **params):
        """Sends one command and returns its result; the events that came meanwhile are read."""
        result = self.channel.send(method, **params)
        for message in self.channel.events:
            method = message.get("method")
            if method == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in message["params"]["args"])
                (self.errors if message["params"]["type"] == "error" else self.console).append(text)
            elif method == "Runtime.exceptionThrown":
                self.errors.append(json.dumps(message["params"]["exceptionDetails"])[:2000])
        self.channel.events = []
        return result

    def pump(self):
        self.evaluate("0")

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise procs.KitError("%s: %s" % (expression, result["exceptionDetails"]))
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

    def key_down(self, names):
        for name in names:
            self.key("keyDown", name)

    def key_up(self, names):
        for name in names:
            self.key("keyUp", name)

    def png(self, box):
        params = dict(format="png")
        if box:
            x, y, w, h = box
            params["clip"] = dict(x=x, y=y, width=w, height=h, scale=1)
        return base64.b64decode(self.send("Page.captureScreenshot", **params)["data"])

    def set_viewport(self, width, height, mobile):
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=mobile)

    # Pointers: one mouse or pen (a mouse event of that pointer type, with Shift as a modifier), or fingers.

    def touch(self, kind, points, **params):
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.send("Input.dispatchTouchEvent", type=kind, touchPoints=[dict(x=x, y=y, id=n) for n, (x, y) in enumerate(points)],
                  **params)

    def mouse_event(self, kind, x, y, **params):
        self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, **params)

    def down(self, points, kinds, shift):
        if set(kinds) == {"touch"}:
            self.touch("touchStart", points)
            self.touches = len(points)
            return
        if len(kinds) != 1:
            raise procs.KitError("Chromium presses with fingers or with one mouse or pen, not %r" % kinds)
        (x, y), = points
        self.mouse = dict(modifiers=8 if shift else 0, pointerType=kinds[0])
        self.mouse_event("mouseMoved", x, y, **self.mouse)
        self.mouse_event("mousePressed", x, y, button="left", clickCount=1, **self.mouse)
        self.mouse_at = (x, y)

    def move(self, points):
        if self.touches:
            self.touch("touchMove", points)
        if self.mouse:
            (x, y), = points
            self.mouse_event("mouseMoved", x, y, button="left", buttons=1, **self.mouse)
            self.mouse_at = (x, y)

    def up(self):
        if self.touches:
            self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
            self.touches = 0
        if self.mouse:
            self.mouse_event("mouseReleased", *self.mouse_at, button="left", clickCount=1, **self.mouse)
            self.mouse = None

    def cancel(self):
        self.send("Input.dispatchTouchEvent", type="touchCancel", touchPoints=[])
        self.touches = 0

    def hover(self, point):
        self.mouse_event("mouseMoved", *point)

    def wheel(self, point, delta_y):
        self.mouse_event("mouseWheel", *point, deltaX=0, deltaY=delta_y)

    def double_tap(self, point, kind):
        # Each event carries its own time, 20 ms after the one before, which the page's events take:
        # a loaded machine may deliver them later, but not as taps further apart.
        now = time.time()
        times = iter([now + 0.02 * n for n in range(4)])
        if kind == "touch":
            for _ in range(2):
                self.touch("touchStart", [point], timestamp=next(times))
                self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[], timestamp=next(times))
            return
        self.mouse_event("mouseMoved", *point)
        for count in (1, 2):
            for event in ("mousePressed", "mouseReleased"):
                self.mouse_event(event, *point, button="left", clickCount=count, pointerType=kind, timestamp=next(times))

    def close(self):
        """Closes the tab and its context; again, does nothing."""
        if self.channel:
            dispose, self.dispose, channel, self.channel = self.dispose, None, self.channel, None
            channel.close()
            if dispose:
                dispose()
