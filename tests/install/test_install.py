#!/usr/bin/python3
"""Installs the build into a fresh prefix and starts the installed launcher
from elsewhere under Xvfb, reached by PATH, by a symlink and by a relative
path: each time the viewer must find and load both pictures and quit cleanly.

Usage: test_install.py BUILD_DIR
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BUILD_DIR = None


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


class Xvfb:
    """A private X server on a display number that it picks itself."""

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        # -noreset: a server that resets when its last client leaves refuses
        # the next one for a moment, and every run here is a new client.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x576x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)


class InstalledLauncher(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="orvane-install-")
        cls.prefix = os.path.join(cls.root, "prefix with space")
        result = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        print(result.stdout)
        if result.returncode != 0:
            raise AssertionError("cmake --install failed")
        cls.launcher = os.path.join(cls.prefix, "bin", "orvane")
        # A working directory without img/, so only the installed pictures can be found.
        cls.elsewhere = os.path.join(cls.root, "elsewhere")
        os.mkdir(cls.elsewhere)
        cls.xvfb = Xvfb().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.__exit__(None, None, None)
        shutil.rmtree(cls.root)

    def test_layout(self):
        for path in ["bin/orvane", "libexec/orvane/orvane"]:
            self.assertTrue(os.access(os.path.join(self.prefix, path), os.X_OK), path)
        for name in ["info1.bmp", "info2.bmp"]:
            self.assertTrue(os.path.isfile(os.path.join(self.prefix, "share/orvane/img", name)), name)
        with open(os.path.join(self.prefix, "share/applications/orvane.desktop")) as entry:
            lines = entry.read().splitlines()
        self.assertEqual(lines[0], "[Desktop Entry]")
        self.assertIn('Exec="%s"' % self.launcher, lines)
        self.assertIn("TryExec=%s" % self.launcher, lines)

    def start_and_quit(self, argv, env):
        """Runs the viewer until its window shows, then asks it to quit; returns (status, stdout)."""
        env = dict(env, DISPLAY=self.xvfb.display)
        process = subprocess.Popen(argv, cwd=self.elsewhere, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        try:
            def window_shown():
                if process.poll() is not None:
                    return True
                return subprocess.run(["xdotool", "search", "--name", "^Orvane$"], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
            wait_for(window_shown, 30, "the Orvane window")
            # The launcher execs the viewer, so this is the viewer's own process;
            # SDL turns SIGTERM into a quit event, which the info screen obeys.
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
            output, _ = process.communicate(timeout=30)
        finally:
            if process.poll() is None:
                process.kill()
                process.communicate()
        return process.returncode, output

    def check_run(self, argv, env=os.environ):
        status, output = self.start_and_quit(argv, env)
        lines = output.splitlines()
        self.assertEqual(lines.count("Loaded 24 bit bmp."), 2, output)
        self.assertNotIn("Couldn't open file", output)
        self.assertEqual(status, 0, output)

    def test_started_by_name_from_path(self):
        path = os.path.join(self.prefix, "bin") + os.pathsep + os.environ.get("PATH", "")
        self.check_run(["orvane"], dict(os.environ, PATH=path))

    def test_started_through_a_symlink(self):
        link = os.path.join(self.root, "links", "orvane")
        os.makedirs(os.path.dirname(link), exist_ok=True)
        if not os.path.lexists(link):
            os.symlink(self.launcher, link)
        self.check_run([link])

    def test_started_by_relative_path(self):
        self.check_run([os.path.relpath(self.launcher, self.elsewhere)])


if __name__ == "__main__":
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
