# SPDX-License-Identifier: MIT
"""Gestures on the page's canvas as the program's held keys, in each engine with its own input.

Run as: tests/web/test_gestures.py [--engine chromium|firefox|webkit] [TEST_PAGE_DIR] (PYTHONPATH=tests).
Every frame's key state, as the program reads it, is logged in the page; a gesture
must hold its key in exactly the frames in which it moved that way. Two fingers
come as touch in Chromium (DevTools) and Firefox (WebDriver touch actions);
WebKitGTK's automation has no touch, so there the turns are the mouse with Shift,
and the pinch and the touch cancel are left out.

What the page makes of the pointers' positions (each way of each gesture, the dead
zone, a key held through a drag) is arithmetic, checked in Chromium; each engine
checks that its pointers, Shift, wheel, leaving and double taps reach the page
(page_suite.in_turn).
"""

from testkit import browsers, expected_gl as g, gl_arrays as a, suite
from testkit.page_suite import LOGIC_ENGINE, SETTLE_FRAMES, Options, PageCase, engines, in_turn

# Logs the key state of every frame as the program reads it (after the gestures wrote theirs).
FRAME_LOG = """(() => {
  if (!window.orvaneFrameKeys) {
    const read = OrvanePage.holdKeys;
    window.orvaneFrameKeys = [];
    OrvanePage.holdKeys = state => { read(state); orvaneFrameKeys.push(_orvane_held_keys()); };
  }
  return orvaneFrameKeys.length;
})()"""

def keys_of(mask):
    return frozenset(name for n, name in enumerate(browsers.HELD_KEY_BITS) if mask >> n & 1)


class GestureCase(PageCase):
    """Each test gets a fresh browser on the test page, in the sparse cloud, with the frames' keys logged."""

    SCENE = "3"

    def setUp(self):
        super().setUp()
        self.start_scene(self.SCENE)
        self.page.evaluate(FRAME_LOG)
        x, y, w, h = self.page.box("#canvas")
        self.centre = (int(x + w / 2), int(y + h / 2))
        self.box = (x, y, w, h)

    def logged(self):
        return self.page.evaluate("orvaneFrameKeys.length")

    # The pointers' actions, each done once the page has had its events: a driver hands them on
    # later, and on a loaded machine two moves sent apart may otherwise come in one frame.

    def down(self, points, kind="mouse", shift=False):
        self.inputs("pointerdown", len(points), lambda: self.page.press_at(points, [kind] * len(points), shift))
        self.pressed = len(points)

    def move(self, points):
        self.inputs("pointermove", len(points), lambda: self.page.move_to(points))

    def up(self):
        self.inputs("pointerup", self.pressed, self.page.release)
        self.pressed = 0

    def cross(self, points):
        """Moves the pointers out of their dead zone; the keys of the frames until two have read them there."""
        start = self.logged()
        self.move(points)
        moved = self.logged()
        return [f for f in self.frames_since(start, moved - start + 2) if f]

    def frames_since(self, start, at_least):
        """The key sets of the frames read since frame `start`, once there are at least `at_least` of them."""
        got = self.browser.wait(
            lambda: (lambda f: f if len(f) >= at_least else None)(
                self.page.evaluate("orvaneFrameKeys.slice(%d)" % start)), "%d frames" % at_least)
        return [keys_of(m) for m in got]

    def held_frames_since(self, start, settle=3):
        """The frames since `start` that held a key, once `settle` frames in a row have held none after one did."""
        def done():
            frames = [keys_of(m) for m in self.page.evaluate("orvaneFrameKeys.slice(%d)" % start)]
            held = [n for n, f in enumerate(frames) if f]
            return frames if held and len(frames) - held[-1] > settle else None
        frames = self.browser.wait(done, "a frame holding a key, then none")
        return [f for f in frames if f]

    def assert_nothing_held(self, start, frames=6):
        self.assertEqual([f for f in self.frames_since(start, frames) if f], [], "frames held keys")

    def steps_of(self, points, step, times=4):
        """Moves the pointers down by `step` each time, frame by frame; the keys of each move's frames."""
        found = []
        for _ in range(times):
            points = [(x + step[0], y + step[1]) for x, y in points]
            start = self.logged()
            self.move(points)
            found.append(self.held_frames_since(start))
        return found, points

    def drag(self, start_points, way, kind="mouse", shift=False):
        """Down, through the dead zone, then four moves of 6 pixels each way: the keys each move held."""
        self.down(start_points, kind, shift)
        points = [(x + 10 * way[0], y + 10 * way[1]) for x, y in start_points]
        crossing = self.cross(points)
        found, _ = self.steps_of(points, (6 * way[0], 6 * way[1]))
        self.up()
        return crossing, found


