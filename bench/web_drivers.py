# SPDX-License-Identifier: MIT
"""Just enough of three browsers for the page's benchmarks: open a URL, evaluate, hold keys, CPU time.

    with Engine("firefox", xserver) as browser:
        browser.open(url)
        browser.evaluate("1 + 1")
        browser.key_down("q"); browser.key_up("q")

- "chromium": headless Chromium with SwiftShader, over the DevTools protocol (tests/web/browser.py);
- "firefox": Firefox ESR on an X server (it renders WebGL only with a display), over WebDriver BiDi;
- "webkit": WebKitGTK's MiniBrowser in automation mode on an X server, through WebKitWebDriver.

Each browser runs in a fresh profile, in its own process group, on free local ports.
"""

import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.request

import browser
import harness
import websocket

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
# WebDriver's key values for the keys the benchmarks press.
WEBDRIVER_KEYS = {"Escape": "\ue00c"}
FIREFOX_PREFS = {
    "browser.shell.checkDefaultBrowser": False, "browser.aboutwelcome.enabled": False,
    "browser.startup.homepage_override.mstone": "ignore", "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False, "app.update.disabledForTesting": True,
    # llvmpipe is on the block list of WebGL renderers.
    "webgl.force-enabled": True,
}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def group_cpu_seconds(pgid):
    """User plus system CPU seconds of every live process in the process group."""
    tick = os.sysconf("SC_CLK_TCK")
    total = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == pgid:  # fields after the name: state, ppid, pgrp, ...
            total += int(fields[11]) + int(fields[12])
    return total / tick


class Engine:
    def __init__(self, name, xserver=None, timeout=60.0):
        self.name = name
        self.xserver = xserver
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="orvane-bench-")
        self.log = tempfile.TemporaryFile()
        self.proc = None
        self.chromium = None
        self.page = None
        self.ws = None
        self.next_id = 0
        self.session = None

    # -- start and stop

    def __enter__(self):
        getattr(self, "_start_" + self.name)()
        return self

    def __exit__(self, *exc):
        if self.page:
            self.page.close()
        if self.chromium:
            self.chromium.stop()
        if self.ws:
            self.ws.close()
        if self.proc:
            harness._kill_group(self.proc, 5.0)
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _spawn(self, args):
        self.proc = subprocess.Popen(args, env=self.xserver.env(), stdin=subprocess.DEVNULL, stdout=self.log,
                                     stderr=self.log, start_new_session=True)

    def _start_chromium(self):
        self.chromium = browser.Browser(self.timeout).start()

    def _start_firefox(self):
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for key, value in FIREFOX_PREFS.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(key), json.dumps(value)))
        port = free_port()
        self._spawn(["firefox-esr", "--no-remote", "--new-instance", "--profile", self.profile, "--width", "1100",
                     "--height", "800", "--remote-debugging-port", str(port), "about:blank"])

        def connect():
            try:
                return websocket.create_connection("ws://127.0.0.1:%d/session" % port, timeout=self.timeout,
                                                   suppress_origin=True)
            except OSError:
                return None
        self.ws = harness.wait_until(connect, self.timeout, what="Firefox's WebDriver BiDi port")
        self._bidi("session.new", capabilities={})
        self.context = self._bidi("browsingContext.getTree")["contexts"][0]["context"]

    def _start_webkit(self):
        port = free_port()
        self._spawn(["WebKitWebDriver", "--port=%d" % port])
        self.base = "http://127.0.0.1:%d" % port

        def session():
            try:
                return self._http("POST", "/session", {"capabilities": {"alwaysMatch": {
                    "webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": ["--automation"]}}}})
            except OSError:
                return None
        self.session = harness.wait_until(session, self.timeout, what="a WebKitWebDriver session")["sessionId"]
        self._http("POST", "/session/%s/window/rect" % self.session, {"width": 1100, "height": 800})

    # -- the protocols

    def _bidi(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if message.get("type") == "error" or "error" in message:
                    raise harness.HarnessError("%s: %s" % (method, message))
                return message["result"]

    def _http(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=self.timeout) as r:
            return json.load(r)["value"]

    # -- what the benchmarks use

    def version(self):
        command = {"chromium": ["chromium", "--version"], "firefox": ["firefox-esr", "--version"],
                   "webkit": ["dpkg-query", "-W", "-f", "WebKitGTK ${Version}", "libwebkit2gtk-4.1-0"]}[self.name]
        return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.strip()

    def process_group(self):
        return self.chromium.proc.pid if self.chromium else self.proc.pid

    def open(self, url):
        if self.page:
            self.page.navigate(url)
        elif self.chromium:
            self.page = self.chromium.open(url)
        elif self.ws:
            self._bidi("browsingContext.navigate", context=self.context, url=url, wait="complete")
        else:
            self._http("POST", "/session/%s/url" % self.session, {"url": url})

    def evaluate(self, expression):
        if self.page:
            return self.page.evaluate(expression)
        if self.ws:
            result = self._bidi("script.evaluate", expression="JSON.stringify(%s)" % expression, target={"context": self.context},
                                awaitPromise=True)
            if result["type"] != "success":
                raise harness.HarnessError("%s: %s" % (expression, result))
            return json.loads(result["result"]["value"])
        return self._http("POST", "/session/%s/execute/sync" % self.session,
                          {"script": "return (%s);" % expression, "args": []})

    def _keys(self, kind, names):
        if self.page:
            (self.page.key_down if kind == "keyDown" else self.page.key_up)(*names)
            return
        actions = [{"type": "key", "id": "keyboard",
                    "actions": [{"type": kind, "value": WEBDRIVER_KEYS.get(n, n)} for n in names]}]
        if self.ws:
            self._bidi("input.performActions", context=self.context, actions=actions)
        else:
            self._http("POST", "/session/%s/actions" % self.session, {"actions": actions})

    def key_down(self, *names):
        self._keys("keyDown", names)

    def key_up(self, *names):
        self._keys("keyUp", names)
