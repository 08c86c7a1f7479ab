# SPDX-License-Identifier: MIT
"""The frames' pace against the viewer's 10 ms schedule, from the times of successive frames in
milliseconds (the X server's time of each swap on the desktop, the time each frame begins in the page).

The schedule: frame n starts no earlier than 10 n ms after the first, and a late frame moves the
schedule on instead of being made up. A frame that starts late but within its period is made up by a
shorter wait before the next: the browsers' timers, which fire a little late or early, give periods
of 8 and 12 ms whose median is 9 or 11 as either side has a few more. So the median says nothing
of running fast. What lateness never does is bring a frame ahead of the schedule that the frames
before it kept: over a window the frames fall behind the earliest schedule, never more than a period
(and the grain of the ticks) ahead of it, so the mean period stays within a small part of a ms of
10. A loop that runs fast brings frames ahead at nearly every period, or, paced a little fast, keeps
a mean period under 10. The check is strict about both, at once, and generous about lateness:
windows whose median is late are measured again, up to LATE_WINDOWS, and when every one is late,
the quickest quarter of their periods must still keep the 10 ms (on a machine too loaded to keep up,
the frames that do come on time show the schedule; a slower pace has no such quarter).

    median = pace.check(test, "scene 1", lambda: times_of_the_next(pace.PERIODS + 1))
"""

import statistics

PERIOD = 10
PERIODS = 200  # periods judged at a time
# Windows measured while the frames come late, before the pace counts as too slow.
LATE_WINDOWS = 5
# Periods under 9 ms that bring their frame ahead of the schedule: hardly any.
FAST_SHARE = 0.05
# Ahead by more than the grain of the ticks.
GRAIN = 1.0
# A mean period this far under PERIOD is a window 100 ms ahead of its schedule, where a sound loop
# is never more than a period and the grain ahead (and the X server's swap times, a first swap seen late).
MEAN_SLACK = 0.5


def periods_of(times):
    return [b - a for a, b in zip(times, times[1:])]


def mean_period(times):
    return (times[-1] - times[0]) / (len(times) - 1)


def ahead_of_schedule(times):
    """The frames after a period under 9 ms that come more than GRAIN ahead of the schedule the earlier
    frames keep: before t_m + 10 (n - m) for some earlier frame m."""
    earliest, ahead = None, []
    for n, t in enumerate(times):
        start = t - PERIOD * n
        if n and t - times[n - 1] < PERIOD - 1 and start < earliest - GRAIN:
            ahead.append(n)
        earliest = start if earliest is None else min(earliest, start)
    return ahead


def spread(periods):
    """The periods rounded to whole milliseconds as "10 ms x 150, 11 ms x 20, ...", the most frequent first."""
    counts = {}
    for p in periods:
        counts[round(p)] = counts.get(round(p), 0) + 1
    return ", ".join("%d ms x %d" % (p, n) for p, n in sorted(counts.items(), key=lambda c: -c[1])[:8])


def check(test, where, next_window):
    """Fails the unittest test unless the frames keep the schedule; next_window() gives the times of the
    next PERIODS + 1 frames in a row. Returns the median period of the window that showed it, or of
    the late windows together."""
    medians, late = [], []
    for _ in range(LATE_WINDOWS):
        times = next_window()
        periods = periods_of(times)
        ahead = ahead_of_schedule(times)
        if len(ahead) > FAST_SHARE * PERIODS:
            test.fail("%s: %d of %d frames come ahead of the 10 ms schedule; the periods: %s"
                      % (where, len(ahead), PERIODS, spread(periods)))
        mean = mean_period(times)
        if mean < PERIOD - MEAN_SLACK:
            test.fail("%s: the mean period is %.2f ms, faster than the 10 ms schedule; the periods: %s"
                      % (where, mean, spread(periods)))
        median = statistics.median(periods)
        if median <= PERIOD + 0.5:
            return median
        medians.append(median)
        late += periods
    quickest = statistics.quantiles(late, n=4)[0]
    if quickest > PERIOD + 0.5:
        test.fail("%s: slower than the schedule: the median period stays above %.1f ms in %d windows of %d "
                  "(%s), and even the quickest quarter of the periods takes %.1f ms; the periods: %s"
                  % (where, PERIOD + 0.5, LATE_WINDOWS, PERIODS, medians, quickest, spread(late)))
    print("%s: late in %d windows of %d (medians %s), the quickest quarter of the periods within %.1f ms"
          % (where, LATE_WINDOWS, PERIODS, medians, quickest))
    return statistics.median(late)
