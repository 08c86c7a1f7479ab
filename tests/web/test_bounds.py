# SPDX-License-Identifier: MIT
"""The drivers' waits: as long as the test's step lasts, and a browser that stops answering named as such,
and its test run once more.

The kit's own tests: one CTest test (label kit) whatever the engine. The waits are the kit's two
transports, a websocket (Chromium's DevTools; Firefox's BiDi is the same Channel) and HTTP
(WebKitWebDriver), each checked once; a test run once more is the kit's PageCase, in Chromium.
"""

import os
import signal
import threading
import unittest

from testkit import browsers, console, page_server, page_suite, pictures, procs, suite

# Registered once, labelled kit (tests/web/CMakeLists.txt).
KIT = True


def signal_groups(browser, sig):
    for proc in browser.procs:
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            pass


class BoundedWait:
    """The browser's own processes are stopped (SIGSTOP) as a machine under load would stall them."""

    ENGINE = None

    def setUp(self):
        self.server = page_server.PageServer(page_suite.Options.page_dir).start()
        self.addCleanup(self.server.stop)
        self.browser = browsers.launch(self.ENGINE)
        self.addCleanup(self.browser.stop)
        self.addCleanup(signal_groups, self.browser, signal.SIGCONT)
        self.page = self.browser.open(self.server.url("orvane.html"))
        self.page.wait_for_line(console.reader_line(pictures.PICTURES[1]))

    def test_a_stalled_browser_is_waited_for_within_the_step(self):
        # Stalled for several of the drivers' socket slices, well within the step's bound.
        signal_groups(self.browser, signal.SIGSTOP)
        resume = threading.Timer(3.0, signal_groups, (self.browser, signal.SIGCONT))
        resume.start()
        self.addCleanup(resume.cancel)
        with self.page.step("a sum after a stall", 120):
            self.assertEqual(self.page.evaluate("6 * 7"), 42)

    def test_a_browser_that_stops_answering_is_named_with_its_step(self):
        signal_groups(self.browser, signal.SIGSTOP)
        with self.assertRaises(procs.KitError) as raised, self.page.step("a sum while stopped", 3):
            self.page.evaluate("1 + 1")
        message = str(raised.exception)
        self.assertIn("%s stopped answering" % self.ENGINE, message)
        self.assertIn("within the 3 s bound of the step: a sum while stopped", message)
        # Once it has left a call unanswered it is not asked again, even running: each later step fails at once.
        signal_groups(self.browser, signal.SIGCONT)
        with self.assertRaises(procs.KitError) as again, self.page.step("a sum after it stopped answering", 120):
            self.page.evaluate("2 + 2")
        self.assertIn("left a call unanswered before", str(again.exception))


class WebSocketWaitTest(BoundedWait, unittest.TestCase):
    ENGINE = "chromium"


class HttpWaitTest(BoundedWait, unittest.TestCase):
    ENGINE = "webkit"


def stalling_case(stalls):
    """A page test whose browser is stopped (SIGSTOP) in its first `stalls` runs, as a hung browser would be."""
    class Stalling(page_suite.PageCase):
        runs = 0

        def test_a_sum(self):
            type(self).runs += 1
            # A subtest skipped, as some page tests have: it reads more of the result it reports to.
            with self.subTest(part="left out"):
                self.skipTest("a part left out")
            if type(self).runs <= stalls:
                self.addCleanup(signal_groups, self.browser, signal.SIGCONT)
                signal_groups(self.browser, signal.SIGSTOP)
            with self.page.step("a sum", 3):
                self.assertEqual(self.page.evaluate("6 * 7"), 42)
    return Stalling("test_a_sum")


class RunAgainTest(unittest.TestCase):
    """A page test whose browser stopped answering runs once more, on a fresh browser."""

    def test_once_more_after_a_browser_stopped_answering(self):
        for stalls, runs, passes in ((0, 1, True), (1, 2, True), (2, 2, False)):
            with self.subTest(stalls=stalls):
                case, result = stalling_case(stalls), unittest.TestResult()
                case.run(result)
                self.assertEqual(type(case).runs, runs)
                self.assertEqual(result.wasSuccessful(), passes, result.errors)
                self.assertEqual(result.testsRun, 1)
                self.assertEqual(len(result.skipped), 1, "the results of only one run are reported")
                if not passes:
                    self.assertIn("stopped answering", result.errors[0][1])


if __name__ == "__main__":
    suite.main()
