#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The kit's pace check (testkit.pace) on sequences of frame times, without a window or a browser:
a sound loop under timer jitter and late bursts passes; a loop unpaced, paced a little fast or too
slow fails, each for its own reason."""

import random
import statistics
import unittest

from testkit import pace, suite


def paced(frames, period=10, work=1.5, late=lambda n: 0.0):
    """The times frames begin in a loop paced as the viewer's (on whole-millisecond ticks, a late frame
    moving the schedule on), each frame taking `work` ms, its wait ending `late(n)` ms after asked
    (a timer firing late; negative, early by less than the grain)."""
    now, times = 0.0, []
    clock = int(now) - period
    for n in range(frames):
        clock += period
        times.append(now)
        now += work
        wait = period - (int(now) - clock)
        if wait <= 0:
            clock = int(now) - period
            wait = 0
        now = max(now, now + wait + late(n))
    return times


def from_periods(periods, first=1000.0):
    times = [first]
    for p in periods:
        times.append(times[-1] + p)
    return times


def failed_run():
    """The periods of the sound page that failed the median check (the issue's run), in an order a loop
    could give: the first frame 2 ms late, then each late period followed by the quick one that makes
    it up. Their median is 9.0 ms."""
    pairs = [(12, 8)] * 87 + [(9, 11)] * 5 + [(13, 7)] * 4 + [(14, 6)] * 2
    return [8] + [p for pair in pairs for p in pair] + [8, 7, 10]


def bursts(seed):
    """Mostly on time; now and then a few frames that begin 5 to 40 ms late, and some timers early by
    less than a tick."""
    rng = random.Random(seed)
    slow = set()
    for start in rng.sample(range(2000), 60):
        slow.update(range(start, start + rng.randint(1, 4)))
    return lambda n: rng.uniform(5, 40) if n in slow else rng.uniform(-0.4, 2.5)


def loaded(seed):
    """Every timer late, by up to 30 ms: the windows' medians are late."""
    rng = random.Random(seed)
    return lambda n: rng.choice((rng.uniform(0, 3), rng.uniform(8, 30)))


FRAMES = (pace.PERIODS + 1) * pace.LATE_WINDOWS
FAST = "frames come ahead of the 10 ms schedule|the mean period is"

# (name, frame times, None for a pass or the words of the failure)
CASES = [
    ("10 ms steady", paced(FRAMES), None),
    ("8 and 12 ms alternating", from_periods([12, 8] * (FRAMES // 2)), None),
    ("the failed run's periods", from_periods(failed_run() * pace.LATE_WINDOWS), None),
    ("timers 0 to 4 ms late", paced(FRAMES, late=(lambda r: lambda n: r.uniform(0, 4))(random.Random(1))), None),
    ("late bursts, then quick catch-ups", paced(FRAMES, late=bursts(2)), None),
    ("late bursts, the first frame of a window late", paced(FRAMES, late=lambda n: 35.0 if n % 201 == 0 else 0.3),
     None),
    ("every window late on a loaded machine", paced(FRAMES, late=loaded(3)), None),
    ("unpaced at 5 ms", paced(FRAMES, period=0, work=5), "frames come ahead of the 10 ms schedule"),
    ("unpaced at 5 ms, with late bursts", paced(FRAMES, period=0, work=5, late=bursts(4)),
     "frames come ahead of the 10 ms schedule"),
    # Every period 9 ms, none under: no frame counts as ahead, the mean says it.
    ("paced at 9 ms", from_periods([9] * FRAMES), "the mean period is 9.00 ms"),
    ("paced at 9 ms on the ticks, timers 0 to 4 ms late", paced(FRAMES, period=9, late=(
        lambda r: lambda n: r.uniform(0, 4))(random.Random(5))), FAST),
    ("too slow at 15 ms", paced(FRAMES, period=15), "slower than the schedule"),
]


class PaceCheckTest(unittest.TestCase):

    def test_sound_loops_pass_and_wrong_ones_fail(self):
        for name, times, failure in CASES:
            with self.subTest(name):
                windows = iter(times[k:k + pace.PERIODS + 1] for k in range(0, len(times), pace.PERIODS + 1))
                if failure is None:
                    pace.check(self, name, lambda: next(windows))
                else:
                    with self.assertRaisesRegex(self.failureException, failure):
                        pace.check(self, name, lambda: next(windows))

    def test_the_failed_run_is_the_issues(self):
        # What the old check failed on: the median of the split, with the spread it printed.
        periods = failed_run()
        self.assertEqual(len(periods), pace.PERIODS)
        self.assertEqual(statistics.median(periods), 9.0)
        self.assertEqual(pace.spread(periods), "8 ms x 89, 12 ms x 87, 9 ms x 5, 11 ms x 5, 7 ms x 5, 13 ms x 4, "
                                               "14 ms x 2, 6 ms x 2")

if __name__ == "__main__":
    suite.main()
