# SPDX-License-Identifier: MIT
"""The one entry of every Python test script and of the browser suite.

    script.py [ORVANE WM_DELETE] [unittest arguments]
        a desktop test module: the viewer binary and the wm_delete helper, as CTest passes them;
    script.py --engine chromium|firefox|webkit [TEST_PAGE_DIR [DESKTOP_VIEWER]] [unittest arguments]
        a page test module in that engine (testkit.page_suite holds its fixture);
    /usr/bin/python3 -m testkit.suite --engine ENGINE [TEST_PAGE_DIR [DESKTOP_VIEWER]] [NAME...]
        every tests/web/test_*.py in the engine, or the tests whose names hold a NAME.

A page test runs only in the engines it is declared for (page_suite.engines);
in the others it is not loaded at all. The status is 1 when a test failed or
none ran, 77 (CTest's skip) when a test skipped or the test page is not built,
else 0.
"""

import os
import signal
import sys
import unittest

from testkit import REPO, viewer

# Exit status of a test script whose tests all passed or skipped, with at least one
# skipped; CTest reports it as a skip (the SKIP_RETURN_CODE of the tests).
SKIP_STATUS = 77
ENGINES = ("chromium", "firefox", "webkit")
PAGE_TESTS = os.path.join(REPO, "tests", "web")


def exit_on_signal(signum, frame):
    """A signal handler that ends the script as by that signal, after its cleanups."""
    raise SystemExit(128 + signum)


def parse(argv):
    """(engine or None, the leading paths, the rest) of a script's arguments."""
    argv = list(argv)
    engine = None
    if argv[:1] == ["--engine"]:
        engine = argv[1]
        if engine not in ENGINES:
            sys.exit("no engine %r: one of %s" % (engine, ", ".join(ENGINES)))
        del argv[:2]
    paths = []
    # A path has a slash in it; a unittest name never does.
    while argv and len(paths) < 2 and not argv[0].startswith("-") and os.sep in argv[0]:
        paths.append(os.path.abspath(argv.pop(0)))
    return engine, paths, argv


def status(result):
    """The script's exit status for a unittest result, saying why where it is not 0."""
    if not result.wasSuccessful():
        return 1
    if not result.testsRun:
        print("no test ran")
        return 1
    if result.skipped:
        print("%d of %d tests skipped" % (len(result.skipped), result.testsRun))
        return SKIP_STATUS
    return 0


def configure(argv):
    """Sets the kit's binaries or the page's engine and directories from argv; the loader and the rest."""
    # A terminated test still runs its cleanups, which stop its Xvfb, browser and program.
    signal.signal(signal.SIGTERM, exit_on_signal)
    signal.signal(signal.SIGHUP, exit_on_signal)
    engine, paths, rest = parse(argv)
    if engine is None:
        if len(paths) == 2:
            viewer.ORVANE, viewer.WM_DELETE = paths
        return unittest.TestLoader(), rest
    from testkit import page_suite
    page_suite.configure(engine, paths)
    if not os.path.exists(os.path.join(page_suite.Options.page_dir, "orvane.html")):
        print("no test page in %s: scripts/web.sh --test builds it" % page_suite.Options.page_dir)
        sys.exit(SKIP_STATUS)
    print("%s, page %s" % (engine, page_suite.Options.page_dir), flush=True)
    return page_suite.EngineLoader(), rest


def main():
    """Runs the calling test module's tests."""
    loader, rest = configure(sys.argv[1:])
    result = unittest.main(module="__main__", argv=[sys.argv[0]] + rest, testLoader=loader, verbosity=2,
                           exit=False).result
    sys.exit(status(result))


def run_pages():
    """Runs every module of the browser suite in the engine (or the tests whose names hold a NAME)."""
    loader, names = configure(sys.argv[1:])
    # Names pick tests as unittest's -k does: a class, a test or a part of either.
    loader.testNamePatterns = ["*%s*" % name for name in names] or None
    suite = loader.discover(PAGE_TESTS, top_level_dir=PAGE_TESTS)
    sys.exit(status(unittest.TextTestRunner(verbosity=2).run(suite)))


if __name__ == "__main__":
    run_pages()
