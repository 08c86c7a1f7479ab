#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Soak: scene 2 with the turn keys held for a minute on an own Xvfb. Resident
memory at the end must be within 1 MiB of what it was after the first second.

Usage: soak.py ORVANE WM_DELETE [SECONDS [EVERY]]   (SECONDS defaults to $SOAK_SECONDS, else 60)
With EVERY, it also prints the VmRSS high and low of every EVERY seconds in between.
"""

import os
import sys
import time

from testkit import REPO, procs, viewer, xserver


TURN_KEYS = ["q", "w", "e"]
ALLOWED_GROWTH_KIB = 1024
# Mesa's driver maps and unmaps several MiB within every frame, so one reading
# of VmRSS lands anywhere between the frame's low and high; the high of a short
# window of readings is what stays put from frame to frame.
SAMPLE_PERIOD = 0.05
WINDOW = 2.0


def window_high(app, seconds):
    """The highest VmRSS (KiB) read over the next `seconds`, and the lowest."""
    readings = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        readings.append(procs.resident_kib(app.proc.pid))
        time.sleep(SAMPLE_PERIOD)
    return max(readings), min(readings)


def main():
    binary, viewer.WM_DELETE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else float(os.environ.get("SOAK_SECONDS", 60))
    every = float(sys.argv[4]) if len(sys.argv) > 4 else 0.0
    with xserver.XServer(park_pointer=True) as x, viewer.Viewer(x, binary=binary, cwd=REPO) as app:
        app.wait_window()
        app.show_frames(2)
        # A soak of the info screen would pass as well: hold 2 until the cloud shows.
        app.hold_until(["2"], lambda: viewer.showing_scene(app.screenshot()), "scene 2")
        app.key_down(*TURN_KEYS)
        started = time.monotonic()
        try:
            time.sleep(1.0)
            first, first_low = window_high(app, WINDOW)
            first_peak = procs.resident_kib(app.proc.pid, "VmHWM")
            while every and time.monotonic() - started + every + WINDOW <= seconds:
                high, low = window_high(app, every)
                print("soak: at %4.0f s VmRSS high %d KiB, low %d KiB, VmHWM %d KiB"
                      % (time.monotonic() - started, high, low, procs.resident_kib(app.proc.pid, "VmHWM")),
                      flush=True)
            time.sleep(max(0.0, seconds - WINDOW - (time.monotonic() - started)))
            last, last_low = window_high(app, WINDOW)
            last_peak = procs.resident_kib(app.proc.pid, "VmHWM")
            held = time.monotonic() - started
        finally:
            app.key_up(*TURN_KEYS)
        app.tap("Escape")
        status = app.wait_exit()
        stderr = app.stderr()
    growth = last - first
    print("soak: scene 2, turn keys held %.0f s; VmRSS over %.0f s after the first second %d KiB"
          " (low %d), over the last %.0f s %d KiB (low %d): %+d KiB; status %d"
          % (held, WINDOW, first, first_low, WINDOW, last, last_low, growth, status))
    print("soak: VmHWM after the first window %d KiB, at the end %d KiB: %+d KiB"
          % (first_peak, last_peak, last_peak - first_peak))
    if stderr:
        print("soak: stderr:\n" + stderr)
    ok = status == 0 and not stderr and abs(growth) <= ALLOWED_GROWTH_KIB
    if not ok:
        print("soak: FAILED (allowed: status 0, nothing on stderr, within %d KiB)" % ALLOWED_GROWTH_KIB)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
