# SPDX-License-Identifier: MIT
"""Drives the browser build in Debian's headless Chromium over the DevTools protocol.

    with PageServer(directory) as server, Browser() as browser:
        page = browser.open(server.url("orvane.html"))
        page.wait_for_line("Loaded 24 bit bmp.")
        page.hold(["1"], 150)
        image = page.screenshot()

The page comes from an own HTTP server on 127.0.0.1; Chromium renders WebGL
with SwiftShader (ANGLE's software GPU), in a fresh profile per browser.
"""

import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

import harness  # noqa: E402  (the desktop harness: Image, PPM parsing, waiting, process groups)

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


class PageServer:
    """A static HTTP server of one directory on 127.0.0.1, on a free port, in a thread."""

    def __init__(self, directory):
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                     functools.partial(_Handler, directory=directory))
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def url(self, path):
        return "http://127.0.0.1:%d/%s" % (self.httpd.server_address[1], path)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


def chromium_args(profile):
    """Headless Chromium with SwiftShader's WebGL and nothing that reaches out to the network."""
    args = ["chromium", "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-extensions",
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            "--force-device-scale-factor=1", "--window-size=1100,800",
            "--remote-debugging-port=0", "--user-data-dir=" + profile, "about:blank"]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")  # Chromium refuses to start its sandbox as root
    return args


class Browser:
    """One headless Chromium with a fresh profile; stopped with its whole process group."""

    def __init__(self, timeout=30.0):
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="orvane-web-")
        self.log = tempfile.TemporaryFile()
        self.proc = None
        self.port = None

    def start(self):
        self.proc = subprocess.Popen(chromium_args(self.profile), stdin=subprocess.DEVNULL, stdout=self.log,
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


class Page:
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

    def wait_for(self, expression, timeout=None, what=None):
        """Waits until the expression is truthy in the page; returns its value."""
        return harness.wait_until(lambda: self.evaluate(expression), timeout or self.timeout, interval=0.02,
                                  what=what or expression)

    def wait_for_line(self, line, timeout=None):
        def seen():
            self.pump()
            return line in self.console
        harness.wait_until(seen, timeout or self.timeout, interval=0.02, what="console line %r" % line)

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

    def hold(self, names, ms):
        self.key_down(*names)
        time.sleep(ms / 1000.0)
        self.key_up(*names)

    def tap(self, name):
        self.key_down(name)
        self.key_up(name)

    def canvas_box(self):
        return self.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                             " return [r.left, r.top, r.width, r.height]; })()")

    def screenshot(self):
        """The canvas as shown, 1024 x 576, as a harness.Image."""
        x, y, w, h = self.canvas_box()
        png = self.send("Page.captureScreenshot", format="png",
                        clip=dict(x=x, y=y, width=w, height=h, scale=1))["data"]
        ppm = subprocess.run(["convert", "png:-", "ppm:-"], input=base64.b64decode(png), stdout=subprocess.PIPE,
                             check=True).stdout
        return harness.parse_ppm(ppm)

    def close(self):
        self.ws.close()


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
