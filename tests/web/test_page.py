# SPDX-License-Identifier: MIT
"""The browser build in a browser engine: console lines, screens, the arrays handed to the GL, keys and quitting.

Run as: test_page.py [--engine chromium|firefox|webkit] [TEST_PAGE_DIR [DESKTOP_VIEWER]] [unittest arguments];
the page directory holds the test build (scripts/web.sh --test) and has the
user page beside it (scripts/web.sh); the desktop viewer is the one the
screenshot comparison runs under Xvfb. Every test runs in every engine except
those that check what the wasm computes, which is the same in each: the arrays
against the reference, the projection maths, and the comparison with the
desktop's frame stay in Chromium.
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
import pictures
import sdl_libraries
import test_info_screen as info
import viewer

PAGE_DIR = os.path.join(browser.REPO, "build-web", "test")
ENGINE = "chromium"
# Where the page's screenshots at a phone's and a desktop's width go, when set.
SHOTS = os.environ.get("ORVANE_WEB_SHOTS")


def only_in_chromium(case):
    """For tests of what the wasm computes, the same in every engine (the engine is chosen after import)."""
    case.chromium_only = True
    return case


def shown(element_id):
    """An expression: the element's text once the page has it and shows it, else false."""
    return "(e => !!e && !e.hidden && e.textContent)(document.getElementById(%r))" % element_id


def wait_for_scene(page):
    harness.wait_until(lambda: viewer.showing_scene(page.screenshot()), 30, interval=0.05, what="a scene")


class PageCase(unittest.TestCase):
    """Each test gets a fresh browser on the page, started up to its info screen."""

    # What the address asks of the test page's hooks (src/web/test_hooks.js).
    QUERY = ""

    def page_dir(self):
        return PAGE_DIR

    def setUp(self):
        if ENGINE != "chromium" and (getattr(type(self), "chromium_only", False)
                                     or getattr(getattr(self, self._testMethodName), "chromium_only", False)):
            self.skipTest("what the wasm computes is checked in Chromium")
        self.server = browser.PageServer(self.page_dir()).__enter__()
        self.browser = browser.launch(ENGINE)
        self.page = self.browser.open(self.server.url("orvane.html" + self.QUERY))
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
        # The report says what the context has, as the page's WebGL answers it.
        bits, depth, samples = self.page.evaluate(
            "(() => { const g = document.getElementById('canvas').getContext('webgl');"
            " return [g.getParameter(g.RED_BITS) + g.getParameter(g.GREEN_BITS) + g.getParameter(g.BLUE_BITS)"
            " + g.getParameter(g.ALPHA_BITS), g.getParameter(g.DEPTH_BITS),"
            " g.getParameter(g.SAMPLE_BUFFERS) ? g.getParameter(g.SAMPLES) : 0]; })()")
        self.assertEqual(report, ["Frame buffer size: %d / 32" % bits, "Depth buffer size: %d / 24" % depth,
                                  "Got doublebuffering",
                                  "Got %d x multisampling" % samples if samples else "Didn't get multisampling"])
        # Every engine here gives what the program asks for, but 4 samples where it asks for 16.
        self.assertEqual((bits, depth, samples), (32, 24, 4))
        # So the tries for 16 and 8 are given up for too few samples, as on the desktop, and 4 is kept.
        kept = next(n for n, (_, asked) in enumerate(viewer.ATTEMPTS) if asked <= samples)
        self.assertTrue(viewer.lines_match(setup, viewer.chain_lines(kept, True)), setup)
        self.assertEqual([line for line in setup if line.startswith("SDL_SetVideoMode")], [])
        self.assertEqual(after, [viewer.reader_line(p) for p in viewer.PICTURES])
        # The error console holds nothing: no exception, and no note of the toolchain's.
        self.page.pump()
        self.assertEqual(self.page.errors, [])

    def test_pictures_in_the_top_of_the_left_half_and_black_elsewhere(self):
        shot = self.page.screenshot()
        self.assertEqual((shot.width, shot.height), (1024, 576))
        want = pictures.expected_screen(shot.width, shot.height)
        for n, picture in enumerate(viewer.PICTURES):
            with self.subTest(picture=picture):
                # The same bound as on the desktop: linear filtering may round a level apart.
                self.assertLess(pictures.mean_difference(shot, want, 144 * n, 144 * (n + 1)), 2.0,
                                "%s differs from its stretched pixels" % picture)
        self.assertTrue(all(b == 0 for b in shot.data[3 * shot.width * 288:]), "not black below the pictures")
        for y in range(288):
            row = shot.data[3 * (y * shot.width + 512):3 * (y + 1) * shot.width]
            self.assertEqual(row.count(0), len(row), "the right half is not black in row %d" % y)

    @only_in_chromium
    def test_info_frame_arrays(self):
        frame = self.captured()[0]
        self.assert_arrays(frame, a.draws(info.info_frame(1, 2)))