# (way, the key each frame of motion holds)
ONE_POINTER = [((1, 0), "Right"), ((-1, 0), "Left"), ((0, -1), "Up"), ((0, 1), "Down")]
TURNS = [((1, 0), "q"), ((-1, 0), "a"), ((0, -1), "w"), ((0, 1), "s")]


def touch():
    return Options.engine in ("chromium", "firefox")


# The pointers each engine's automation has for one-pointer drags (Firefox's has no pen).
POINTERS = {"chromium": ["mouse", "pen", "touch"], "firefox": ["mouse", "touch"], "webkit": ["mouse", "pen"]}


class DragTest(GestureCase):

    def test_a_drag_holds_its_arrow_in_each_frame_it_moves(self):
        for kind, (way, key) in in_turn(POINTERS[Options.engine], ONE_POINTER):
            with self.subTest(kind=kind, way=way):
                crossing, found = self.drag([self.centre], way, kind)
                self.assertEqual(crossing, [], "the way through the dead zone moved")
                self.assertEqual(found, [[frozenset({key})]] * 4)

    @engines(LOGIC_ENGINE)
    def test_a_tap_and_a_move_inside_the_dead_zone_do_nothing(self):
        start = self.logged()
        self.down([self.centre])
        self.up()
        self.assert_nothing_held(start)
        # Away from the tap, which would otherwise make it a double tap.
        x, y = self.centre[0] + 100, self.centre[1]
        start = self.logged()
        self.down([(x, y)])
        self.move([(x + 5, y - 4)])
        self.up()
        self.assert_nothing_held(start)

    def test_shift_drag_turns_through_the_fourth_dimension(self):
        for _, (way, key) in in_turn(["mouse"], TURNS):
            with self.subTest(way=way):
                crossing, found = self.drag([self.centre], way, "mouse", shift=True)
                self.assertEqual(crossing, [])
                self.assertEqual(found, [[frozenset({key})]] * 4)

    @engines(LOGIC_ENGINE)
    def test_a_held_key_stays_held_through_a_drag_of_its_own_way(self):
        self.page.key_down("Right")
        self.assert_held({"Right"}, "Right held")
        start = self.logged()
        x, y = self.centre
        self.down([self.centre])
        for step in range(1, 6):
            self.move([(x + 10 * step, y)])
            self.frames_since(self.logged(), 2)
        self.up()
        frames = self.frames_since(start, 20)
        self.assertEqual(set(frames), {frozenset({"Right"})}, "the key was let go with the drag")
        self.page.key_up("Right")
        self.assert_held(set(), "Right let go")

    def test_leaving_the_canvas_lets_go(self):
        x, y, w, h = self.box
        self.down([self.centre])
        self.cross([(self.centre[0] + 10, self.centre[1])])
        found, points = self.steps_of([(self.centre[0] + 10, self.centre[1])], (6, 0), times=1)
        self.assertEqual(found, [[frozenset({"Right"})]])
        # Out below the canvas and back in, still pressed: the drag ended where it left.
        start = self.logged()
        self.move([(self.centre[0], int(y + h + 30))])
        self.move([(self.centre[0] + 40, self.centre[1])])
        self.move([(self.centre[0] + 80, self.centre[1])])
        self.assert_nothing_held(start)
        self.up()


