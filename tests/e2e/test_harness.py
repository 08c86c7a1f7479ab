# SPDX-License-Identifier: MIT
"""The test kit cleans up after itself: servers, programs and temporary files, also when a test is killed."""

import os
import shutil
import signal
import subprocess
import sys
import unittest

from testkit import procs, suite, viewer, xserver

# A test process that starts a server and the traced viewer, reports them, then waits to be killed.
CHILD = """
import signal, time
from testkit import suite, viewer, xserver
viewer.ORVANE = %r
signal.signal(signal.SIGTERM, suite.exit_on_signal)
with xserver.XServer() as x, viewer.Viewer(x, trace=True) as app:
    app.wait_window()
    print(x.display, x.proc.pid, app.proc.pid, app.tmpdir, flush=True)
    time.sleep(60)
"""


def alive(pid):
    """True while the process exists and is not a zombie."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def descendants(pid):
    """The ids of all processes below pid."""
    children = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                        children.append(int(entry))
            except OSError:
                pass
    return children + [d for c in children for d in descendants(c)]


def lock_held(display, pid):
    """True while the display's lock file names the server pid (another test may own the display by now)."""
    try:
        with open("/tmp/.X%s-lock" % display.lstrip(":")) as f:
            return int(f.read().strip() or 0) == pid
    except (OSError, ValueError):
        return False


class HarnessTest(unittest.TestCase):

    def test_parallel_servers_and_cleanup(self):
        with xserver.XServer() as a, xserver.XServer(["-extension", "GLX"], "640x480x16") as b:
            self.assertNotEqual(a.display, b.display)
            with viewer.Viewer(a, trace=True) as app:
                app.wait_window()
                self.assertEqual(app.geometry()[2:], (1024, 576))
                below = descendants(app.proc.pid)
                tmpdir = app.tmpdir
            # Stopping a running program ends it and everything it started, and removes its files.
            for pid in [app.proc.pid] + below:
                self.assertFalse(alive(pid), "process %d left running" % pid)
            self.assertFalse(os.path.exists(tmpdir))
            servers = [(s.proc.pid, s.display) for s in (a, b)]
        for pid, display in servers:
            self.assertFalse(alive(pid))
            self.assertFalse(lock_held(display, pid), "lock file of %s left behind" % display)

    def test_killed_test_leaves_nothing_behind(self):
        for sig in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(signal=sig.name):
                child = subprocess.Popen([sys.executable, "-c", CHILD % viewer.ORVANE],
                                         stdout=subprocess.PIPE, text=True)
                try:
                    display, server, program, tmpdir = child.stdout.readline().split()
                    os.kill(child.pid, sig)
                    child.wait(30)
                finally:
                    if child.poll() is None:
                        child.kill()
                        child.wait()
                    child.stdout.close()
                pids = [int(server), int(program)]
                procs.wait_until(lambda: not any(alive(p) for p in pids), 20,
                                 what="the server and the program to end")
                # A terminated test still runs its cleanups; a killed one cannot remove its files.
                if sig == signal.SIGTERM:
                    self.assertFalse(os.path.exists(tmpdir))
                shutil.rmtree(tmpdir, ignore_errors=True)
                # The server itself is terminated either way, so it removes its lock file.
                self.assertFalse(lock_held(display, int(server)), "lock file of %s left behind" % display)


if __name__ == "__main__":
    suite.main()
