# SPDX-License-Identifier: MIT
"""The module's one browser keeps nothing from one test to the next: each test's page is in a context of
its own (browsers.shared).

The kit's own tests: one CTest test (label kit). State is planted in one test's context (storage, a
cookie, the page's service worker, a permission) and looked for on the same origin in the next test's
context of the same browser, in the two engines that share a browser: Chromium (DevTools browser
contexts) and Firefox (BiDi user contexts). WebKitGTK starts a browser for each test instead.
"""

import json
import unittest

from testkit import browsers, console, page_server, page_suite, pictures, suite

# Registered once, labelled kit (tests/web/CMakeLists.txt).
KIT = True

# What a context holds of the origin: read on a page of the origin that does not start the program.
HELD = """(async () => JSON.stringify({
  stored: localStorage.getItem('orvane-planted'),
  cookie: document.cookie,
  workers: (await navigator.serviceWorker.getRegistrations()).length,
  permission: (await navigator.permissions.query({name: 'geolocation'})).state}))()"""
NOTHING = {"stored": None, "cookie": "", "workers": 0, "permission": "prompt"}


def grant_geolocation(page, origin):
    if page.browser.engine == "chromium":
        page.tab.send("Browser.grantPermissions", origin=origin, permissions=["geolocation"],
                      browserContextId=page.tab.context)
    else:
        page.tab.send("permissions.setPermission", descriptor={"name": "geolocation"}, state="granted",
                      origin=origin, userContext=page.tab.user)


class ContextsKeepNothing:
    ENGINE = None

    def setUp(self):
        # One server for both tests' pages, so that both are on one origin.
        self.server = page_server.PageServer(page_suite.Options.page_dir).start()
        self.addCleanup(self.server.stop)
        self.origin = self.server.url("").rstrip("/")
        # A file of the origin that runs none of the page's scripts.
        self.neutral = self.server.url("orvane-sw.js")

    def held(self, page):
        page.navigate(self.neutral)
        page.wait_for("document.readyState === 'complete'", what="the neutral file")
        return json.loads(page.evaluate(HELD))

    def test_state_planted_in_one_test_is_not_in_the_next(self):
        browser = browsers.shared(self.ENGINE)
        page = browser.open(self.server.url("orvane.html"))
        page.wait_for_line(console.reader_line(pictures.PICTURES[1]))
        page.evaluate("localStorage.setItem('orvane-planted', '1'), document.cookie = 'orvane-planted=1'")
        page.wait_for("navigator.serviceWorker.getRegistrations().then(r => r.length > 0)",
                      what="the page's service worker")
        grant_geolocation(page, self.origin)
        # The check sees what is planted where it is planted.
        self.assertEqual(self.held(page), {"stored": "1", "cookie": "orvane-planted=1", "workers": 1,
                                           "permission": "granted"})
        browsers.let_go(browser, page)

        again = browsers.shared(self.ENGINE)
        self.assertIs(again, browser, "the next test's page is in the same browser")
        page = again.open(self.neutral)
        try:
            self.assertEqual(self.held(page), NOTHING)
        finally:
            browsers.let_go(again, page)


class ChromiumContextsTest(ContextsKeepNothing, unittest.TestCase):
    ENGINE = "chromium"


class FirefoxContextsTest(ContextsKeepNothing, unittest.TestCase):
    ENGINE = "firefox"


if __name__ == "__main__":
    suite.main()
