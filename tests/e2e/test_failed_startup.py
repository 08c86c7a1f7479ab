# SPDX-License-Identifier: MIT
"""A server without GLX: every attempt of the display set-up fails and the viewer ends at once."""

import unittest

import harness
import viewer


class FailedStartupTest(unittest.TestCase):

    def test_all_ten_attempts_fail(self):
        with harness.XServer(["-extension", "GLX"]) as x, harness.Program(x) as app:
            status = app.wait_exit()
            lines = app.stdout().splitlines()
            wanted = viewer.chain_lines(len(viewer.ATTEMPTS), last_fails=True)
            self.assertTrue(viewer.lines_match(lines, wanted),
                            "expected the whole fallback chain ending in the tenth error, got:\n"
                            + app.stdout())
            self.assertEqual(sum(1 for line in lines if viewer.ERROR_LINE.fullmatch(line)), 10)
            self.assertNotEqual(status, 0)
            # The program documents 2 for "no video mode could be set".
            self.assertEqual(status, 2)
            self.assertEqual(app.stderr(), "")


if __name__ == "__main__":
    harness.main()
