# SPDX-License-Identifier: MIT
"""The page's whole console in a browser engine: the program's lines and the page's own, nothing else.

Run as: tests/web/test_console.py [--engine chromium|firefox|webkit] [TEST_PAGE_DIR] (PYTHONPATH=tests);
the page directory holds the test build (scripts/web.sh --test) and has the
user page beside it. Neither the toolchain nor the GL may add a line, a
warning or an error, from the start through each scene to the end; and the
GL, the fixed-function layer and WebGL alike, records no error on the way.
"""

import os
import unittest

from testkit import browsers, console, page_server, page_suite, pictures
from testkit.page_suite import Options

ENDED = browsers.ENDED
# Frames a scene runs before the end: enough to turn through every kind of draw.
FRAMES = 30


class ConsoleTest(unittest.TestCase):

    def open(self, page_dir):
        server = page_server.PageServer(page_dir).start()
        self.addCleanup(server.stop)
        engine = browsers.launch(Options.engine)
        self.addCleanup(engine.stop)
        page = engine.open(server.url("orvane.html"))
        self.addCleanup(page.close)
        page.wait_for_line(console.reader_line(pictures.PICTURES[1]))
        return page

    def start_scene(self, page, key):
        # Held until the scene shows: a loaded machine may stall the page longer than a short tap.
        page.key_down(key)
        page_suite.wait_for_scene(page)
        page.key_up(key)

    def end(self, page):
        page.tap("Escape")
        page.wait_for("document.getElementById('ended').hidden === false", what="the page's end")
        page.pump()

    def assert_programs_lines(self, page, ended=True):
        """The start-up chain for the context's samples, its report, the pictures' lines and the page's end."""
        samples = page.evaluate("(g => g.getParameter(g.SAMPLE_BUFFERS) ? g.getParameter(g.SAMPLES) : 0)"
                                "(document.getElementById('canvas').getContext('webgl'))")
        tail = list(console.REPORT) + [console.reader_line(p) for p in pictures.PICTURES] + [ENDED] * ended
        wanted = [chain + tail for chain in console.expected_setup_chains(samples)]
        self.assertTrue(any(console.lines_match(page.console, lines) for lines in wanted),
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
                page = self.open(Options.page_dir)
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
        page = self.open(os.path.dirname(Options.page_dir))
        self.start_scene(page, "1")
        self.end(page)
        # Without the test hooks, WebKit's driver reads the lines under the canvas: the program's alone.
        self.assert_programs_lines(page, ended=Options.engine != "webkit")


if __name__ == "__main__":
    page_suite.main()
