# SPDX-License-Identifier: MIT
"""What the page says when it cannot run: without WebGL, or without one of its files."""

import unittest

from testkit import browsers, page_server, suite
from testkit.page_suite import Options, engines


class FailureTest(unittest.TestCase):
    """What the page says when it cannot run: without WebGL, or without one of its files."""

    def open(self, directory, query="", missing=(), extra_args=()):
        self.server = page_server.PageServer(directory, missing=missing).start()
        self.addCleanup(self.server.stop)
        options = dict(extra_args=extra_args) if extra_args else {}
        self.browser = browsers.launch(Options.engine, **options)
        self.addCleanup(self.browser.stop)
        self.page = self.browser.open(self.server.url("orvane.html" + query))
        return self.page.wait_for(browsers.shown("failure"))

    def assert_nothing_thrown(self):
        # Whatever the page would still throw, it throws within a few turns.
        browsers.idle(self.page, 15)
        self.page.pump()
        self.assertEqual(self.page.errors, [])

    def check_without_webgl(self, text):
        self.assertIn("Orvane needs WebGL", text)
        self.assertIn("Try turning on WebGL or hardware acceleration", text)
        self.page.pump()
        # The program tried every context it knows, as on a desktop without GL, and reported no context.
        self.assertIn("SDL_SetVideoMode error: no WebGL context could be made on the canvas", self.page.console)
        self.assertIn("Trying without multisampling.", self.page.console)
        self.assertFalse(any(line.startswith("Frame buffer size") for line in self.page.console))
        self.assertTrue(self.page.evaluate("document.getElementById('ended').hidden"))
        # It ended as the desktop program does when no video mode can be set, though it had handed control
        # back to the browser on the way.
        self.assertEqual(self.page.evaluate("EXITSTATUS"), 2)
        self.assert_nothing_thrown()

    def test_without_webgl(self):
        # A context that cannot be made (the test build's canvas holds a 2D context first, capture.cpp).
        self.check_without_webgl(self.open(Options.page_dir, "?webgl=none"))

    # Only Chromium turns WebGL off by a switch.
    @engines("chromium")
    def test_with_webgl_turned_off(self):
        self.check_without_webgl(self.open(Options.page_dir, extra_args=["--disable-webgl"]))

    def test_a_missing_file_is_named(self):
        for name in ("orvane.wasm", "orvane.data"):
            with self.subTest(missing=name):
                if name != "orvane.wasm":
                    self.doCleanups()
                text = self.open(Options.page_dir, missing=[name])
                self.assertTrue(text.startswith("Orvane could not load %s (404 " % name), text)
                self.assertIn("beside this page", text)
                self.assertFalse(any(line.startswith("Frame buffer size") for line in self.page.console))


if __name__ == "__main__":
    suite.main()