@only_in_chromium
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

    def test_frame_with_the_camera_raised_and_moved_back(self):
        # Up and keypad plus move the eye, the view and the fog band with it; the orbit angle stays 0.
        self.start_scene("1")
        self.page.key_down("Up", "KP_Add")
        harness.wait_until(lambda: browser.held_keys(self.page) == {"Up", "KP_Add"} or None, 5, what="keys held")
        time.sleep(0.3)
        self.page.key_up("Up", "KP_Add")
        harness.wait_until(lambda: browser.held_keys(self.page) == set() or None, 5, what="release")
        frame = self.captured()[0]
        # The two keys may reach the program a frame or two apart: each field has its own count of steps.
        heights = m.angle_sequence(1000, 0.1)
        distances = [8.0]
        while len(distances) < 1000:
            distances.append(m.f32(distances[-1] + 0.1))
        fog = tuple(a.float_of(w) for w in frame[0][2][1:3])
        cameras = [(h, d) for h in heights[1:] for d in distances[1:]
                   if (m.f32(math.sqrt(d * d + h * h) - 2), m.f32(math.sqrt(d * d + h * h) + 3)) == fog]
        self.assertNotEqual(cameras, [], "no raised and moved back camera has the fog range %r" % (fog,))
        draw = g.hypercube_draw((0.0, 0.0, 0.0))
        wants = []
        for height, distance in cameras:
            calls = []
            for eye in (0, 1):
                calls += g.begin_eye_view(eye) + g.camera_apply(eye, 0.0, height, distance) + draw
            wants.append(a.draws(calls + g.divider_and_swap(), texcoord=a.scene_start_texcoord()))
        if not any(a.differences(frame, want) == [] for want in wants):
            self.assert_arrays(frame, wants[0])


@only_in_chromium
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


@only_in_chromium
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


@only_in_chromium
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
    # the up arrow, whatever NumLock says, as on the desktop. key_state changes
    # only when the program reads its events, so a key that must not show is
    # pressed before a sentinel that must: once the sentinel shows, the key
    # before it has been read too. "1" does nothing in a scene.
    TABLE = [(["1"], {"1"}), (["2"], {"2"}), (["3"], {"3"}),
             (["q", "w", "e"], {"q", "w", "e"}), (["a", "s", "d"], {"a", "s", "d"}),
             (["Up", "Right"], {"Up", "Right"}), (["Down", "Left"], {"Down", "Left"}),
             (["KP_Add"], {"KP_Add"}), (["KP_Subtract"], {"KP_Subtract"}),
             (["KP_0"], {"KP_0"}), (["KP_Insert"], {"KP_0"}),
             (["KP_8", "1"], {"1"}), (["KP_Up", "1"], {"1"})]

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


class EachSceneTest(PageCase):
    """Each scene starts from its key and shows the stereo pair, without a page error."""

    def test_each_scene_shows(self):
        def check(key):
            shot = self.page.screenshot()
            for column in (511, 512):
                self.assertEqual({shot.pixel(column, y) for y in range(0, 576, 8)}, {(255, 255, 255)})
            # Something drawn in both halves besides the divider.
            for half in (range(0, 500), range(524, 1024)):
                self.assertTrue(any(shot.pixel(x, y) != (0, 0, 0) for x in half for y in range(0, 576, 6)))
            self.page.pump()
            self.assertEqual([e for e in self.page.errors if not e.startswith("WARNING: using emscripten GL")], [])
        self.in_each_scene("123", check)


