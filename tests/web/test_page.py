# SPDX-License-Identifier: MIT
"""The browser build in headless Chromium: console lines, screens, the arrays handed to the GL, keys and quitting.

Run as: test_page.py [TEST_PAGE_DIR [DESKTOP_VIEWER]] [unittest arguments]; the
page directory holds the test build (scripts/web.sh --test), the desktop
viewer is the one the screenshot comparison runs under Xvfb.
"""

import math
import os
import random
import struct
import sys
import time
import unittest

import browser
import gl_arrays as a
import expected_gl as g
import harness
import math4d as m
import test_info_screen as info
import viewer

PAGE_DIR = os.path.join(browser.REPO, "build-web", "test")


def wait_for_scene(page):
    harness.wait_until(lambda: viewer.showing_scene(page.screenshot()), 30, interval=0.05, what="a scene")


class PageCase(unittest.TestCase):
    """Each test gets a fresh browser on the page, started up to its info screen."""

    def page_dir(self):
        return PAGE_DIR

    def setUp(self):
        self.server = browser.PageServer(self.page_dir()).__enter__()
        self.browser = browser.Browser().start()
        self.page = self.browser.open(self.server.url("orvane.html"))
        self.page.wait_for_line(viewer.reader_line(viewer.PICTURES[1]))

    def tearDown(self):
        self.page.close()
        self.browser.stop()
        self.server.__exit__()

    def start_scene(self, key):
        # Held until the scene shows: a loaded machine may stall the page longer than a short tap.
        self.page.key_down(key)
        wait_for_scene(self.page)
        self.page.key_up(key)

    def in_each_scene(self, keys, check):
        """Runs check(key) once per scene key, each on a fresh page that shows the scene."""
        for n, key in enumerate(keys):
            with self.subTest(scene=key):
                if n:
                    self.tearDown()
                    self.setUp()
                self.start_scene(key)
                check(key)

    def captured(self, frames=1):
        return a.parse_capture(browser.capture(self.page, frames))

    def assert_arrays(self, got, want):
        found = a.differences(got, want)
        self.assertEqual(found, [], "the arrays differ from the reference:\n" + "\n".join(found))


class InfoScreenTest(PageCase):

    def test_console_lines(self):
        setup, report, after = viewer.split_startup("\n".join(self.page.console))
        # The browser's WebGL context is made at the first attempt.
        self.assertEqual(setup, [])
        self.assertEqual(report[:3], ["Frame buffer size: 32 / 32", "Depth buffer size: 24 / 24",
                                      "Got doublebuffering"])
        self.assertEqual(after, [viewer.reader_line(p) for p in viewer.PICTURES])
        # The error console holds only the GL emulation's own notes that it is in use: no exception.
        self.page.pump()
        self.assertEqual([e for e in self.page.errors if not e.startswith("WARNING: using emscripten GL")], [])
        self.assertEqual(len(self.page.errors), 3)

    def test_pictures_in_the_top_of_the_left_half_and_black_elsewhere(self):
        shot = self.page.screenshot()
        self.assertEqual((shot.width, shot.height), (1024, 576))
        want = info.expected_screen(shot.width, shot.height)
        for n, picture in enumerate(viewer.PICTURES):
            with self.subTest(picture=picture):
                total = 0
                for y in range(144 * n, 144 * (n + 1)):
                    at = 3 * shot.width * y
                    total += sum(abs(p - q) for p, q in zip(shot.data[at:at + 1536], want[at:at + 1536]))
                # The same bound as on the desktop: linear filtering may round a level apart.
                self.assertLess(total / (144 * 1536), 2.0, "%s differs from its stretched pixels" % picture)
        self.assertTrue(all(b == 0 for b in shot.data[3 * shot.width * 288:]), "not black below the pictures")
        for y in range(288):
            row = shot.data[3 * (y * shot.width + 512):3 * (y + 1) * shot.width]
            self.assertEqual(row.count(0), len(row), "the right half is not black in row %d" % y)

    def test_info_frame_arrays(self):
        frame = self.captured()[0]
        self.assert_arrays(frame, a.draws(info.info_frame(1, 2)))


