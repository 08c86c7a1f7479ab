#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Starts the viewer as installed by the Debian package, the way a desktop
does: the command from the Exec line of the installed desktop entry, from a
directory without pictures. Both installed pictures must be loaded and
uploaded, scene 1's first frame must be exactly the reference, and Escape
must end it with status 0.

Usage: test_installed_package.py [unittest arguments]  (run after dpkg -i; without the package it reports
itself skipped, exit status 77, unless ORVANE_PACKAGE_INSTALLED is set)
"""
import os
import shutil
import tempfile
import unittest

from testkit import console, expected_gl as g, pictures, procs, scene_frames, suite, trace, viewer, xserver

E2E = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e")

ENTRY = "/usr/share/applications/orvane.desktop"
# Where the package puts the pictures (Debian's games layout).
PICTURE_DIR = "/usr/share/games/orvane"


def desktop_entry(path):
    """The keys of the [Desktop Entry] group, values with the string escapes undone."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
                continue
            key, _, value = line.partition("=")
            if group == "[Desktop Entry]":
                out, i = "", 0
                while i < len(value):
                    if value[i] == "\\" and i + 1 < len(value):
                        out += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(value[i + 1], value[i + 1])
                        i += 2
                    else:
                        out += value[i]
                        i += 1
                keys[key.strip()] = out
    return keys


def exec_argv(value):
    """The argument vector of an Exec value: quoting as the desktop entry format has it, field codes dropped."""
    argv, current, quoted, started, i = [], "", False, False, 0
    while i < len(value):
        c = value[i]
        if quoted:
            if c == "\\" and i + 1 < len(value) and value[i + 1] in '"`$\\':
                current += value[i + 1]
                i += 1
            elif c == '"':
                quoted = False
            else:
                current += c
        elif c == '"':
            quoted = started = True
        elif c == " ":
            if started:
                argv.append(current)
            current, started = "", False
        elif c == "%" and i + 1 < len(value):
            if value[i + 1] == "%":
                current += "%"
                started = True
            i += 1
        else:
            current += c
            started = True
        i += 1
    if quoted:
        raise ValueError("unterminated quote in Exec=%s" % value)
    if started:
        argv.append(current)
    return argv


class ExecParsing(unittest.TestCase):
    def test_quoting_and_field_codes(self):
        cases = [('"/usr/games/orvane"', ["/usr/games/orvane"]),
                 ("/usr/games/orvane %U", ["/usr/games/orvane"]),
                 ('"/opt/my games/orvane" --x "a\\"b" 100%%', ["/opt/my games/orvane", "--x", 'a"b', "100%"]),
                 ('""', [""])]
        for value, want in cases:
            self.assertEqual(exec_argv(value), want, value)


class InstalledPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Skipped where the package is not installed, unless the run installed it and must check it.
        if not os.path.isfile(ENTRY):
            if os.environ.get("ORVANE_PACKAGE_INSTALLED"):
                raise AssertionError("%s is missing: the package is not installed" % ENTRY)
            raise unittest.SkipTest("the package is not installed (no %s)" % ENTRY)

    def setUp(self):
        self.elsewhere = tempfile.mkdtemp(prefix="orvane-package-")
        self.addCleanup(shutil.rmtree, self.elsewhere)

    def test_desktop_entry_starts_the_viewer(self):
        entry = desktop_entry(ENTRY)
        argv = exec_argv(entry["Exec"])
        self.assertEqual(len(argv), 1, "the viewer takes no arguments: %r" % argv)
        self.assertTrue(os.path.isabs(argv[0]) and os.access(argv[0], os.X_OK), argv)
        self.assertEqual(entry["TryExec"], argv[0])

        with xserver.XServer() as x, viewer.Viewer(x, binary=argv[0], cwd=self.elsewhere, trace=True) as app:
            try:
                app.wait_window()
            except procs.KitError as error:
                self.fail("%s\nstdout:\n%s\nstderr:\n%s" % (error, app.stdout(), app.stderr()))
            viewer.start_scene(app, "1")
            app.tap("Escape")
            status = app.wait_exit()
            stdout = app.stdout()
            self.assertEqual(status, 0, stdout)
            self.assertEqual(app.stderr_without_apitrace(), "")
            first = scene_frames.scene_frame_ranges(app.trace_path)[0]
            calls = trace.read_calls(app.trace_path, [(0, first[1])])

        # Both installed pictures read (the working directory has none) and uploaded as they are.
        _, _, after = console.split_startup(stdout)
        paths = [os.path.join(PICTURE_DIR, p) for p in pictures.PICTURES]
        self.assertEqual(after, [console.reader_line(p, cwd=PICTURE_DIR) for p in pictures.PICTURES], stdout)
        self.assertTrue(all(line.startswith("Loaded ") for line in after), stdout)
        uploads = [c.args for c in calls if c.name == "glTexImage2D"]
        self.assertEqual(len(uploads), 2)
        for args, path in zip(uploads, paths):
            width, height, rows = pictures.read_bmp(path)
            self.assertEqual(args, (g.GL_TEXTURE_2D, 0, 3, width, height, 0, g.GL_RGB, g.GL_UNSIGNED_BYTE,
                                    b"".join(rows)), path)

        # Scene 1's first frame, every call against the reference.
        frame = trace.from_clear([c for c in calls if c.no >= first[0]])
        g.assert_calls(frame, g.scene_frame(g.hypercube_draw((0.0, 0.0, 0.0))))


if __name__ == "__main__":
    suite.main()
