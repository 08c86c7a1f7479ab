# SPDX-License-Identifier: MIT
"""The pages' content security policy: nothing of the pages is refused, and what is planted in them is.

Run as: tests/web/test_content_policy.py [--engine chromium|firefox|webkit] [TEST_PAGE_DIR] (PYTHONPATH=tests);
the user page and the one-file page beside the test page are checked too. Each
page is run from a copy with one script of the test's ahead of the page's policy
(a policy in a meta tag governs only what follows it): it records every
`securitypolicyviolation` from before the page's own scripts run, in every engine.
"""

import collections
import os
import shutil
import tempfile
import unittest

from testkit import browsers, console, page_server, page_suite, pictures, procs, suite
from testkit.page_suite import Options, PageCase

CHARSET = '<meta charset="utf-8">\n'
POLICY = '<meta http-equiv="Content-Security-Policy" content="'
LISTENER = """<script>
  window.orvaneViolations = [];
  window.addEventListener("securitypolicyviolation", function (e) {
    orvaneViolations.push([e.effectiveDirective || e.violatedDirective, e.blockedURI, e.sample].join(" "));
  }, true);
</script>
"""
VIOLATIONS = "window.orvaneViolations"
# The served page's files (and the test page's hooks).
SERVED = ["orvane.html", "orvane.js", "orvane.wasm", "orvane.data", "orvane.webmanifest", "orvane-192.png",
          "orvane-512.png", "orvane-sw.js", "test_hooks.js"]
STANDALONE = "orvane-standalone.html"
INFO_SCREEN = console.reader_line(pictures.PICTURES[1])

# Planted in the page's markup, each refused: (what, markup, directive it is refused by, an expression true
# only if it did not act). The page must start all the same.
PLANTED = [
    ("an inline script", '<script>window.orvanePlanted = "script";</script>', "script-src",
     "window.orvanePlanted === undefined"),
    ("an inline style", "<style>#gestures { display: none; }</style>", "style-src",
     "getComputedStyle(document.getElementById('gestures')).display !== 'none'"),
    ("a style attribute", '<p id="orvane-planted" style="display: none">planted</p>', "style-src",
     "getComputedStyle(document.getElementById('orvane-planted')).display !== 'none'"),
    ("a base address", '<base href="http://127.0.0.1:9/">', "base-uri", "document.baseURI === location.href"),
    ("a plugin", '<object data="data:text/plain,planted"></object>', "object-src",
     "true"),  # nothing to tell in the page: its violation is the sign
]
# Done by script in the running page, each refused: (what, expression giving its outcome, directive, outcome).
# They run in a task of the page's own: a driver's own evaluation may be let past the policy.
DONE = [
    ("an inline script inserted", "new Promise(r => setTimeout(() => { const s = document.createElement('script');"
     " s.textContent = 'window.orvaneInserted = 1'; document.body.appendChild(s);"
     " r(String(window.orvaneInserted)); }))", "script-src", "undefined"),
    ("code made from text", "new Promise(r => setTimeout(() => { try { r(String(new Function('return 1')())); }"
     " catch (e) { r(e.name); } }))", "script-src", "EvalError"),
    ("a request to another origin", "new Promise(r => setTimeout(() => fetch('http://127.0.0.1:9/x')"
     ".then(() => r('answered'), e => r(e.name))))", "connect-src", "TypeError"),
]


def family(violation):
    """script-src for script-src-elem and -attr alike, as engines name the directive either way."""
    directive = violation.split(" ")[0]
    return "-".join(directive.split("-")[:2])


def listening(page, planted=""):
    """The page's text with the test's listener ahead of its policy, and markup planted after its body's start."""
    if CHARSET + POLICY not in page:
        raise AssertionError("the page's policy is not its first tag after the charset")
    return page.replace(CHARSET, CHARSET + LISTENER, 1).replace("<body>\n", "<body>\n" + planted, 1)


