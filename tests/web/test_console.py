# SPDX-License-Identifier: MIT
"""The page's whole console in a browser engine: the program's lines and the page's own, nothing else.

Run as: test_console.py [--engine chromium|firefox|webkit] [TEST_PAGE_DIR] [unittest arguments];
the page directory holds the test build (scripts/web.sh --test) and has the
user page beside it. Neither the toolchain nor the GL may add a line, a
warning or an error, from the start through each scene to the end; and the
GL, the fixed-function layer and WebGL alike, records no error on the way.
"""

import os
import sys
import unittest

import browser
import harness
import viewer

PAGE_DIR = os.path.join(browser.REPO, "build-web", "test")
ENGINE = "chromium"
ENDED = "Orvane has ended (exit status 0). Reload the page to start it again."
# Frames a scene runs before the end: enough to turn through every kind of draw.
FRAMES = 30


class ConsoleTest(unittest.TestCase):

    def open(self, page_dir):
        server = browser.PageServer(page_dir).__enter__()
        self.addCleanup(server.__exit__)
        engine = browser.launch(ENGINE)
        self.addCleanup(engine.stop)
        page = engine.open(server.url("orvane.html"))
        self.addCleanup(page.close)
        page.wait_for_line(viewer.reader_line(viewer.PICTURES[1]))
        return page

    def start_scene(self, page, key):
        # Held until the scene shows: a loaded machine may stall the page longer than a short tap.
        page.key_down(key)
        harness.wait_until(lambda: viewer.showing_scene(page.screenshot()), 30, interval=0.05, what="a scene")
        page.key_up(key)

    def end(self, page):
        page.tap("Escape")
        page.wait_for("document.getElementById('ended').hidden === false", what="the page's end")
        page.pump()

    def assert_programs_lines(self, page, ended=True):
        """The start-up chain for the context's samples, its report, the pictures' lines and the page's end."""
        samples = page.evaluate("(g => g.getParameter(g.SAMPLE_BUFFERS) ? g.getParameter(g.SAMPLES) : 0)"
                                "(document.getElementById('canvas').getContext('webgl'))")
        tail = list(viewer.REPORT) + [viewer.reader_line(p) for p in viewer.PICTURES] + [ENDED] * ended
        wanted = [chain + tail for chain in viewer.expected_setup_chains(samples)]
        self.assertTrue(any(viewer.lines_match(page.console, lines) for lines in wanted),
                        "the console holds more or other lines than the program's:\n" + "\n".join(page.console))
        self.assertEqual(page.errors, [])

    def gl_errors(self, page):
        errors = []
        while len(errors) < 8:
            error = page.evaluate("_orvane_gl_error()")
            if not error:
                break
            errors.append("0x%04x" % error)
        return errors

    def test_through_each_scene_to_the_end(self):
        for key in "123":
            with self.subTest(scene=key):
                page = self.open(PAGE_DIR)
                self.assertEqual(self.gl_errors(page), [], "on the info screen")
                self.start_scene(page, key)
                # Turning, then at rest: the trails and the view change every frame.
                page.key_down("q", "w", "e")
                start = page.evaluate("_orvane_frames()")
                page.wait_for("_orvane_frames() >= %d" % (start + FRAMES), what="%d frames" % FRAMES)
                page.key_up("q", "w", "e")
                self.assertEqual(self.gl_errors(page), [], "in scene %s" % key)
                self.end(page)
                self.assert_programs_lines(page)
                self.doCleanups()

    def test_the_user_page(self):
        page = self.open(os.path.dirname(PAGE_DIR))
        self.start_scene(page, "1")
        self.end(page)
        # Without the test hooks, WebKit's driver reads the lines under the canvas: the program's alone.
        self.assert_programs_lines(page, ended=ENGINE != "webkit")


def main():
    global PAGE_DIR, ENGINE
    args = sys.argv[1:]
    if args[:1] == ["--engine"]:
        ENGINE = args[1]
        del args[:2]
    if args and not args[0].startswith("-"):
        PAGE_DIR = os.path.abspath(args.pop(0))
    unittest.main(argv=[sys.argv[0]] + args, verbosity=2)


if __name__ == "__main__":
    main()
