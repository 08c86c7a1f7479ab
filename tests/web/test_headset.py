#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Headset view in an emulated headset (iwer, tests/testkit/headset.py), and the page without one.

Run as: tests/web/test_headset.py [--engine chromium|firefox|webkit] [TEST_PAGE_DIR] (PYTHONPATH=tests).
Each eye's view of the session's layer is measured inside a headset frame: the screen's rectangle, as the
view's projection puts it, resampled to an eye's 512 x 576 and set against the program's two eye pictures.
"""

import base64
import json
import os

from testkit import REPO, browsers, headset as h, suite
from testkit.page_suite import PageCase, logic_here, wait_for_scene

# Each eye's view against its own picture, as measured (the mean of each pixel's largest channel difference,
# of 255, over the eye's 512 x 576), scenes 1-3 at rest and turning, on 2027-01-04 under a load of about 30 on
# 15 cores: 0.069 to 0.68 in Chromium, 0.058 to 0.52 in Firefox and in WebKitGTK (the most in scene 2 while
# turning), no pixel more than 32 apart; the bilinear resampling of a picture that lands a fraction of a pixel
# off the layer's grid. The other eye's picture: 0.98 to 17.9, at least 13 times as far. Hence below OWN_MEAN,
# at most OWN_SHARE of the pixels more than an eighth of full scale apart, and the other eye FARTHER times as far.
OWN_MEAN, OWN_SHARE, FARTHER = 1.0, 0.002, 3.0
# How far the screen's edges seen may lie from where the view's projection puts them: the layer's own
# antialiasing of the screen's edge, one pixel to either side.
EDGE = 1.5
# Headset frames watched at rest: several seconds at the emulator's 60 per second.
REST_FRAMES = 180


def errors(page):
    """The page's errors and policy violations, leaving out the emulator's own faults."""
    found = page.evaluate("orvaneTest.errors.concat(orvaneTest.violations)")
    for fault in page.evaluate("orvaneTest.emulatorErrors"):
        print("the emulator's own fault:", fault)
        found.remove(fault)
    return found


def pressed(page):
    """The View group's buttons pressed, by their text."""
    return page.evaluate("Array.from(document.querySelectorAll('#controls fieldset:last-child button'))"
                         ".filter(b => b.getAttribute('aria-pressed') === 'true').map(b => b.textContent)")


class HeadsetCase(PageCase):
    QUERY = h.QUERY
    HANDLER = h.Handler

    def setUp(self):
        if not h.installed():
            self.skipTest("the emulator is not installed (scripts/setup.sh --web)")
        super().setUp()
        self.page.wait_for("!document.getElementById('headset').hidden", what="the Headset button offered")

    def enter(self):
        h.enter(self.page)
        h.one_to_one(self.page)

    def left_the_session(self):
        self.page.wait_for("!OrvaneHeadset.session && !OrvanePage.headset", what="the session ended")


