#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Start-up cost of broken pictures: for a normal start and for each broken
upper picture (the lower one is the real img/info2.bmp), the time from the
window's appearance to the second picture line and the peak resident memory
(VmHWM) on the info screen, as medians of a few runs on an own Xvfb. A
benchmark, not a test: it judges no figure, only that each run printed its
lines and ended with status 0 after key 1 and Escape.

The window has appeared when the report's last line comes: the program prints
it once SDL_SetVideoMode has returned, and both SDL 1.2 libraries wait there
until the window is mapped. Standard output is line-buffered with stdbuf, so
each line is timed as it is printed.

Usage: picture_startup.py ORVANE WM_DELETE [RUNS]   (prints a markdown table)
"""

import os
import shutil
import statistics
import sys
import threading
import time

from testkit import REPO, bitmaps, console, procs, viewer, xserver

HERE = os.path.dirname(os.path.abspath(__file__))

with open(os.path.join(REPO, "img", "info2.bmp"), "rb") as f:
    LOWER = f.read()
with open(os.path.join(REPO, "img", "info1.bmp"), "rb") as f:
    UPPER = f.read()
AS_NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]
LIMIT = bitmaps.TEXTURE_LIMIT

# (case, upper picture, whether it runs as nobody)
CASES = [
    ("normal start (img/ of the repository)", UPPER, False),
    ("30000 x 30000 in 54 bytes", bitmaps.header_only(30000, 30000), False),
    ("4096 x 65536 in 54 bytes", bitmaps.header_only(4096, 65536), False),
    ("%d x 1 in 54 bytes (at the limit)" % LIMIT, bitmaps.header_only(LIMIT, 1), False),
    ("a FIFO", os.mkfifo, False),
    ("a directory", os.mkdir, False),
    ("a symbolic link to /dev/zero", lambda path: os.symlink("/dev/zero", path), False),
    ("no read permission", bitmaps.unreadable(UPPER), os.geteuid() == 0),
]


class LineClock:
    """Times each line of the program's standard output file as it grows."""

    def __init__(self, path):
        self.path, self.lines, self.done = path, [], False
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def watch(self):
        seen = b""
        while not self.done:
            try:
                with open(self.path, "rb") as f:
                    data = f.read()
            except OSError:
                data = b""
            now = time.monotonic()
            for line in data[len(seen):].decode(errors="replace").splitlines(True):
                if line.endswith("\n"):
                    self.lines.append((now, line.rstrip("\n")))
                    seen += line.encode()
            time.sleep(0.001)

    def stop(self):
        self.done = True
        self.thread.join()


def report_end(lines):
    """The index of the report's last line (the multisampling line), or None."""
    for n, (_, line) in enumerate(lines):
        if console.REPORT[3].fullmatch(line):
            return n
    return None


def one_run(upper, as_nobody):
    """(seconds from the window to the second picture line, VmHWM KiB, the picture lines, status)."""
    with xserver.XServer(park_pointer=True) as x, bitmaps.PictureDir(upper, LOWER) as cwd:
        prefix = (AS_NOBODY if as_nobody else []) + ["stdbuf", "-oL"]
        app = viewer.Viewer(x, cwd=cwd, prefix=prefix)
        for path in (cwd, os.path.join(cwd, "img")):
            os.chmod(path, 0o755)
        with app:
            clock = LineClock(os.path.join(app.tmpdir, "stdout"))
            try:
                def pictures_read():
                    end = report_end(clock.lines)
                    return end is not None and len(clock.lines) >= end + 3
                procs.wait_until(pictures_read, 120, interval=0.005, what="the picture lines")
                # The peak so far covers the start-up and the uploads; a few info frames later it holds.
                time.sleep(0.3)
                peak = procs.resident_kib(app.proc.pid, "VmHWM")
            finally:
                clock.stop()
            end = report_end(clock.lines)
            seconds = clock.lines[end + 2][0] - clock.lines[end][0]
            pictures = [line for _, line in clock.lines[end + 1:end + 3]]
            app.wait_window()
            app.show_frames(2)
            app.hold_frames(["1"], 1)
            app.show_frames(2)
            app.tap("Escape")
            status = app.wait_exit()
            if app.stderr():
                raise procs.KitError("stderr: " + app.stderr())
    return seconds, peak, pictures, status


def main():
    viewer.ORVANE, viewer.WM_DELETE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    if not shutil.which("stdbuf"):
        raise SystemExit("stdbuf (coreutils) is needed to time the lines")
    print("| upper picture | picture lines | window to 2nd picture line, median (max) ms | VmHWM median KiB |"
          " status |")
    print("|---|---|---|---|---|")
    for case, upper, as_nobody in CASES:
        results = [one_run(upper, as_nobody) for _ in range(runs)]
        times = [r[0] * 1000 for r in results]
        lines = {tuple(r[2]) for r in results}
        statuses = sorted({r[3] for r in results})
        print("| %s%s | %s | %.1f (%.1f) | %d | %s |" % (
            case, " (run as nobody)" if as_nobody else "",
            " / ".join("<br>".join(ls) for ls in sorted(lines)), statistics.median(times), max(times),
            statistics.median(r[1] for r in results), ", ".join(map(str, statuses))), flush=True)


if __name__ == "__main__":
    main()