class FailureTest(unittest.TestCase):
    """What the page says when it cannot run: without WebGL, or without one of its files."""

    def open(self, directory, query="", missing=(), extra_args=()):
        self.server = browser.PageServer(directory, missing=missing).__enter__()
        self.addCleanup(self.server.__exit__)
        options = dict(extra_args=extra_args) if extra_args else {}
        self.browser = browser.launch(ENGINE, **options)
        self.addCleanup(self.browser.stop)
        self.page = self.browser.open(self.server.url("orvane.html" + query))
        return self.page.wait_for(shown("failure"), 30)

    def assert_nothing_thrown(self):
        time.sleep(0.3)
        self.page.pump()
        self.assertEqual([e for e in self.page.errors if not e.startswith("WARNING: using emscripten GL")], [])

    def check_without_webgl(self, text):
        self.assertIn("Orvane needs WebGL", text)
        self.assertIn("Try turning on WebGL or hardware acceleration", text)
        self.page.pump()
        # The program tried every context it knows, as on a desktop without GL, and reported no context.
        self.assertIn("SDL_SetVideoMode error: no WebGL context could be made on the canvas", self.page.console)
        self.assertIn("Trying without multisampling.", self.page.console)
        self.assertFalse(any(line.startswith("Frame buffer size") for line in self.page.console))
        self.assertTrue(self.page.evaluate("document.getElementById('ended').hidden"))
        self.assert_nothing_thrown()

    def test_without_webgl(self):
        # A context that cannot be made (the test build's hook takes WebGL from every canvas).
        self.check_without_webgl(self.open(PAGE_DIR, "?webgl=none"))

    def test_with_webgl_turned_off(self):
        if ENGINE != "chromium":
            self.skipTest("only Chromium turns WebGL off by a switch")
        self.check_without_webgl(self.open(PAGE_DIR, extra_args=["--disable-webgl"]))

    def test_a_missing_file_is_named(self):
        for name in ("orvane.wasm", "orvane.data"):
            with self.subTest(missing=name):
                if name != "orvane.wasm":
                    self.doCleanups()
                text = self.open(PAGE_DIR, missing=[name])
                self.assertTrue(text.startswith("Orvane could not load %s (404 " % name), text)
                self.assertIn("beside this page", text)
                self.assertFalse(any(line.startswith("Frame buffer size") for line in self.page.console))


# (data-key, accessible name) of every button of a key, in the page's order.
BUTTONS = [("1", "Hypercube, key 1"), ("2", "Dense cloud, key 2"), ("3", "Sparse cloud, key 3"),
           ("q", "Turn angle 1 up, key q"), ("a", "Turn angle 1 down, key a"), ("w", "Turn angle 2 up, key w"),
           ("s", "Turn angle 2 down, key s"), ("e", "Turn angle 3 up, key e"), ("d", "Turn angle 3 down, key d"),
           ("left", "Orbit left, left arrow"), ("right", "Orbit right, right arrow"), ("up", "Raise, up arrow"),
           ("down", "Lower, down arrow"), ("keypad +", "Farther, keypad +"), ("keypad -", "Nearer, keypad -"),
           ("keypad 0", "Reset, keypad 0"), ("escape", "Quit, key Esc")]
# The program key each button holds, by the test build's names.
BUTTON_KEYS = {"left": "Left", "right": "Right", "up": "Up", "down": "Down", "keypad +": "KP_Add",
               "keypad -": "KP_Subtract", "keypad 0": "KP_0", "escape": "Escape"}


def button(key):
    return 'button[data-key="%s"]' % key


