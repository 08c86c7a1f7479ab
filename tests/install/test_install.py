#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Installs the build into a fresh prefix and starts the installed launcher
from elsewhere under Xvfb, reached by PATH, by a symlink and by a relative
path: each time the viewer must find and load both pictures and quit cleanly.

Usage: test_install.py BUILD_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from testkit import procs, viewer, xserver


BUILD_DIR = None


class InstalledLauncher(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="orvane-install-")
        # A space in the prefix catches unquoted paths in the launcher.
        cls.prefix = os.path.join(cls.root, "prefix with space")
        result = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        print(result.stdout)
        if result.returncode != 0:
            shutil.rmtree(cls.root)
            raise AssertionError("cmake --install failed")
        cls.launcher = os.path.join(cls.prefix, "bin", "orvane")
        # A working directory without img/, so only the installed pictures can be found.
        cls.elsewhere = os.path.join(cls.root, "elsewhere")
        os.mkdir(cls.elsewhere)

    @classmethod
    def tearDownClass(cls):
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

    def check_run(self, binary, env=None):
        with xserver.XServer() as x, \
                viewer.Viewer(x, binary=binary, cwd=self.elsewhere, env=env) as app:
            try:
                app.wait_window()
            except procs.KitError as error:
                self.fail("%s\nstdout:\n%s\nstderr:\n%s" % (error, app.stdout(), app.stderr()))
            app.tap("Escape")
            status = app.wait_exit()
            output = app.stdout()
        self.assertEqual(output.splitlines().count("Loaded 24 bit bmp."), 2, output)
        self.assertNotIn("Couldn't open file", output)
        self.assertEqual(status, 0, output)

    def test_started_by_name_from_path(self):
        path = os.path.join(self.prefix, "bin") + os.pathsep + os.environ.get("PATH", "")
        self.check_run("orvane", dict(os.environ, PATH=path))

    def test_started_through_a_symlink(self):
        link = os.path.join(self.root, "links", "orvane")
        os.makedirs(os.path.dirname(link), exist_ok=True)
        if not os.path.lexists(link):
            os.symlink(self.launcher, link)
        self.check_run(link)

    def test_started_by_relative_path(self):
        self.check_run(os.path.relpath(self.launcher, self.elsewhere))


if __name__ == "__main__":
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
