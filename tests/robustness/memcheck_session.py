#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs the real program under valgrind's memcheck in a scripted session on an
own Xvfb: the info screen alone, then each scene in a run of its own with a few
seconds of turn and camera keys, then Escape. Fails on any invalid access or
any leak that memcheck.supp does not attribute to Mesa, X or SDL.

Usage: memcheck_session.py ORVANE WM_DELETE [LOG_DIR] [--run NAME]
Prints one line of figures per run and a total line. The runs are processes of
their own (--run NAME), as many at once as there are cores, up to all four:
valgrind runs each on one core.
"""

import os
import re
import stat
import subprocess
import sys
import tempfile
import time

from testkit import REPO, procs, viewer, xserver


SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "memcheck.supp")
VALGRIND = ["valgrind", "--tool=memcheck", "--leak-check=full",
            "--show-leak-kinds=definite,indirect", "--errors-for-leak-kinds=definite,indirect",
            "--error-exitcode=99", "--keep-debuginfo=yes", "--num-callers=40",
            "--gen-suppressions=all", "--suppressions=" + SUPPRESSIONS]

TURN_AND_CAMERA = [["q", "w", "e", "Left", "Up", "KP_Add"], ["a", "s", "d", "Right", "Down", "KP_Subtract"]]
RUNS = [("info screen", None), ("scene 1", "1"), ("scene 2", "2"), ("scene 3", "3")]


def wrapper(directory, binary, log):
    """A script that starts the binary under valgrind, for the kit's driver to run as the program."""
    path = os.path.join(directory, "orvane-" + os.path.splitext(os.path.basename(log))[0])
    with open(path, "w") as f:
        f.write("#!/bin/sh\nexec %s --log-file='%s' '%s' \"$@\"\n" % (" ".join(VALGRIND), log, binary))
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


def figures(log):
    """Errors, suppressed errors, invalid reads and writes, and the lost bytes of a memcheck log."""
    text = open(log).read()

    def number(pattern):
        found = re.findall(pattern, text)
        return int(found[-1].replace(",", "")) if found else 0

    return {
        "errors": number(r"ERROR SUMMARY: ([\d,]+) errors"),
        "suppressed": number(r"ERROR SUMMARY: [\d,]+ errors from [\d,]+ contexts \(suppressed: ([\d,]+)"),
        "invalid": len(re.findall(r"== (Invalid (?:read|write)|Conditional jump|Use of uninitialised|"
                                  r"Invalid free|Mismatched free|Syscall param)", text)),
        "definitely_lost": number(r"definitely lost: ([\d,]+) bytes"),
        "indirectly_lost": number(r"indirectly lost: ([\d,]+) bytes"),
    }


def shows_something(app, x0, x1):
    """True when the window's columns x0..x1-1 hold anything brighter than black."""
    shot = app.screenshot()
    return any(sum(shot.pixel(x, y)) > 60 for x in range(x0, x1, 2) for y in range(0, 576, 2))


def session(app, digit):
    """The keys of one run: the scene's digit (if any), turn and camera keys, a reset, Escape."""
    app.wait_window(timeout=240)
    # Under valgrind the first frames take long: wait for the pictures on the left.
    procs.wait_until(lambda: shows_something(app, 0, 512), 240, 1.0, "the info screen")
    if digit:
        # The info screen leaves the right half black; a scene draws an eye view there.
        app.key_down(digit)
        try:
            procs.wait_until(lambda: shows_something(app, 520, 1016), 240, 1.0, "scene " + digit)
        finally:
            app.key_up(digit)
    # However slow the frames under valgrind, each group of keys acts in a few of them.
    for keys in TURN_AND_CAMERA:
        app.hold_frames(keys, 5, timeout=300)
    app.hold_frames(["KP_Insert"], 1, timeout=300)
    app.tap("Escape")
    return app.wait_exit(timeout=300)


def log_path(log_dir, name):
    return os.path.join(log_dir, "memcheck-%s.log" % name.replace(" ", "-"))


def run(binary, log_dir, name, digit):
    """One run under valgrind; prints its line of figures and returns whether it passed."""
    log = log_path(log_dir, name)
    started = time.monotonic()
    with xserver.XServer(park_pointer=True) as x, \
            viewer.Viewer(x, binary=wrapper(log_dir, binary, log), cwd=REPO) as app:
        status = session(app, digit)
        stderr = app.stderr()
    found = figures(log)
    ok = status == 0 and stderr == "" and found["errors"] == 0 and found["invalid"] == 0
    print("memcheck %-11s status %d, %d errors (%d suppressed), %d invalid accesses, "
          "definitely lost %d B, indirectly lost %d B, %.0f s%s"
          % (name + ":", status, found["errors"], found["suppressed"], found["invalid"],
             found["definitely_lost"], found["indirectly_lost"], time.monotonic() - started,
             "" if ok else "  FAILED, see " + log), flush=True)
    if stderr:
        print("stderr of %s:\n%s" % (name, stderr))
    return ok


def main():
    binary, viewer.WM_DELETE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    given = len(sys.argv) > 3 and sys.argv[3] != "--run"
    log_dir = sys.argv[3] if given else tempfile.mkdtemp(prefix="orvane-memcheck-")
    os.makedirs(log_dir, exist_ok=True)
    if "--run" in sys.argv:
        name = sys.argv[sys.argv.index("--run") + 1]
        return 0 if run(binary, log_dir, name, dict(RUNS)[name]) else 1

    # Each run's output goes to a file of its own and is shown when the run ends.
    pending = [name for name, _ in RUNS]
    running = {}
    failed = False
    at_once = min(len(RUNS), len(os.sched_getaffinity(0)))
    while pending or running:
        while pending and len(running) < at_once:
            name = pending.pop(0)
            out = open(log_path(log_dir, name) + ".out", "w+")
            command = [sys.executable, os.path.abspath(__file__), binary, viewer.WM_DELETE, log_dir, "--run", name]
            running[name] = (subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT,
                                              preexec_fn=procs.die_with_parent), out)
        ended = procs.wait_until(lambda: [n for n, (p, _) in running.items() if p.poll() is not None],
                                 1800, 0.2, "a memcheck run to end")
        for name in ended:
            proc, out = running.pop(name)
            out.seek(0)
            sys.stdout.write(out.read())
            sys.stdout.flush()
            out.close()
            failed = failed or proc.returncode != 0
    total = {}
    for name, _ in RUNS:
        if not os.path.exists(log_path(log_dir, name)):
            continue
        for key, value in figures(log_path(log_dir, name)).items():
            total[key] = total.get(key, 0) + value
    print("memcheck total: %d errors, %d invalid accesses, definitely lost %d B, indirectly lost %d B"
          " (%d suppressed errors from Mesa, X and SDL)"
          % (total["errors"], total["invalid"], total["definitely_lost"], total["indirectly_lost"],
             total["suppressed"]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