class WheelTest(GestureCase):

    def test_a_wheel_notch_is_five_frames_nearer_or_farther(self):
        for delta, key in ((100, "KP_Add"), (-100, "KP_Subtract")):
            with self.subTest(delta=delta):
                start = self.logged()
                self.page.wheel(self.centre, delta)
                self.assertEqual(self.held_frames_since(start), [frozenset({key})] * 5)

    def test_leaving_the_canvas_drops_the_wheels_frames_to_come(self):
        self.page.hover(self.centre)
        self.page.wheel(self.centre, 2000)
        self.browser.wait(lambda: "KP_Add" in browsers.held_keys(self.page), "keypad + from the wheel")
        x, y, w, h = self.box
        # Judged from the frames read once the page had the leave, which a driver may hand on frames later.
        start = self.logged()
        self.inputs("pointerleave", 1, lambda: self.page.hover((self.centre[0], int(y + h + 30))))
        left = self.logged() - start
        frames = self.frames_since(start, left + 8)
        self.assertEqual([f for f in frames[left:] if f], [], "the wheel went on after leaving")


# WebKitGTK's automation has no touch: there the turns are a Shift drag, and no pinch.
@engines("chromium", "firefox")
class TwoFingerTest(GestureCase):

    def fingers(self, spread=40, across=(1, 0)):
        """Two fingers side by side along the axis `across`, spread apart from the centre."""
        x, y = self.centre
        return [(x - spread * across[0], y - spread * across[1]), (x + spread * across[0], y + spread * across[1])]

    def assert_each_move_holds(self, found, key):
        """Each move of the two fingers holds the key, and nothing else, in one frame, or in two where a
        frame of a loaded machine came between the fingers' events (each is then a move of its own)."""
        for n, frames in enumerate(found):
            self.assertIn(len(frames), (1, 2), "move %d: frames %r" % (n, frames))
            self.assertEqual(set(frames), {frozenset({key})}, "move %d" % n)

    def test_two_fingers_dragged_turn_angles_1_and_2(self):
        for _, (way, key) in in_turn(["touch"], TURNS):
            with self.subTest(way=way):
                # The fingers lie across the way they move: where a loaded machine reads one finger's step in a
                # frame before the other's, their spread then changes by a fraction of a pixel, and that frame
                # is still the drag that it is (along their line, half a step would read as a pinch).
                crossing, found = self.drag(self.fingers(across=(abs(way[1]), abs(way[0]))), way, "touch")
                self.assertEqual(crossing, [])
                self.assert_each_move_holds(found, key)

    def test_a_pinch_moves_nearer_and_farther(self):
        for _, (apart, key) in in_turn(["touch"], [(1, "KP_Subtract"), (-1, "KP_Add")]):
            with self.subTest(apart=apart):
                points = self.fingers()
                self.down(points, "touch")
                points = [(points[0][0] - 10 * apart, points[0][1]), (points[1][0] + 10 * apart, points[1][1])]
                self.cross(points)
                found = []
                for _ in range(4):
                    points = [(points[0][0] - 6 * apart, points[0][1]), (points[1][0] + 6 * apart, points[1][1])]
                    start = self.logged()
                    self.move(points)
                    found.append(self.held_frames_since(start))
                self.up()
                self.assert_each_move_holds(found, key)

    # Only DevTools sends a touch cancel.
    @engines("chromium")
    def test_a_cancelled_touch_lets_go(self):
        # Across the sideways move, as in the drag above.
        points = self.fingers(across=(0, 1))
        self.down(points, "touch")
        points = [(x + 10, y) for x, y in points]
        self.cross(points)
        found, points = self.steps_of(points, (6, 0), times=1)
        self.assertEqual(found, [[frozenset({"q"})]])
        self.inputs("pointercancel", len(points), self.page.cancel)
        start = self.logged()
        self.down(points, "touch")
        self.up()
        self.assert_nothing_held(start)


# Each press and lift on the canvas with its event's own time, the time the page's gestures judge by.
TAP_LOG = """(() => {
  if (!window.orvaneTaps) {
    window.orvaneTaps = [];
    for (const t of ['pointerdown', 'pointerup']) canvas.addEventListener(t, e => orvaneTaps.push([e.type, e.timeStamp]));
  }
  return orvaneTaps.length;
})()"""
# The page's double tap (src/web/page/gestures.js): two taps, each lifted within TAP_MS of its press, the
# second lifted within DOUBLE_TAP_MS of the first.
TAP_MS = DOUBLE_TAP_MS = 500
# Tries before the test gives up on the driver's taps coming as the page counts them.
TAP_TRIES = 10