class SceneArraysTest(PageCase):
    """Whole frames of each scene at rest, against the reference geometry, bit for bit."""

    SCENES = {"1": lambda: g.scene_frame(g.hypercube_draw((0.0, 0.0, 0.0))),
              "2": lambda: a.hypersphere_first_frame(2),
              "3": lambda: a.hypersphere_first_frame(3)}

    def test_frames_at_rest(self):
        def check(key):
            frame = self.captured()[0]
            self.assert_arrays(frame, a.draws(self.SCENES[key](), texcoord=a.scene_start_texcoord()))
        self.in_each_scene("123", check)


class TurnedArraysTest(PageCase):
    """The clouds while q, w and e turn all three angles: trails over many past angles, bit for bit.

    Every trail sample is a projection at another angle triple, so a few frames
    check the browser's sincos, exp2 and pow at thousands of angles and depths.
    """

    def test_clouds_turning(self):
        def check(key):
            resolution, trail_step, history_length = m.SCENE_CLOUDS[int(key)]
            points = m.hypersphere_points(resolution)
            sequence = m.angle_sequence(1500)
            # The three keys may reach the program a frame or two apart: each angle has its own count.
            steps = {}
            for i in range(3, len(sequence) - 3):
                for j in range(i - 3, i + 4):
                    for k in range(i - 3, i + 4):
                        counts = (i, j, k)
                        steps.setdefault(m.project(points[0], *(sequence[c] for c in counts)), counts)
            self.page.key_down("q", "w", "e")
            time.sleep(1.0)
            frames = self.captured(2)
            self.page.key_up("q", "w", "e")
            for frame in frames:
                counts = steps.get(tuple(a.float_of(w) for w in frame[0][1][0][:3]))
                self.assertIsNotNone(counts, "a frame shows no angles of the turn sequences")

                def history(h, counts=counts):
                    return tuple(sequence[max(c - h, 0)] for c in counts)
                want = g.scene_frame(g.hypersphere_draw(points, trail_step, history_length, history))
                self.assert_arrays(frame, a.draws(want, texcoord=a.scene_start_texcoord()))
        self.in_each_scene("32", check)


class ProjectionMathsTest(PageCase):
    """The program's projection run in the browser against the reference, bit for bit, far beyond the scenes.

    The browser's C library (musl, compiled to WebAssembly) has its own sin, cos,
    exp2 and pow; glibc's, which the reference uses, may round a few results
    differently. A vertex can only come out different where such a result lands
    on the other side of a float rounding boundary. Each difference is listed
    with the part that caused it.
    """

    CASES = 100000

    def cases(self):
        rng = random.Random(14)
        turns = m.angle_sequence(5000)
        cases = []
        for n in range(self.CASES):
            point = tuple(m.f32(rng.uniform(-2.0, 2.0)) for _ in range(4))
            if n % 2:
                angles = tuple(rng.choice((1, -1)) * rng.choice(turns) for _ in range(3))
            else:
                angles = tuple(m.f32(rng.uniform(-7.0, 7.0)) for _ in range(3))
            cases.append(point + angles)
        return cases

    def test_projection_against_the_reference(self):
        cases = self.cases()
        flat = [v for case in cases for v in case]
        data = struct.pack("<%df" % len(flat), *flat)
        got = struct.unpack("<%df" % (3 * len(cases)),
                            browser.call_on_arrays(self.page, "_orvane_project_many", data, len(cases),
                                                   12 * len(cases)))
        angles = sorted({c for case in cases for c in case[4:]})
        sin_cos = struct.unpack("<%df" % (2 * len(angles)), browser.call_on_arrays(
            self.page, "_orvane_sin_cos_many", struct.pack("<%df" % len(angles), *angles), len(angles),
            8 * len(angles)))
        browser_sin_cos = {x: sin_cos[2 * i:2 * i + 2] for i, x in enumerate(angles)}
        other_sin_cos = [x for x in angles
                         if browser_sin_cos[x] != (m.f32(math.sin(x)), m.f32(math.cos(x)))]
        found = []
        for n, case in enumerate(cases):
            want = m.project(case[:4], *case[4:])
            if a.bits(got[3 * n:3 * n + 3]) == a.bits(want):
                continue
            causes = ["sin/cos of %r" % x for x in case[4:] if x in other_sin_cos]
            found.append("case %d %r: %r, expected %r (%s)" % (n, case, got[3 * n:3 * n + 3], want,
                                                              ", ".join(causes) or "2^depth"))
        print("projection in the browser: %d cases, %d angles (%d with another float sine or cosine),"
              " %d vertices differ" % (len(cases), len(angles), len(other_sin_cos), len(found)), file=sys.stderr)
        self.assertEqual(found, [], "\n".join(found[:50]))


