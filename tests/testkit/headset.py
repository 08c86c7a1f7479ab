# SPDX-License-Identifier: MIT
"""The emulated headset of the headset view's tests: iwer (npm, MIT), served beside the test page only.

scripts/web.sh --test (scripts/setup.sh --web --emulator) installs iwer at its pinned version under
build-emulator/, apart from the pages;
the test page loads it before its own scripts where its address asks ("?headset=emulated",
src/web/capture/test_hooks.js), with the kit's emulated_headset.js, which installs a Meta Quest 3 with both
eyes drawn and takes a test's measures inside a headset frame.
"""

import base64
import json
import math
import os

from testkit import REPO, page_server

IWER = os.path.join(REPO, "build-emulator", "node_modules", "iwer", "build", "iwer.js")
QUERY = "?headset=emulated"
# The room around the screen, in bytes (src/web/gl/headset_backend.js clears to 0.03).
ROOM = round(0.03 * 255)
# The screen: 2 m ahead, 1.4 m tall, an eye's 512 x 576 picture wide (src/web/gl/headset_screen.h).
DISTANCE, HEIGHT = 2.0, 1.4
WIDTH = HEIGHT * 512 / 576
CORNERS = [[[-WIDTH / 2, -HEIGHT / 2, -DISTANCE], [WIDTH / 2, -HEIGHT / 2, -DISTANCE],
            [-WIDTH / 2, HEIGHT / 2, -DISTANCE], [WIDTH / 2, HEIGHT / 2, -DISTANCE]]] * 2
# The emulator's own files, by the name the test page asks for.
FILES = {"iwer.js": IWER, "emulated_headset.js": os.path.join(os.path.dirname(__file__), "emulated_headset.js")}


def installed():
    return os.path.exists(IWER)


class Handler(page_server.Handler):
    """The page's files, and the emulator's beside them."""

    def do_GET(self):
        name = self.path.split("?")[0].lstrip("/")
        if name not in FILES:
            return super().do_GET()
        with open(FILES[name], "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "text/javascript")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def one_to_one(page):
    """Sets the emulator's field of view so that the screen's height spans 576 of the layer's pixels, where
    each eye's picture is shown 1:1 with the head at rest."""
    height = page.evaluate("OrvaneWebGL.gl.drawingBufferHeight")
    page.evaluate("orvaneTest.headset.fovy = %r" % (2 * math.atan(HEIGHT / 2 / DISTANCE * height / 576)))


def enter(page):
    """Presses the Headset button and waits until the session shows the program's frame."""
    page.evaluate("document.getElementById('headset').click()")
    page.wait_for("OrvanePage.headset && OrvaneHeadsetScreen.pictures > 0 && OrvaneHeadsetScreen.frames > 0",
                  what="the headset view's first frame")


def frame(page, compare=False, corners=CORNERS):
    """The measures of the next headset frame (tests/testkit/emulated_headset.js)."""
    return page.evaluate("orvaneTest.headsetFrame(%s, %d, %s)" % (json.dumps(corners), ROOM, json.dumps(compare)))


def turn(page, yaw=0.0, x=0.0):
    """The emulated head turned by yaw radians to the left about the vertical and moved x metres right of
    where it started."""
    page.evaluate("(d => { d.quaternion.set(0, %r, 0, %r); d.position.set(%r, 1.6, 0); })(orvaneTest.headset)"
                  % (math.sin(yaw / 2), math.cos(yaw / 2), x))


def pixels(page):
    """The layer of the next headset frame: (width, height, RGBA rows from the bottom)."""
    width, height, data = page.evaluate("orvaneTest.headsetPixels()")
    return width, height, base64.b64decode(data)
