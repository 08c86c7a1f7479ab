#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""scripts/lib/apt_mirror.sh on apt source directories written here: both formats,
options, comments, disabled entries, and a machine whose sources name no archive."""
import os
import subprocess
import tempfile
import unittest

from testkit import REPO

SCRIPT = os.path.join(REPO, "scripts", "lib", "apt_mirror.sh")


def mirror(files, codename="bookworm"):
    with tempfile.TemporaryDirectory() as etc:
        os.mkdir(os.path.join(etc, "sources.list.d"))
        for name, text in files.items():
            with open(os.path.join(etc, name), "w") as f:
                f.write(text)
        run = subprocess.run(["sh", SCRIPT, etc, codename], capture_output=True, text=True)
        return run.returncode, run.stdout, run.stderr


class AptMirror(unittest.TestCase):
    def test_sources(self):
        cases = [
            ("one-line with options and comments",
             {"sources.list": "# deb http://old.example/debian bookworm main\n"
                              "deb-src http://src.example/debian bookworm main\n"
                              "deb [ arch=amd64 signed-by=/k.gpg ] http://m.example/debian/ bookworm main # ours\n"
                              "deb http://m.example/debian-security bookworm-security main\n"},
             "archive http://m.example/debian\nsecurity http://m.example/debian-security\n"),
            ("deb822, a disabled paragraph first, several suites and types",
             {"sources.list.d/debian.sources":
              "Types: deb\nURIs: http://off.example/debian\nSuites: bookworm\nEnabled: no\n\n"
              "# the mirror\nTypes: deb-src deb\nURIs: http://d.example/debian\n"
              "Suites: bookworm bookworm-updates\nComponents: main\n"},
             "archive http://d.example/debian\n"),
            ("other repositories are not the archive",
             {"sources.list.d/extra.list": "deb https://x.example/apt cloud-sdk-bookworm main\n",
              "sources.list.d/debian.sources": "Types: deb\nURIs: http://d.example/debian\nSuites: bookworm\n"},
             "archive http://d.example/debian\n"),
        ]
        for name, files, want in cases:
            status, out, err = mirror(files)
            self.assertEqual((status, out), (0, want), "%s: %s" % (name, err))

    def test_no_archive_for_this_release(self):
        status, out, err = mirror({"sources.list": "deb http://m.example/debian trixie main\n"})
        self.assertNotEqual(status, 0)
        self.assertEqual(out, "")
        self.assertIn("bookworm", err)


if __name__ == "__main__":
    unittest.main(verbosity=2)