def takes_pow(depth):
    """True where the program's power of two takes pow instead of exp2: exp2 within 4 ulps of a float midpoint."""
    bits = struct.unpack("<Q", struct.pack("<d", math.exp2(depth)))[0]
    return ((bits & 0x1fffffff) - (0x10000000 - 4)) % (1 << 64) <= 8 or not depth > -126


class PowerOfTwoTest(PageCase):
    """2^depth in the browser: exp2, the fast path, has glibc's bits; pow, the fallback, may not.

    The hardest depths for exp2 are those whose power lies at a midpoint between
    two floats, where the last bits decide the rounding; they are built here as
    log2 of such midpoints, beside plain random depths.
    """

    def depths(self):
        rng = random.Random(41)
        depths = []
        for _ in range(50000):
            f = m.f32(2.0 ** rng.uniform(-4.0, 4.0))
            above = struct.unpack("<f", struct.pack("<I", struct.unpack("<I", struct.pack("<f", f))[0] + 1))[0]
            depths.append(math.log2((f + above) / 2))
        return depths + [rng.uniform(-6.0, 6.0) for _ in range(50000)]

    def test_exp2_as_glibc_and_pow_only_apart_where_the_fallback_takes_it(self):
        depths = self.depths()
        out = struct.unpack("<%df" % (2 * len(depths)), browser.call_on_arrays(
            self.page, "_orvane_power_many", struct.pack("<%dd" % len(depths), *depths), len(depths),
            8 * len(depths)))
        exp2_apart = [d for i, d in enumerate(depths) if out[2 * i] != m.f32(math.exp2(d))]
        pow_apart = [(d, out[2 * i + 1], m.f32(math.pow(2.0, d))) for i, d in enumerate(depths)
                     if out[2 * i + 1] != m.f32(math.pow(2.0, d))]
        fallbacks = sum(map(takes_pow, depths))
        print("2^depth in the browser: %d depths, %d take pow; exp2 apart from glibc at %d, pow at %d: %s"
              % (len(depths), fallbacks, len(exp2_apart), len(pow_apart),
                 ", ".join("2^%r = %r (glibc %r)" % c for c in pow_apart[:5])), file=sys.stderr)
        self.assertEqual(exp2_apart, [])
        # Where pow rounds otherwise than glibc's, the program takes pow: there, and only there,
        # a vertex of the browser build can differ from the desktop's by one float step.
        self.assertEqual([d for d, _, _ in pow_apart if not takes_pow(d)], [])