class ButtonsTest(PageCase):
    """The buttons, held by the browser's own pointer input, as the keys held down."""

    def held_becomes(self, want, what):
        harness.wait_until(lambda: browser.held_keys(self.page) == want or None, 5, what=what)

    def test_a_button_for_every_key_named_by_what_it_does(self):
        found = self.page.evaluate("Array.from(document.querySelectorAll('button[data-key]'), b =>"
                                   " [b.tagName, b.dataset.key, b.getAttribute('aria-label'), b.tabIndex])")
        self.assertEqual([(k, n) for _, k, n, _ in found], BUTTONS)
        self.assertEqual({t for t, _, _, _ in found}, {"BUTTON"})
        self.assertEqual(set(BUTTON_KEYS.get(k, k) for k, _ in BUTTONS), set(browser.HELD_KEY_BITS))
        self.assertEqual(self.page.evaluate("document.getElementById('fullscreen').textContent"),
                         "Full screen")

    def test_held_by_the_mouse_and_let_go_on_release_or_leaving(self):
        self.start_scene("3")
        for key in ("q", "d", "left", "down", "keypad +", "keypad -", "keypad 0"):
            with self.subTest(button=key):
                self.page.press([button(key)])
                self.held_becomes({BUTTON_KEYS.get(key, key)}, "%s held" % key)
                self.page.release()
                self.held_becomes(set(), "%s let go" % key)
        # Sliding off a held button lets go of its key.
        self.page.press([button("w")])
        self.held_becomes({"w"}, "w held")
        self.page.move_mouse(5, 5)
        self.held_becomes(set(), "w let go by leaving")
        self.page.release()
        # The keyboard still reaches the program, and the focus stayed where it was.
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "canvas")
        self.page.key_down("e")
        self.held_becomes({"e"}, "e held on the keyboard")
        self.page.key_up("e")
        self.held_becomes(set(), "e let go")

    # The two pointers each engine's driver can hold down at once. WebKitGTK's automation has no touch
    # (no TouchEvent, maxTouchPoints 0): its touch pointers all arrive as the one mouse, pointerId 1,
    # which goes down on the first button, moves to the second still pressed (so the first lets go)
    # and is pressed there again without a pointerdown; its pen pointers are likewise one pen,
    # pointerId 2. A mouse and a pen are two pointers, each with its own pointerdown and pointerup.
    TWO_POINTERS = {"chromium": ["touch", "touch"], "firefox": ["touch", "touch"], "webkit": ["mouse", "pen"]}

    def test_two_pointers_hold_two_keys(self):
        self.start_scene("3")
        self.page.press([button("q"), button("right")], self.TWO_POINTERS[ENGINE])
        self.held_becomes({"q", "Right"}, "both held")
        self.page.release()
        self.held_becomes(set(), "both let go")

    def test_a_held_button_turns_one_step_per_frame(self):
        self.start_scene("1")
        finder = viewer.AngleFinder(m.HYPERCUBE_VERTICES[0])
        self.page.press([button("q")])
        harness.wait_until(lambda: "q" in browser.held_keys(self.page), 5, what="q held")
        frames = self.captured(4)
        self.page.release()
        steps = [finder.index.get(tuple(a.float_of(w) for w in frame[0][1][0][:3])) for frame in frames]
        self.assertNotIn(None, steps, "a frame shows no angle of the turn sequence")
        self.assertEqual([b - s for s, b in zip(steps, steps[1:])], [1, 1, 1])

    def test_escape_button_quits(self):
        self.page.press([button("escape")])
        self.page.release()
        ended = self.page.wait_for("!document.getElementById('ended').hidden"
                                   " && document.getElementById('ended').textContent", 10)
        self.assertEqual(ended, "Orvane has ended (exit status 0). Reload the page to start it again.")