def listening_copy(source_dir, names, planted=""):
    """A temporary copy of the page's files, its page listening; the copy's directory."""
    copy = tempfile.mkdtemp(prefix="orvane-policy-")
    for name in names:
        if os.path.exists(os.path.join(source_dir, name)):
            shutil.copy(os.path.join(source_dir, name), copy)
    page = os.path.join(copy, names[0])
    with open(page) as f:
        text = listening(f.read(), planted)
    with open(page, "w") as f:
        f.write(text)
    return copy


def violations(case, page):
    """The violations the page has reported so far."""
    found = page.evaluate(VIOLATIONS)
    case.assertIsNotNone(found, "the test's listener is not in the page")
    return found


def assert_none(case, page, when):
    # A violation is reported in a task after it: a few of the page's turns let it arrive.
    browsers.idle(page, 5)
    case.assertEqual(violations(case, page), [], "policy violations %s" % when)


def assert_styled(case, page):
    # The page's own style applies (allowed by its hash).
    case.assertEqual(page.evaluate("getComputedStyle(document.body).backgroundColor"), "rgb(17, 17, 17)")


class TestPageTest(PageCase):
    """The test page, its hooks under the policy: start-up, a scene, a lost context and its return."""

    def page_dir(self):
        self.copy = listening_copy(Options.page_dir, SERVED)
        self.addCleanup(shutil.rmtree, self.copy, True)
        return self.copy

    def test_start_up_a_scene_and_a_lost_context(self):
        self.assertTrue(self.page.evaluate("!!window.orvaneTest"), "the test hooks did not run")
        assert_styled(self, self.page)
        assert_none(self, self.page, "in start-up")
        self.start_scene("2")
        self.run_frames(20, "in scene 2")
        assert_none(self, self.page, "in scene 2")
        self.page.evaluate("(window.orvaneLoss = Module.ctx.getExtension('WEBGL_lose_context'),"
                           " orvaneLoss.loseContext())")
        self.page.wait_for(browsers.shown("failure"), what="the page saying the context is lost")
        self.page.evaluate("orvaneLoss.restoreContext()")
        self.page.wait_for("document.getElementById('failure').hidden", what="the context back")
        page_suite.wait_for_scene(self.page)
        self.run_frames(20, "after the restore")
        assert_none(self, self.page, "through a lost context")
        self.page.tap("Escape")
        browsers.wait_ended(self.page)
        assert_none(self, self.page, "at the end")
        self.page.pump()
        self.assertEqual(self.page.errors, [])


class NoWebGLTest(unittest.TestCase):
    """The page that explains it has no WebGL."""

    def test_the_page_without_webgl(self):
        copy = listening_copy(Options.page_dir, SERVED)
        self.addCleanup(shutil.rmtree, copy, True)
        server = page_server.PageServer(copy).start()
        self.addCleanup(server.stop)
        browser = browsers.launch(Options.engine)
        self.addCleanup(browser.stop)
        page = browser.open(server.url("orvane.html?webgl=none"))
        self.assertIn("Orvane needs WebGL", page.wait_for(browsers.shown("failure")))
        assert_none(self, page, "on the page without WebGL")


class UserPageTest(PageCase):
    """The user page: start-up, its service worker and manifest, a scene, and again offline."""

    # Chromium reads the manifest for installing only outside an off-the-record browser context.
    OWN_BROWSER = True

    def page_dir(self):
        self.copy = listening_copy(os.path.dirname(Options.page_dir), SERVED)
        self.addCleanup(shutil.rmtree, self.copy, True)
        return self.copy

    def test_start_up_a_scene_and_offline(self):
        assert_styled(self, self.page)
        self.page.wait_for("navigator.serviceWorker.controller !== null", what="the service worker in control")
        if Options.engine == "chromium":
            # The manifest, as the browser reads it for installing.
            self.assertEqual(self.page.tab.send("Page.getInstallabilityErrors")["installabilityErrors"], [])
        assert_none(self, self.page, "in start-up")
        self.start_scene("1")
        assert_none(self, self.page, "in scene 1")
        url = self.page.evaluate("location.href")
        self.server.stop()
        self.server = None
        self.page.evaluate("window.orvaneVisited = true")
        self.page.navigate(url)
        self.page.wait_for("!window.orvaneVisited && document.readyState === 'complete'", what="the page again")
        self.page.wait_for("document.getElementById('console').textContent.includes(%r)" % INFO_SCREEN,
                           what="the info screen offline")
        self.start_scene("3")
        assert_none(self, self.page, "offline")