class KeysTest(PageCase):

    # (keys pressed, the program keys key_state must hold). Keypad keys come
    # as the browser reports them under NumLock on and off; keypad 8 is not
    # the up arrow, whatever NumLock says, as on the desktop.
    TABLE = [(["1"], {"1"}), (["2"], {"2"}), (["3"], {"3"}),
             (["q", "w", "e"], {"q", "w", "e"}), (["a", "s", "d"], {"a", "s", "d"}),
             (["Up", "Right"], {"Up", "Right"}), (["Down", "Left"], {"Down", "Left"}),
             (["KP_Add"], {"KP_Add"}), (["KP_Subtract"], {"KP_Subtract"}),
             (["KP_0"], {"KP_0"}), (["KP_Insert"], {"KP_0"}),
             (["KP_8"], set()), (["KP_Up"], set())]

    def test_keys_reach_key_state(self):
        self.start_scene("3")
        for keys, want in self.TABLE:
            with self.subTest(keys=keys):
                self.page.key_down(*keys)
                harness.wait_until(lambda: browser.held_keys(self.page) == want or None, 5, what=repr(want))
                self.page.key_up(*keys)
                harness.wait_until(lambda: browser.held_keys(self.page) == set() or None, 5, what="release")

    def test_q_held_turns_one_step_per_frame_and_keypad_0_resets(self):
        self.start_scene("1")
        finder = viewer.AngleFinder(m.HYPERCUBE_VERTICES[0])
        self.page.key_down("q")
        harness.wait_until(lambda: "q" in browser.held_keys(self.page), 5, what="q held")
        frames = self.captured(4)
        self.page.key_up("q")
        steps = []
        for frame in frames:
            k = finder.index.get(tuple(a.float_of(w) for w in frame[0][1][0][:3]))
            self.assertIsNotNone(k, "a frame shows no angle of the turn sequence")
            steps.append(k)
            want = g.scene_frame(g.hypercube_draw(finder.angles(k)))
            self.assert_arrays(frame, a.draws(want, texcoord=a.scene_start_texcoord()))
        self.assertGreater(steps[0], 0)
        # One step per frame of the program, whatever rate the browser shows frames at.
        self.assertEqual([b - s for s, b in zip(steps, steps[1:])], [1, 1, 1])
        for reset in ("KP_Insert", "KP_0"):
            with self.subTest(reset=reset):
                self.page.hold(["q"], 100)
                self.page.key_down(reset)
                harness.wait_until(lambda: "KP_0" in browser.held_keys(self.page), 5, what="keypad 0 held")
                frame = self.captured()[0]
                self.page.key_up(reset)
                self.assert_arrays(frame, a.draws(g.scene_frame(g.hypercube_draw((0.0, 0.0, 0.0))),
                                                  texcoord=a.scene_start_texcoord()))

    def test_escape_ends_the_program(self):
        for where in ("info screen", "scene 1"):
            with self.subTest(where=where):
                if where != "info screen":
                    self.tearDown()
                    self.setUp()
                    self.start_scene("1")
                self.page.tap("Escape")
                ended = self.page.wait_for("document.getElementById('ended').hidden === false"
                                           " && document.getElementById('ended').textContent", 10)
                self.assertEqual(ended, "Orvane has ended (exit status 0). Reload the page to start it again.")
                # Nothing more on the console than on the desktop's standard output, then the page's line.
                self.page.pump()
                self.assertEqual(self.page.console[-3:], [viewer.reader_line(p) for p in viewer.PICTURES] + [ended])
                frames = self.page.evaluate("_orvane_frames()")
                time.sleep(0.3)
                self.assertEqual(self.page.evaluate("_orvane_frames()"), frames, "frames after the end")


class UserPageTest(PageCase):
    """The page as users get it (beside the test build's folder), without the capture."""

    def page_dir(self):
        return os.path.dirname(PAGE_DIR)

    def test_starts_draws_a_scene_and_ends(self):
        self.assertFalse(self.page.evaluate("typeof _orvane_capture !== 'undefined'"), "the user page records")
        self.assertEqual(self.page.console[-2:], [viewer.reader_line(p) for p in viewer.PICTURES])
        self.start_scene("1")
        self.page.tap("Escape")
        ended = self.page.wait_for("!document.getElementById('ended').hidden"
                                   " && document.getElementById('ended').textContent", 10)
        self.assertEqual(ended, "Orvane has ended (exit status 0). Reload the page to start it again.")


def compare(web, desktop):
    """(mean absolute difference per channel, share of pixels with a channel more than 48 apart, PSNR in dB)."""
    total = 0
    far = 0
    squares = 0
    for y in range(web.height):
        row_a = web.data[3 * web.width * y:3 * web.width * (y + 1)]
        row_b = desktop.data[3 * web.width * y:3 * web.width * (y + 1)]
        for i in range(0, len(row_a), 3):
            d = [abs(row_a[i + c] - row_b[i + c]) for c in range(3)]
            total += sum(d)
            squares += sum(x * x for x in d)
            far += max(d) > 48
    n = web.width * web.height
    mse = squares / (3 * n)
    return total / (3 * n), far / n, (10 * math.log10(255 * 255 / mse) if mse else float("inf"))