class FitTest(PageCase):
    """The page at the width of a phone, a small window and a desktop window."""

    # (viewport width, height, as a phone)
    SIZES = [(390, 844, True), (640, 800, False), (1100, 800, False)]

    def test_canvas_fits_the_width_at_16_9(self):
        for width, height, phone in self.SIZES:
            with self.subTest(width=width):
                self.page.set_viewport(width, height, mobile=phone)
                time.sleep(0.3)
                inner, client, scroll, (x, _, w, h), size = self.page.evaluate(
                    "[window.innerWidth, document.documentElement.clientWidth, document.documentElement.scrollWidth,"
                    " (r => [r.left, r.top, r.width, r.height])(document.getElementById('canvas')"
                    ".getBoundingClientRect()), [canvas.width, canvas.height]]")
                if ENGINE == "webkit" and inner > width:
                    self.skipTest("MiniBrowser's window is no narrower than its toolbar: %d px" % inner)
                self.assertEqual(inner, width)
                self.assertLessEqual(scroll, client, "sideways scrolling")
                self.assertEqual(size, [1024, 576])
                # The width inside the page's margins (and beside a scroll bar, where the engine shows one).
                self.assertAlmostEqual(w, min(client - 2 * x, 1024), delta=1)
                self.assertAlmostEqual(h, w * 9 / 16, delta=1)
                if SHOTS and width != 640:
                    with open(os.path.join(SHOTS, "web-%s-%d.png" % (ENGINE, width)), "wb") as f:
                        f.write(self.page.page_png())
        self.page.set_viewport(1100, 800)


class StandaloneTest(unittest.TestCase):
    """The one-file page opened from disk, with no server."""

    def test_runs_from_a_file(self):
        self.browser = browser.launch(ENGINE)
        self.addCleanup(self.browser.stop)
        path = os.path.join(os.path.dirname(PAGE_DIR), "orvane-standalone.html")
        page = self.browser.open("file://" + path)
        page.wait_for_line(viewer.reader_line(viewer.PICTURES[1]))
        page.key_down("1")
        wait_for_scene(page)
        page.key_up("1")
        page.tap("Escape")
        ended = page.wait_for("!document.getElementById('ended').hidden"
                              " && document.getElementById('ended').textContent", 10)
        self.assertEqual(ended, "Orvane has ended (exit status 0). Reload the page to start it again.")


class LoadingTest(unittest.TestCase):
    """While the served page downloads, it says so."""

    def test_shows_it_is_loading(self):
        server = browser.PageServer(PAGE_DIR, slow={"orvane.data": 3.0}).__enter__()
        self.addCleanup(server.__exit__)
        self.browser = browser.launch(ENGINE)
        self.addCleanup(self.browser.stop)
        page = self.browser.open(server.url("orvane.html"))
        status = page.wait_for(shown("status"), 5)
        self.assertTrue(status.startswith("Loading Orvane"), status)
        page.wait_for_line(viewer.reader_line(viewer.PICTURES[1]))
        self.assertTrue(page.evaluate("document.getElementById('status').hidden"))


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


@only_in_chromium
class DesktopComparisonTest(PageCase):
    """Each scene at rest in the browser against the desktop viewer's screenshot of the same frame.

    The arrays tests check what the page hands to WebGL, state included, bit
    for bit; this one checks what only pixels show: that the page's own shader
    fogs, blends and rasterises as the desktop's GL does.
    """

    # Per scene: (share of pixels with a channel more than 48 apart, mean difference per channel, PSNR in dB).
    # Only rasterisation differs: SwiftShader and llvmpipe choose a few different pixels along a line or a
    # triangle edge, or for a point that falls on a pixel border, and resolve multisampled edges with
    # different sample patterns. Measured in five runs, identical in each: the hypercube 0.070 %, 0.233,
    # 41.64 dB; the dense cloud 0.240 %, 0.284, 37.79 dB; the sparse cloud 0.0014 %, 0.003, 56.94 dB.
    # With the shader's fog end 1.0 too far: 0.071 %, 0.589, 39.29 dB; 0.323 %, 0.387, 36.87 dB;
    # 0.0019 %, 0.004, 56.27 dB. With its fog off: 1.157 %, 3.377, 26.95 dB; 1.240 %, 0.980, 29.34 dB;
    # 0.0109 %, 0.009, 49.86 dB. The hypercube's faces show a wrong fog range, the sparse cloud's dim
    # points missing fog: the bounds sit between.
    BOUNDS = {"1": (0.0015, 0.40, 40.0), "2": (0.0040, 0.45, 35.5), "3": (0.00005, 0.006, 53.5)}
    # The report line both sides must give.
    REPORT = "Got 4 x multisampling"

    def desktop(self):
        """The desktop's screen, and what its viewer's environment adds."""
        return "1024x768x24", {}

    def desktop_frame(self, app):
        return app.screenshot()

    def test_scenes_as_on_the_desktop(self):
        def check(key):
            self.assertIn(self.REPORT, self.page.console)
            time.sleep(0.2)
            web = self.page.screenshot()
            screen, env = self.desktop()
            with harness.XServer(screen=screen) as x, harness.Program(x, env=dict(os.environ, **env)) as app:
                app.wait_window()
                viewer.start_scene(app, key)
                time.sleep(0.2)
                desktop = self.desktop_frame(app)
                app.tap("Escape")
                self.assertEqual(app.wait_exit(), 0)
                self.assertIn(self.REPORT, app.stdout().split("\n"))
            mean, far, psnr = compare(web, desktop)
            print("scene %s%s, browser against desktop: mean difference %.3f, %.4f %% of pixels more than 48"
                  " apart, PSNR %.2f dB" % (key, self.QUERY, mean, 100 * far, psnr), file=sys.stderr)
            most_far, most_mean, least_psnr = self.BOUNDS[key]
            self.assertLess(far, most_far)
            self.assertLess(mean, most_mean)
            self.assertGreater(psnr, least_psnr)
            for column in (511, 512):
                self.assertEqual({web.pixel(column, y) for y in range(576)}, {(255, 255, 255)},
                                 "divider column %d" % column)
        self.in_each_scene("123", check)


