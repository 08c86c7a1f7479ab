# SPDX-License-Identifier: MIT
"""The page's whole console: the program's lines and the page's own, nothing of the toolchain's or the GL's.

Neither the toolchain nor the GL may add a line, a warning or an error, from
the start through each scene to the end, on the test page or on the user page;
and the GL, the fixed-function layer and WebGL alike, records no error on the way.
"""

import os

from testkit import browsers, console, pictures, suite
from testkit.page_suite import Options, PageCase

# Frames a scene runs turning before the end: every kind of draw, with the view changing each frame.
FRAMES = 30


def gl_errors(page):
    """The errors GL has recorded (the test build's glGetError), read until none is left."""
    errors = []
    while len(errors) < 8:
        error = page.evaluate("_orvane_gl_error()")
        if not error:
            break
        errors.append("0x%04x" % error)
    return errors


def assert_programs_lines(test, page, ended=True):
    """The start-up chain for the context's samples, its report, the pictures' lines, then the page's end."""
    samples = page.evaluate("(g => g.getParameter(g.SAMPLE_BUFFERS) ? g.getParameter(g.SAMPLES) : 0)"
                            "(document.getElementById('canvas').getContext('webgl'))")
    tail = list(console.REPORT) + [console.reader_line(p) for p in pictures.PICTURES] + [browsers.ENDED] * ended
    wanted = [chain + tail for chain in console.expected_setup_chains(samples)]
    test.assertTrue(any(console.lines_match(page.console, lines) for lines in wanted),
                    "the console holds more or other lines than the program's:\n" + "\n".join(page.console))
    test.assertEqual(page.errors, [])


def end(page):
    page.tap("Escape")
    browsers.wait_ended(page)
    page.pump()


class ConsoleTest(PageCase):

    def test_through_each_scene_to_the_end(self):
        def check(key):
            self.page.key_down("q", "w", "e")
            self.run_frames(FRAMES, "turning")
            self.page.key_up("q", "w", "e")
            self.assertEqual(gl_errors(self.page), [], "in scene %s" % key)
            end(self.page)
            assert_programs_lines(self, self.page)
        self.assertEqual(gl_errors(self.page), [], "on the info screen")
        self.in_each_scene("123", check)


class UserPageConsoleTest(PageCase):
    """The page as users get it, without the capture and the test hooks."""

    def page_dir(self):
        return os.path.dirname(Options.page_dir)

    def test_through_a_scene_to_the_end(self):
        self.start_scene("1")
        end(self.page)
        # Without the test hooks, WebKit's driver reads the lines under the canvas: the program's alone.
        assert_programs_lines(self, self.page, ended=Options.engine != "webkit")


if __name__ == "__main__":
    suite.main()
