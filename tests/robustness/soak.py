#!/usr/bin/python3
"""Soak: scene 2 with the turn keys held for a minute on an own Xvfb. Resident
memory at the end must be within 1 MiB of what it was after the first second.

Usage: soak.py ORVANE WM_DELETE [SECONDS]
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import robust  # noqa: E402
from robust import harness  # noqa: E402

TURN_KEYS = ["q", "w", "e"]
ALLOWED_GROWTH_KIB = 1024


def main():
    binary, harness.WM_DELETE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 60.0
    with robust.XServer() as x, harness.Program(x, binary=binary, cwd=harness.REPO) as app:
        app.wait_window()
        time.sleep(0.5)
        app.hold(["2"], 300)
        app.key_down(*TURN_KEYS)
        started = time.monotonic()
        try:
            time.sleep(1.0)
            first = robust.resident_kib(app.proc.pid)
            samples = [first]
            while time.monotonic() - started < seconds:
                time.sleep(min(5.0, max(0.0, seconds - (time.monotonic() - started))))
                samples.append(robust.resident_kib(app.proc.pid))
            last = samples[-1]
        finally:
            app.key_up(*TURN_KEYS)
        app.tap("Escape")
        status = app.wait_exit()
        stderr = app.stderr()
    growth = last - first
    print("soak: scene 2, turn keys held %.0f s; VmRSS %d KiB after 1 s, %d KiB at the end (%+d KiB);"
          " status %d" % (seconds, first, last, growth, status))
    print("soak: VmRSS samples every 5 s (KiB): " + " ".join(str(s) for s in samples))
    if stderr:
        print("soak: stderr:\n" + stderr)
    return 0 if status == 0 and not stderr and abs(growth) <= ALLOWED_GROWTH_KIB else 1


if __name__ == "__main__":
    sys.exit(main())