class DesktopComparisonTest(PageCase):
    """Each scene at rest in the browser against the desktop viewer's screenshot of the same frame."""

    def test_scenes_as_on_the_desktop(self):
        def check(key):
            time.sleep(0.2)
            web = self.page.screenshot()
            with harness.XServer() as x, harness.Program(x) as app:
                app.wait_window()
                viewer.start_scene(app, key)
                time.sleep(0.2)
                desktop = app.screenshot()
                app.tap("Escape")
                self.assertEqual(app.wait_exit(), 0)
            mean, far, psnr = compare(web, desktop)
            print("scene %s, browser against desktop: mean difference %.3f, %.4f %% of pixels more than 48"
                  " apart, PSNR %.2f dB" % (key, mean, 100 * far, psnr), file=sys.stderr)
            # Both show the same frame at the start angles, so only rasterisation differs:
            # SwiftShader and llvmpipe choose a few different pixels along a line or a
            # triangle edge, or for a point that falls on a pixel border, and resolve
            # multisampled edges with different sample patterns. Measured here: the
            # hypercube 0.07 % of the pixels more than 48 levels apart, mean 0.23
            # levels, 41.6 dB; the dense cloud 0.24 %, 0.28, 37.8 dB (single points
            # one pixel over); the sparse cloud 0.001 %, 0.003, 56.9 dB. The bounds leave room for that and fail on a
            # wrong matrix, fog range, blend or colour, which change whole faces or
            # clouds (with the GL emulation's own gluLookAt the faces fill both halves).
            self.assertLess(far, 0.005)
            self.assertLess(mean, 1.0)
            self.assertGreater(psnr, 35.0)
            for column in (511, 512):
                self.assertEqual({web.pixel(column, y) for y in range(576)}, {(255, 255, 255)},
                                 "divider column %d" % column)
        self.in_each_scene("123", check)


class DrawCountTest(PageCase):
    """Each eye view reaches WebGL in at most four draws, in every scene, at rest and turning."""

    # Counts the drawArrays of each frame by the viewport they are drawn in (frames start with their clear).
    COUNTER = """(() => {
  const p = WebGLRenderingContext.prototype, draw = p.drawArrays, viewport = p.viewport, clear = p.clear;
  let x = null;
  window.orvaneDraws = [];
  p.clear = function () { orvaneDraws.push({}); if (orvaneDraws.length > 8) orvaneDraws.shift();
                          return clear.apply(this, arguments); };
  p.viewport = function (left) { x = left; return viewport.apply(this, arguments); };
  p.drawArrays = function () { const frame = orvaneDraws[orvaneDraws.length - 1];
                               if (frame) frame[x] = (frame[x] || 0) + 1; return draw.apply(this, arguments); };
})()"""

    def setUp(self):
        super().setUp()
        self.page.send("Page.addScriptToEvaluateOnNewDocument", source=self.COUNTER)
        self.page.console = []
        self.page.navigate(self.server.url("orvane.html"))
        self.page.wait_for_line(viewer.reader_line(viewer.PICTURES[1]))

    def test_at_most_four_draws_per_eye(self):
        def check(key):
            for keys in ([], ["q", "w", "e"]):
                self.page.key_down(*keys)
                time.sleep(0.5)
                # The last frame may still be drawing: the ones before it are whole.
                frames = self.page.evaluate("orvaneDraws.slice(0, -1)")
                self.page.key_up(*keys)
                self.assertGreater(len(frames), 2)
                for frame in frames:
                    # Eye 0 draws in the right half; eye 1 in the left, then the divider over columns 511 and 512.
                    eyes = (frame.get("512", 0), frame.get("0", 0) + frame.get("511", 0))
                    self.assertTrue(all(1 <= n <= 4 for n in eyes), "keys %r: draws per eye %r" % (keys, eyes))
        self.in_each_scene("123", check)


def main():
    global PAGE_DIR
    args = sys.argv[1:]
    if args and not args[0].startswith("-"):
        PAGE_DIR = os.path.abspath(args.pop(0))
    if args and not args[0].startswith("-"):
        harness.ORVANE = os.path.abspath(args.pop(0))
    unittest.main(argv=[sys.argv[0]] + args, verbosity=2)


if __name__ == "__main__":
    main()