class SingleSampleComparisonTest(DesktopComparisonTest):
    """The same without multisampling on either side: the page's one-pixel segments for points.

    With classic SDL, on a 16-bit screen, where the desktop's GL (llvmpipe) has no multisampled
    visual and draws into a 32-bit window of its own, read from that window at full depth; the
    page's context is made without antialiasing.
    """

    QUERY = "?antialias=off"
    REPORT = "Didn't get multisampling"
    # Measured in three runs, identical in each: the hypercube 0.037 %, 0.182, 39.19 dB; the dense cloud
    # and the sparse cloud the desktop's pixels exactly. The hypercube's are SwiftShader's: it steps a
    # few nearly level edges one pixel apart from llvmpipe; in Firefox, on llvmpipe, the same page is
    # 0 %, 0.047, 61.10 dB. Without the shader's snap to 1/256 pixel, 14 points of the dense cloud
    # land one pixel off: 0.0039 %, 0.003, 52.15 dB. With its fog end 1.0 too far, the hypercube is
    # 0.042 %, 0.539, 37.47 dB and the dense cloud 0 %, 0.129, 43.37 dB. The bounds sit between.
    BOUNDS = {"1": (0.0015, 0.40, 38.5), "2": (0.00002, 0.001, 60.0), "3": (0.00002, 0.001, 60.0)}

    def desktop(self):
        # The compatibility library over SDL2 draws into a frame buffer object of its own, multisampled
        # whatever the screen, unless the GL names no multisampled ones: Mesa hides them from it.
        if sdl_libraries.loaded_library(os.environ)[1]:
            return "1024x768x24", {"MESA_EXTENSION_OVERRIDE": "-GL_EXT_framebuffer_multisample -GL_ARB_framebuffer_object"}
        return "1024x768x16", {}

    def desktop_frame(self, app):
        ppm = app._tool("import", "-window", str(app.window), "-depth", "8", "ppm:-")
        return harness.parse_ppm(ppm)


class DrawCountTest(PageCase):
    """Each eye view reaches WebGL in at most four draws, in every scene, at rest and turning."""

    # The test hooks count each frame's drawArrays by the viewport they are drawn in.
    QUERY = "?draws=count"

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
    global PAGE_DIR, ENGINE
    args = sys.argv[1:]
    if args[:1] == ["--engine"]:
        ENGINE = args[1]
        del args[:2]
    if args and not args[0].startswith("-"):
        PAGE_DIR = os.path.abspath(args.pop(0))
    if args and not args[0].startswith("-"):
        harness.ORVANE = os.path.abspath(args.pop(0))
    unittest.main(argv=[sys.argv[0]] + args, verbosity=2)


if __name__ == "__main__":
    main()
