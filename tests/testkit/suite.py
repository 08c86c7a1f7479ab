# SPDX-License-Identifier: MIT
"""The entry of a test script: `suite.main()` takes the viewer binary and the wm_delete helper from the
command line (as CTest passes them) and runs unittest with the rest."""

import os
import signal
import sys
import unittest

from testkit import viewer

# Exit status of a test script whose tests all passed or skipped, with at least one
# skipped; CTest reports it as a skip (the SKIP_RETURN_CODE of the tests).
SKIP_STATUS = 77


def exit_on_signal(signum, frame):
    """A signal handler that ends the script as by that signal, after its cleanups."""
    raise SystemExit(128 + signum)


def main():
    """Test-script entry: script.py [ORVANE WM_DELETE] [unittest args]."""
    # A terminated test still runs its cleanups, which stop its Xvfb and program.
    signal.signal(signal.SIGTERM, exit_on_signal)
    signal.signal(signal.SIGHUP, exit_on_signal)
    argv = list(sys.argv)
    if len(argv) >= 3 and not argv[1].startswith("-"):
        viewer.ORVANE, viewer.WM_DELETE = os.path.abspath(argv[1]), os.path.abspath(argv[2])
        del argv[1:3]
    result = unittest.main(argv=argv, verbosity=2, exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    if not result.testsRun:
        print("no test ran")
        sys.exit(1)
    if result.skipped:
        print("%d of %d tests skipped" % (len(result.skipped), result.testsRun))
        sys.exit(SKIP_STATUS)