class StandaloneTest(unittest.TestCase):
    """The one-file page from file://: start-up, a scene and the end."""

    def test_start_up_a_scene_and_the_end(self):
        copy = listening_copy(os.path.dirname(Options.page_dir), [STANDALONE])
        self.addCleanup(shutil.rmtree, copy, True)
        browser = browsers.launch(Options.engine)
        self.addCleanup(browser.stop)
        page = browser.open("file://" + os.path.join(copy, STANDALONE))
        page.wait_for_line(INFO_SCREEN)
        assert_styled(self, page)
        assert_none(self, page, "in start-up")
        page.key_down("1")
        page_suite.wait_for_scene(page)
        page.key_up("1")
        assert_none(self, page, "in scene 1")
        page.tap("Escape")
        self.assertEqual(browsers.wait_ended(page), browsers.ENDED)
        assert_none(self, page, "at the end")


class PlantedTest(unittest.TestCase):
    """What an attacker might plant in either page is refused, and the page runs on."""

    def open(self, form):
        """The page (served or one file) with every planted piece in it, up to its info screen."""
        planted = "".join(markup for _, markup, _, _ in PLANTED)
        if form == "served":
            copy = listening_copy(os.path.dirname(Options.page_dir), SERVED, planted)
            server = page_server.PageServer(copy).start()
            self.addCleanup(server.stop)
            url = server.url("orvane.html")
        else:
            copy = listening_copy(os.path.dirname(Options.page_dir), [STANDALONE], planted)
            url = "file://" + os.path.join(copy, STANDALONE)
        self.addCleanup(shutil.rmtree, copy, True)
        browser = browsers.launch(Options.engine)
        self.addCleanup(browser.stop)
        page = browser.open(url)
        page.wait_for_line(INFO_SCREEN)
        return page

    def reported(self, page, before, count, what):
        """The violations after the first `before`, once there are `count` of them (or the wait ran out), and a
        few turns more for any that should not come."""
        try:
            page.wait_for("%s.length >= %d" % (VIOLATIONS, before + count), what=what)
        except procs.TimedOut:
            pass  # the assertion shows what came
        browsers.idle(page, 5)
        return violations(self, page)[before:]

    def test_planted_pieces_are_refused(self):
        for form in ("served", "one file"):
            with self.subTest(page=form):
                page = self.open(form)
                assert_styled(self, page)
                for what, _, _, untouched in PLANTED:
                    self.assertTrue(page.evaluate(untouched), "%s acted" % what)
                # Each refused piece reported, and nothing of the page's own. An engine may report a piece again
                # as it tries it again (WebKit its plugin).
                want = collections.Counter(directive for _, _, directive, _ in PLANTED)
                found = self.reported(page, 0, sum(want.values()), "the planted pieces' violations")
                got = collections.Counter(family(v) for v in found)
                self.assertEqual(set(got), set(want), found)
                self.assertEqual(want - got, collections.Counter(), found)
                for what, expression, directive, outcome in DONE:
                    before = len(violations(self, page))
                    self.assertEqual(page.evaluate(expression), outcome, what)
                    found = self.reported(page, before, 1, "the violation of " + what)
                    self.assertEqual([family(v) for v in found], [directive], "%s: %s" % (what, found))
                self.doCleanups()

if __name__ == "__main__":
    suite.main()