class EyePicturesTest(HeadsetCase):

    def check_eyes(self, when):
        got = h.frame(self.page, compare=True)
        self.assertEqual([v["eye"] for v in got["views"]], ["left", "right"])
        for v in got["views"]:
            own, other = v["against"][v["eye"]], v["against"]["right" if v["eye"] == "left" else "left"]
            print("%s, %s view: %.3f against its own eye's picture (%.4f of pixels beyond 32), %.3f against the "
                  "other's; the screen drawn again in %.4f ms of the main thread" % (when, v["eye"], own[0], own[1], other[0], got["drawMs"]))
            self.assertLessEqual(own[0], OWN_MEAN, "%s, %s view" % (when, v["eye"]))
            self.assertLessEqual(own[1], OWN_SHARE, "%s, %s view" % (when, v["eye"]))
            self.assertGreaterEqual(other[0], FARTHER * own[0], "%s, %s view: the other eye's picture" % (when, v["eye"]))
        return got

    def test_each_eye_sees_its_own_picture(self):
        def check(key):
            # The program's crossed frame at rest, as the page shows it before the session.
            wanted = self.page.screenshot()
            self.enter()
            got = self.check_eyes("scene %s at rest" % key)
            # The screen's picture is the frame as the crossed view shows it, its multisampling kept.
            copied = base64.b64decode(got["copied"])
            worst = 0
            for y in range(0, 576, 8):
                row = copied[4 * 1024 * (575 - y):4 * 1024 * (576 - y)]
                want = wanted.row_part(0, y, 1024)
                worst = max(worst, max(abs(row[4 * x + c] - want[3 * x + c]) for x in range(1024) for c in range(3)))
            self.assertLessEqual(worst, 3, "scene %s: the screen's picture against the crossed view" % key)
            self.page.key_down("q")
            try:
                self.run_frames(20, "turning")
                self.check_eyes("scene %s while turning" % key)
            finally:
                self.page.key_up("q")
        self.in_each_scene(["1", "2", "3"], check)

    def test_info_screen_is_one_picture_to_both_eyes(self):
        self.enter()
        got = h.frame(self.page, compare=True)
        # Both views show the info screen's half of the frame, and the same picture.
        rects = [v["rect"] for v in got["views"]]
        seen = [v["seen"] for v in got["views"]]
        for r, s in zip(rects, seen):
            for a, b in zip(r, s):
                self.assertLessEqual(abs(a - b), EDGE, "the info screen's edges: %s against %s" % (s, r))


class WorldLockedTest(HeadsetCase):

    def test_screen_stays_in_the_room(self):
        self.start_scene("1")
        self.enter()
        at_rest = h.frame(self.page)
        for yaw, x in [(0.05, 0.0), (0.15, 0.0), (-0.1, 0.0), (0.0, 0.15), (0.1, -0.1)]:
            with self.subTest(yaw=yaw, x=x):
                h.turn(self.page, yaw, x)
                # The pose is taken at the emulator's next frame.
                h.frame(self.page)
                got = h.frame(self.page)
                for v, rest in zip(got["views"], at_rest["views"]):
                    vx, vy, vw, vh = v["viewport"]
                    left, bottom, right, top = v["rect"]
                    # The sides in the view; the top and bottom where the whole width is (turned, the screen is
                    # a trapezoid, and its tall side may lie beyond the view).
                    inside = [vx <= left, vx + vw >= right]
                    edges = [(0, left)] * inside[0] + [(2, right)] * inside[1]
                    if all(inside):
                        edges += [(1, bottom), (3, top)]
                    self.assertTrue(edges, "%s view: the screen out of sight" % v["eye"])
                    for i, want in edges:
                        self.assertLessEqual(abs(v["seen"][i] - want), EDGE,
                                             "%s view: seen %s, predicted %s" % (v["eye"], v["seen"], v["rect"]))
                    # It moved where the head did, the other way.
                    moved = v["rect"][0] - rest["rect"][0]
                    self.assertGreater(abs(moved), 20, "%s view: the screen moved %.1f pixels" % (v["eye"], moved))
                    self.assertEqual(moved > 0, yaw > 0 or (yaw == 0 and x < 0))


