# SPDX-License-Identifier: MIT
"""The frames' pace, seen from outside: the X server's time of each swap of the window, on the info screen
and in scene 1, against the 10 ms schedule (testkit.pace)."""

import os
import unittest

from testkit import pace, sdl_libraries, suite, viewer, xserver



def next_swaps(app):
    """The X server's times of the next pace.PERIODS + 1 swaps, in milliseconds."""
    start = app.frames_shown()
    app.wait_frames_shown(start + pace.PERIODS + 1)
    times = app.watch.times[start:start + pace.PERIODS + 1]
    # The server's time is 32 bits of milliseconds: unwrapped from the first.
    return [times[0] + ((t - times[0]) & 0xFFFFFFFF) for t in times]


class PaceTest(unittest.TestCase):

    def test_info_screen_and_scene_keep_the_schedule(self):
        # Without multisampling the software GL draws the hypercube's frame well within the period,
        # even on a loaded machine; with it, under either library, a frame may take longer.
        screen, env = sdl_libraries.single_sampled_display(os.environ)
        with xserver.XServer(screen=screen) as x, viewer.Viewer(x, env=dict(os.environ, **env)) as app:
            app.wait_window()
            with self.subTest(where="info screen"):
                median = pace.check(self, "info screen", lambda: next_swaps(app))
                print("info screen: median period %.1f ms" % median)
            viewer.start_scene(app, "1")
            with self.subTest(where="scene 1"):
                median = pace.check(self, "scene 1", lambda: next_swaps(app))
                print("scene 1: median period %.1f ms" % median)
            app.tap("Escape")
            self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    suite.main()
