# SPDX-License-Identifier: MIT
"""Firefox ESR over the WebDriver BiDi it serves itself, in an own Xvfb (its WebGL needs an X server)."""

import base64
import json
import os
import socket

from testkit import procs
from testkit.browsers import actions, lifecycle

# Whether each tab can have a browser context of its own (browser.createUserContext).
CONTEXTS = True

PREFERENCES = [("browser.shell.checkDefaultBrowser", False),
               ("browser.startup.homepage_override.mstone", "ignore"),
               ("browser.aboutwelcome.enabled", False),
               ("datareporting.policy.dataSubmissionEnabled", False),
               ("toolkit.telemetry.reportingpolicy.firstRun", False),
               ("app.update.disabledForTesting", True),
               ("network.captive-portal-service.enabled", False),
               ("browser.safebrowsing.update.enabled", False),
               ("extensions.update.enabled", False)]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start(browser):
    with open(os.path.join(browser.profile, "user.js"), "w") as f:
        # The page's downloads go to the browser's own folder, unasked.
        downloads = [("browser.download.folderList", 2), ("browser.download.dir", browser.downloads),
                     ("browser.download.useDownloadDir", True), ("browser.download.start_downloads_in_tmp_dir", False),
                     ("browser.download.always_ask_before_handling_new_types", False),
                     ("browser.download.alwaysOpenPanel", False)]
        for name, value in PREFERENCES + downloads:
            f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
    env = browser.start_x()
    port = free_port()
    browser.spawn(["firefox-esr", "--no-remote", "--new-instance", "--profile", browser.profile,
                   "--remote-debugging-port=%d" % port, "--width=1100", "--height=800", "about:blank"], env=env)
    ws = lifecycle.connect(browser, "ws://127.0.0.1:%d/session" % port, "Firefox's WebDriver BiDi")
    bidi = lifecycle.Channel(browser, ws, lambda message: message.get("type") == "error")
    bidi.send("session.new", capabilities={})
    bidi.send("session.subscribe", events=["log.entryAdded"])
    return Session(bidi)


class Session:
    def __init__(self, bidi):
        self.bidi = bidi

    def tab(self, own_context):
        """With own_context, a focused tab in a user context of its own (browser.createUserContext): no
        storage, service worker or permission of an earlier tab's context reaches it; without, the first
        tab, in the browser's fresh profile."""
        if not own_context:
            return Tab(self.bidi, self.bidi.send("browsingContext.getTree")["contexts"][0]["context"], None)
        user = self.bidi.send("browser.createUserContext")["userContext"]
        context = self.bidi.send("browsingContext.create", type="tab", userContext=user)["context"]
        self.bidi.send("browsingContext.activate", context=context)
        return Tab(self.bidi, context, user)

    def close(self):
        try:
            self.bidi.send("browser.close")
        finally:
            self.bidi.close()


def value(remote):
    """A BiDi remote value as Python."""
    kind, v = remote.get("type"), remote.get("value")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        return {"NaN": float("nan"), "-0": -0.0, "Infinity": float("inf"), "-Infinity": float("-inf")}.get(v, v)
    if kind == "array":
        return [value(item) for item in v]
    if kind == "object":
        return {k: value(item) for k, item in v}
    return v


class Tab:
    """One Firefox tab (a browsing context) over WebDriver BiDi."""

    line_interval = 0.02
    # Screenshots are clipped to a box by the protocol.
    clips = True

    def __init__(self, bidi, context, user):
        self.bidi = bidi
        self.context = context
        self.user = user
        self.console = []
        self.errors = []
        pointers = actions.Pointers(self.perform)
        self.down, self.move, self.up, self.cancel = pointers.down, pointers.move, pointers.up, pointers.cancel
        self.hover, self.wheel, self.double_tap = pointers.hover, pointers.wheel, pointers.double_tap

    def send(self, method, **params):
        result = self.bidi.send(method, **params)
        for event in self.bidi.events:
            if event.get("method") != "log.entryAdded":
                continue
            entry = event["params"]
            if entry.get("source", {}).get("context", self.context) != self.context:
                continue  # a closed tab's last lines
            text = entry.get("text") or ""
            if entry.get("type") == "javascript" or entry.get("level") == "error":
                self.errors.append(text)
            elif entry.get("type") == "console":
                self.console.append(text)
        self.bidi.events = []
        return result

    def perform(self, sequences):
        self.send("input.performActions", context=self.context, actions=sequences)

    def pump(self):
        self.evaluate("0")

    def evaluate(self, expression):
        result = self.send("script.evaluate", expression=expression, target={"context": self.context},
                           awaitPromise=True, resultOwnership="none")
        if result.get("type") == "exception":
            raise procs.KitError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return value(result["result"])

    def navigate(self, url):
        self.send("browsingContext.navigate", context=self.context, url=url, wait="none")

    def key_down(self, names):
        self.perform(actions.keys("keyDown", names))

    def key_up(self, names):
        self.perform(actions.keys("keyUp", names))

    def png(self, box):
        params = dict(context=self.context)
        if box:
            x, y, w, h = box
            params["clip"] = {"type": "box", "x": x, "y": y, "width": w, "height": h}
        return base64.b64decode(self.send("browsingContext.captureScreenshot", **params)["data"])

    def set_viewport(self, width, height, mobile):
        self.send("browsingContext.setViewport", context=self.context, viewport={"width": width, "height": height},
                  devicePixelRatio=1)

    def close(self):
        """Closes the tab and its user context; again, does nothing."""
        if self.user:
            user, self.user = self.user, None
            self.bidi.send("browsingContext.close", context=self.context)
            self.bidi.send("browser.removeUserContext", userContext=user)