class PaceTest(HeadsetCase):

    def test_program_keeps_its_pace(self):
        self.start_scene("1")
        self.enter()
        # At rest: the headset's frames go on, the program's frames go on, and none of them is drawn again.
        start, frames = h.frame(self.page), browsers.frames(self.page)
        self.page.wait_for("OrvaneHeadsetScreen.frames >= %d" % (start["frames"] + REST_FRAMES),
                           what="%d headset frames" % REST_FRAMES)
        rest, program = h.frame(self.page), browsers.frames(self.page) - frames
        print("at rest: %d headset frames, %d program frames, %d drawn onto the screen"
              % (rest["frames"] - start["frames"], program, rest["pictures"] - start["pictures"]))
        self.assertGreater(program, REST_FRAMES // 2)
        self.assertEqual(rest["pictures"], start["pictures"], "program frames drawn again at rest")
        # While q is held, every program frame goes onto the screen.
        self.page.key_down("q")
        try:
            self.run_frames(5, "turning")
            start, frames = h.frame(self.page), browsers.frames(self.page)
            self.page.wait_for("OrvaneHeadsetScreen.frames >= %d" % (start["frames"] + 60), what="60 headset frames")
            turning, program = h.frame(self.page), browsers.frames(self.page) - frames
        finally:
            self.page.key_up("q")
        pictures = turning["pictures"] - start["pictures"]
        print("turning: %d headset frames, %d program frames, %d drawn onto the screen"
              % (turning["frames"] - start["frames"], program, pictures))
        # The frame under way at either end may fall on the other side of a count.
        self.assertGreaterEqual(pictures, program - 2)
        self.assertLessEqual(pictures, program + 2)


# The emulator's names for the table's buttons, by hand and index (the xr-standard gamepad's 4 and 5).
BUTTONS = {("right", 4): "a-button", ("right", 5): "b-button", ("left", 4): "x-button", ("left", 5): "y-button"}
# The page's key names as the test build's key bits name them.
HELD = {"right": "Right", "left": "Left", "up": "Up", "down": "Down", "keypad 0": "KP_0"}


class ControllersTest(HeadsetCase):

    def set_input(self, hand, kind, index, value):
        if kind == "axis":
            x, y = (value, 0) if index == 2 else (0, value)
            self.page.evaluate("orvaneTest.headset.controllers.%s.updateAxes('thumbstick', %r, %r)" % (hand, x, y))
        else:
            self.page.evaluate("orvaneTest.headset.controllers.%s.updateButtonValue(%s, %r)"
                               % (hand, json.dumps(BUTTONS[hand, index]), value))
        self.polled()

    def polled(self):
        """Until two more headset frames, where the page reads the controllers.

        A loaded machine may hold those back while the program goes on, so the program's
        frames that settle its keys count from here."""
        h.frame(self.page)
        h.frame(self.page)

    def settled(self):
        """Until the program has read the keys that the controllers set."""
        self.run_frames(3, "after the controllers changed")

    def test_each_input_holds_its_key(self):
        self.start_scene("1")
        self.enter()
        table = self.page.evaluate("OrvaneControllers.TABLE")
        dead = self.page.evaluate("OrvaneControllers.DEAD_ZONE")
        # The whole table where the page's logic runs; elsewhere a stick's and a button's row.
        rows = table if logic_here() else [table[0], table[8]]
        for hand, kind, index, way, key in rows:
            with self.subTest(hand=hand, input=kind, index=index, way=way):
                full = way if kind == "axis" else 1
                self.set_input(hand, kind, index, full)
                self.assert_held({HELD.get(key, key)}, "%s %s %d held" % (hand, kind, index))
                if kind == "axis":
                    # Inside the dead zone the stick holds nothing.
                    self.set_input(hand, kind, index, way * dead * 0.8)
                    self.settled()
                    self.assertEqual(browsers.held_keys(self.page), set(), "inside the dead zone")
                    self.set_input(hand, kind, index, way * (dead + 0.1))
                    self.assert_held({HELD.get(key, key)}, "just past the dead zone")
                self.set_input(hand, kind, index, 0)
                self.assert_held(set(), "%s %s %d let go" % (hand, kind, index))
        # The trigger and the grip are the headset's own.
        for name in ["trigger", "squeeze"]:
            self.page.evaluate("orvaneTest.headset.controllers.right.updateButtonValue(%s, 1)" % json.dumps(name))
        self.polled()
        self.settled()
        self.assertEqual(browsers.held_keys(self.page), set(), "the trigger and the grip held")


class EnterLeaveTest(HeadsetCase):

    # The ways out: the button again, the session ended by the browser or the headset, another view chosen.
    EXITS = [
        ("the Headset button", "document.getElementById('headset').click()", "Parallel"),
        ("the session ended", "OrvaneHeadset.session.end()", "Parallel"),
        ("another view", "document.querySelector('button[data-view=red-cyan]').click()", "Red-cyan"),
    ]

    def test_every_exit_returns_to_the_view_before(self):
        self.start_scene("1")
        self.page.evaluate("document.querySelector('button[data-view=parallel]').click()")
        address = self.page.evaluate("location.search")
        for what, exit, after in self.EXITS:
            with self.subTest(exit=what):
                self.page.evaluate("document.querySelector('button[data-view=parallel]').click()")
                self.enter()
                self.assertEqual(pressed(self.page), ["Headset"])
                self.assertEqual(self.page.evaluate("OrvanePage.view"), "parallel", "the view chosen, kept")
                self.page.evaluate(exit)
                self.left_the_session()
                self.assertEqual(pressed(self.page), [after])
                self.assertEqual(self.page.evaluate("localStorage.getItem('orvane-view')"), after.lower())
                self.assertTrue(self.page.evaluate("document.getElementById('headset-notice').hidden"))
                # The canvas shows the program's frame again (a scene's pair, or red-cyan's one picture lit).
                if after == "Parallel":
                    wait_for_scene(self.page)
                else:
                    self.browser.wait(lambda: any(self.page.screenshot().data), "the red-cyan picture")
        self.assertEqual(self.page.evaluate("location.search"), address.replace("parallel", "red-cyan"))
        self.assertEqual(errors(self.page), [])

    def quit(self):
        self.page.key_down("Escape")
        self.page.key_up("Escape")
        browsers.wait_ended(self.page)

    def test_faults_end_the_session(self):
        lose = "(window.orvaneLoss = Module.ctx.getExtension('WEBGL_lose_context'), orvaneLoss.loseContext())"
        # What ends it, what follows, the page's words, and whether the scene then comes back.
        faults = [
            ("a lost context", lambda: self.page.evaluate(lose), lambda: self.page.evaluate("orvaneLoss.restoreContext()"),
             "WebGL context", True),
            ("a hidden page", lambda: self.hider.hide(), lambda: self.hider.show(), "the page was hidden", True),
            ("the program's end", self.quit, lambda: None, "Orvane has ended", False),
        ]
        for n, (what, fault, after, words, back) in enumerate(faults):
            with self.subTest(fault=what):
                if n:
                    self.tearDown()
                    self.setUp()
                self.hider = browsers.Hider(self.page)
                self.start_scene("1")
                self.enter()
                fault()
                self.left_the_session()
                after()
                self.assertIn(words, self.page.wait_for(browsers.shown("headset-notice"), what="the page saying why"))
                if back:
                    wait_for_scene(self.page)
                    self.assertEqual(pressed(self.page), ["Crossed"])
                self.assertEqual(errors(self.page), [])


class NoHeadsetTest(PageCase):

    def test_page_as_before(self):
        self.start_scene("1")
        self.assertTrue(self.page.evaluate("document.getElementById('headset').hidden"), "the Headset button shown")
        self.assertEqual(pressed(self.page), ["Crossed"])
        self.assertEqual(self.page.evaluate("document.getElementById('headset-status').textContent"), "")
        self.assertEqual(self.page.evaluate("orvaneTest.errors"), [])

    def test_opened_from_disk_says_so(self):
        path = os.path.join(REPO, "build-web", "orvane-standalone.html")
        if not os.path.exists(path):
            self.skipTest("the one-file page is not built (scripts/web.sh)")
        self.page.close()
        self.page = self.browser.open("file://" + path)
        # The one-file page may not have parsed its help yet when the browser hands it over.
        said = self.page.wait_for("(document.getElementById('headset-status') || {}).textContent",
                                  what="the page saying so")
        self.assertIn("opened from disk", said)
        self.assertTrue(self.page.evaluate("document.getElementById('headset').hidden"))


if __name__ == "__main__":
    suite.main()
