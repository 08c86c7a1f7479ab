# SPDX-License-Identifier: MIT
"""The frames' pace, seen from outside: the X server's time of each swap of the window, on the info screen
and in scene 1, against the 10 ms schedule.

The schedule: frame n starts no earlier than 10 n ms after the first, and a late frame moves the
schedule on instead of being made up. So on a machine that keeps up, the median period is 10 ms; the
server's times are whole milliseconds, as SDL's ticks are. A loaded machine makes frames late, and
the server may take in a few late frames at once; the frames after them then come sooner, back on
the schedule. What a late machine never does is bring a frame ahead of the schedule that the frames
before it kept, which a loop that runs too fast does at nearly every frame.
"""

import statistics
import unittest

from testkit import suite, viewer, xserver

# Its 32-bit visual without multisampling: the software GL draws the hypercube's frame well within
# the period even on a loaded machine (with multisampling it may take longer than the period).
SCREEN = "1024x768x16"
PERIOD = 10
PERIODS = 200  # periods judged at a time
# Windows measured while the frames come late, before the pace counts as too slow.
LATE_WINDOWS = 5
# Periods under 9 ms that bring their frame ahead of the schedule: hardly any.
FAST_SHARE = 0.05


def periods_of(times):
    return [(b - a) & 0xFFFFFFFF for a, b in zip(times, times[1:])]


def ahead_of_schedule(times):
    """The periods under 9 ms whose swap comes more than 1 ms (the ticks' grain) ahead of the schedule that
    the earlier swaps keep: before t_m + 10 (n - m) for some earlier swap m."""
    earliest, ahead = None, []
    for n, t in enumerate(times):
        start = t - PERIOD * n
        if n and (t - times[n - 1]) & 0xFFFFFFFF < 9 and start < earliest - 1:
            ahead.append(n)
        earliest = start if earliest is None else min(earliest, start)
    return ahead


def spread(periods):
    """The periods as "10 ms x 150, 11 ms x 20, ...", the most frequent first."""
    counts = {}
    for p in periods:
        counts[p] = counts.get(p, 0) + 1
    return ", ".join("%d ms x %d" % (p, n) for p, n in sorted(counts.items(), key=lambda c: -c[1])[:8])


class PaceTest(unittest.TestCase):

    def check_pace(self, app, where):
        medians = []
        for _ in range(LATE_WINDOWS):
            start = app.frames_shown()
            app.wait_frames_shown(start + PERIODS + 1)
            times = app.watch.times[start:start + PERIODS + 1]
            periods = periods_of(times)
            median = statistics.median(periods)
            ahead = ahead_of_schedule(times)
            # Running fast fails at once.
            if len(ahead) > FAST_SHARE * PERIODS:
                self.fail("%s: %d of %d frames come ahead of the 10 ms schedule; the periods: %s"
                          % (where, len(ahead), PERIODS, spread(periods)))
            if median < PERIOD - 0.5:
                self.fail("%s: the median period is %.1f ms; the periods: %s" % (where, median, spread(periods)))
            if median <= PERIOD + 0.5:
                return median
            medians.append(median)
        self.fail("%s: the median period stays above %.1f ms in %d windows of %d: %s; the last periods: %s"
                  % (where, PERIOD + 0.5, LATE_WINDOWS, PERIODS, medians, spread(periods)))

    def test_info_screen_and_scene_keep_the_schedule(self):
        with xserver.XServer(screen=SCREEN) as x, viewer.Viewer(x) as app:
            app.wait_window()
            with self.subTest(where="info screen"):
                print("info screen: median period %.1f ms" % self.check_pace(app, "info screen"))
            viewer.start_scene(app, "1")
            with self.subTest(where="scene 1"):
                print("scene 1: median period %.1f ms" % self.check_pace(app, "scene 1"))
            app.tap("Escape")
            self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    suite.main()
