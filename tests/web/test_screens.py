# SPDX-License-Identifier: MIT
"""The page's start, info screen and scenes, the user page, the one-file page and its loading."""

import os
import unittest

from testkit import browsers, console, expected_gl as g, gl_arrays as a, page_server, pictures, suite
from testkit.page_suite import LOGIC_ENGINE, Options, PageCase, engines, wait_for_scene


def assert_info_screen(test, shot):
    """The two pictures in the top of the left half, and black elsewhere."""
    test.assertEqual((shot.width, shot.height), (1024, 576))
    want = pictures.expected_screen(shot.width, shot.height)
    for n, picture in enumerate(pictures.PICTURES):
        with test.subTest(picture=picture):
            # The same bound as on the desktop: linear filtering may round a level apart.
            test.assertLess(pictures.mean_difference(shot, want, 144 * n, 144 * (n + 1)), 2.0,
                            "%s differs from its stretched pixels" % picture)
    test.assertTrue(all(b == 0 for b in shot.data[3 * shot.width * 288:]), "not black below the pictures")
    for y in range(288):
        row = shot.data[3 * (y * shot.width + 512):3 * (y + 1) * shot.width]
        test.assertEqual(row.count(0), len(row), "the right half is not black in row %d" % y)


class InfoScreenTest(PageCase):

    def test_console_lines(self):
        setup, report, after = console.split_startup("\n".join(self.page.console))
        # The report says what the context has, as the page's WebGL answers it.
        bits, depth, samples = self.page.evaluate(
            "(() => { const g = document.getElementById('canvas').getContext('webgl');"
            " return [g.getParameter(g.RED_BITS) + g.getParameter(g.GREEN_BITS) + g.getParameter(g.BLUE_BITS)"
            " + g.getParameter(g.ALPHA_BITS), g.getParameter(g.DEPTH_BITS),"
            " g.getParameter(g.SAMPLE_BUFFERS) ? g.getParameter(g.SAMPLES) : 0]; })()")
        self.assertEqual(report, ["Frame buffer size: %d / 32" % bits, "Depth buffer size: %d / 24" % depth,
                                  "Got doublebuffering",
                                  "Got %d x multisampling" % samples if samples else "Didn't get multisampling"])
        # Every engine here gives what the program asks for, but 4 samples where it asks for 16.
        self.assertEqual((bits, depth, samples), (32, 24, 4))
        # So the tries for 16 and 8 are given up for too few samples, as on the desktop, and 4 is kept.
        kept = next(n for n, (_, asked) in enumerate(console.ATTEMPTS) if asked <= samples)
        self.assertTrue(console.lines_match(setup, console.chain_lines(kept, True)), setup)
        self.assertEqual([line for line in setup if line.startswith("SDL_SetVideoMode")], [])
        self.assertEqual(after, [console.reader_line(p) for p in pictures.PICTURES])
        # The error console holds nothing: no exception, and no note of the toolchain's.
        self.page.pump()
        self.assertEqual(self.page.errors, [])

    def test_pictures_in_the_top_of_the_left_half_and_black_elsewhere(self):
        assert_info_screen(self, self.page.screenshot())

    @engines(LOGIC_ENGINE)
    def test_info_frame_arrays(self):
        frame = self.captured()[0]
        self.assert_arrays(frame, a.draws(g.info_frame(1, 2)))


class RepeatedInfoScreenTest(PageCase):
    """The info screen, drawn the same 100 times a second, reaches WebGL no more once it repeats, and stays shown."""

    # The test hooks keep the drawArrays of the last frames that reached WebGL, one record each.
    QUERY = "?draws=count"

    def test_repeats_are_not_drawn_and_the_pictures_stay(self):
        self.run_frames(3, "past the first repeat")
        self.page.evaluate("window.orvaneLastDrawn = orvaneDraws[orvaneDraws.length - 1], 1")
        self.run_frames(50, "repeating")
        self.assertTrue(self.page.evaluate("orvaneDraws[orvaneDraws.length - 1] === orvaneLastDrawn"),
                        "a repeat of the info screen reached WebGL")
        assert_info_screen(self, self.page.screenshot())
        # The scene's first frame differs, and is drawn.
        self.start_scene("1")


class UserPageTest(PageCase):
    """The page as users get it (beside the test build's folder), without the capture."""

    def page_dir(self):
        return os.path.dirname(Options.page_dir)

    def test_starts_draws_a_scene_and_ends(self):
        self.assertFalse(self.page.evaluate("typeof _orvane_capture !== 'undefined'"), "the user page records")
        self.assertEqual(self.page.console[-2:], [console.reader_line(p) for p in pictures.PICTURES])
        self.start_scene("1")
        self.page.tap("Escape")
        ended = browsers.wait_ended(self.page)
        self.assertEqual(ended, browsers.ENDED)


class EachSceneTest(PageCase):
    """Each scene starts from its key and shows the stereo pair, without a page error."""

    def test_each_scene_shows(self):
        def check(key):
            shot = self.page.screenshot()
            for column in (511, 512):
                self.assertEqual({shot.pixel(column, y) for y in range(0, 576, 8)}, {(255, 255, 255)})
            # Something drawn in both halves besides the divider.
            for half in (range(0, 500), range(524, 1024)):
                self.assertTrue(any(shot.pixel(x, y) != (0, 0, 0) for x in half for y in range(0, 576, 6)))
            self.page.pump()
            self.assertEqual(self.page.errors, [])
        self.in_each_scene("123", check)


class StandaloneTest(unittest.TestCase):
    """The one-file page opened from disk, with no server."""

    def test_runs_from_a_file(self):
        self.browser = browsers.launch(Options.engine)
        self.addCleanup(self.browser.stop)
        path = os.path.join(os.path.dirname(Options.page_dir), "orvane-standalone.html")
        page = self.browser.open("file://" + path)
        page.wait_for_line(console.reader_line(pictures.PICTURES[1]))
        page.key_down("1")
        wait_for_scene(page)
        page.key_up("1")
        page.tap("Escape")
        ended = browsers.wait_ended(page)
        self.assertEqual(ended, browsers.ENDED)


class LoadingTest(unittest.TestCase):
    """While the served page downloads, it says so."""

    def test_shows_it_is_loading(self):
        # The pictures' file is held back until the test has seen the page say it is loading.
        server = page_server.PageServer(Options.page_dir, held=["orvane.data"]).start()
        self.addCleanup(server.stop)
        self.browser = browsers.launch(Options.engine)
        self.addCleanup(self.browser.stop)
        page = self.browser.open(server.url("orvane.html"))
        status = page.wait_for(browsers.shown("status"))
        self.assertTrue(status.startswith("Loading Orvane"), status)
        server.let_go()
        page.wait_for_line(console.reader_line(pictures.PICTURES[1]))
        self.assertTrue(page.evaluate("document.getElementById('status').hidden"))

if __name__ == "__main__":
    suite.main()