class DoubleTapTest(GestureCase):
    """What the page makes of two taps, judged by the times its events carry: a loaded machine may
    deliver a driver's double tap as two taps too far apart, which the page must not take for one."""

    SCENE = "1"

    def setUp(self):
        super().setUp()
        self.page.evaluate(TAP_LOG)

    def apart(self):
        """Until DOUBLE_TAP_MS have passed since the last lift, by the page's clock: no tap to come pairs with it."""
        self.browser.wait(lambda: self.page.evaluate(
            "(t => !t.length || performance.now() - t[t.length - 1][1] > %d)(orvaneTaps)" % DOUBLE_TAP_MS),
            "%d ms after the last tap" % DOUBLE_TAP_MS)

    def tapped(self, action):
        """Does action, which taps twice; the keys of the frames from just before it until SETTLE frames after
        the page had both taps, and each tap's (press, lift) times as the page saw them."""
        self.apart()
        start, seen = self.logged(), self.page.evaluate(TAP_LOG)
        action()
        events = self.browser.wait(lambda: (lambda e: e if len(e) >= 4 else None)(
            self.page.evaluate("orvaneTaps.slice(%d)" % seen)), "two taps in the page")
        self.assertEqual([kind for kind, _ in events], ["pointerdown", "pointerup"] * 2)
        frames = self.frames_since(start, self.logged() - start + SETTLE_FRAMES)
        return [f for f in frames if f], [(events[0][1], events[1][1]), (events[2][1], events[3][1])]

    def tries(self, action, fits):
        """The held frames and times of the first of TAP_TRIES of action's pairs of taps whose times fit,
        each other pair checked to reset nothing."""
        for _ in range(TAP_TRIES):
            held, taps = self.tapped(action)
            if fits(taps):
                return held, taps
            self.assertEqual(held, [], "taps %r (press, lift) in ms reset" % taps)
            print("\n%s: taps at %r (press, lift) in ms, tried again" % (Options.engine, taps), flush=True)
        self.fail("none of %d pairs of taps came as the page counts them" % TAP_TRIES)

    def test_a_double_tap_resets_for_one_frame(self):
        def double(taps):
            (down1, up1), (down2, up2) = taps
            return up1 - down1 < TAP_MS and up2 - down2 < TAP_MS and up2 - up1 < DOUBLE_TAP_MS
        kinds = ["mouse"] + (["touch"] if touch() else [])
        for kind in kinds:
            with self.subTest(kind=kind):
                self.page.key_down("q")
                start = self.logged()
                self.frames_since(start, 10)
                self.inputs("keyup", 1, lambda: self.page.key_up("q"))
                held, taps = self.tries(lambda: self.page.double_tap(self.centre, kind), double)
                self.assertEqual(held, [frozenset({"KP_0"})], "taps %r (press, lift) in ms" % taps)
                self.assert_arrays(self.captured()[0], a.draws(g.scene_frame(g.hypercube_draw((0.0, 0.0, 0.0))),
                                                               texcoord=a.scene_start_texcoord()))

    @engines(LOGIC_ENGINE)
    def test_two_taps_a_second_apart_do_nothing(self):
        def two_taps():
            self.tap()
            self.browser.wait(lambda: self.page.evaluate("performance.now() - orvaneTaps[orvaneTaps.length - 1][1]"
                                                         " >= 1000"), "a second after the first tap")
            self.tap()
        held, taps = self.tries(two_taps, lambda taps: all(up - down < TAP_MS for down, up in taps))
        self.assertGreaterEqual(taps[1][1] - taps[0][1], 1000)
        self.assertEqual(held, [], "taps %r (press, lift) in ms" % taps)

    def tap(self):
        self.down([self.centre])
        self.up()


if __name__ == "__main__":
    suite.main()
