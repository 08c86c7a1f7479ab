# SPDX-License-Identifier: MIT
"""The page's buttons as the keys they hold, by mouse, pen and finger.

The buttons' table (names, keys) is the page's own, checked in Chromium. Each engine holds every
button, since its layout and hit testing place them, and every pointer kind it has; Chromium holds
every button with every kind.
"""

from testkit import browsers, expected_gl as g, gl_arrays as a, math4d as m, suite
from testkit.page_suite import LOGIC_ENGINE, Options, PageCase, engines, in_turn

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


# The buttons that hold a key while the program runs on; the Escape button ends it.
HELD = [k for k, _ in BUTTONS if k != "escape"]
# The pointers each engine's driver makes: WebKitGTK's automation has no touch (see TWO_POINTERS), a pen instead.
KINDS = {"chromium": ["mouse", "touch"], "firefox": ["mouse", "touch"], "webkit": ["mouse", "pen"]}


def button(key):
    return 'button[data-key="%s"]' % key


class ButtonsTest(PageCase):
    """The buttons, held by the browser's own pointer input, as the keys held down."""

    @engines(LOGIC_ENGINE)
    def test_a_button_for_every_key_named_by_what_it_does(self):
        found = self.page.evaluate("Array.from(document.querySelectorAll('button[data-key]'), b =>"
                                   " [b.tagName, b.dataset.key, b.getAttribute('aria-label'), b.tabIndex])")
        self.assertEqual([(k, n) for _, k, n, _ in found], BUTTONS)
        self.assertEqual({t for t, _, _, _ in found}, {"BUTTON"})
        self.assertEqual(set(BUTTON_KEYS.get(k, k) for k, _ in BUTTONS), set(browsers.HELD_KEY_BITS))
        self.assertEqual(self.page.evaluate("document.getElementById('fullscreen').textContent"),
                         "Full screen")

    def hold_each(self, then):
        """In a scene, each button held alone by a pointer: its key and no other; then then(key, kind)."""
        self.start_scene("3")
        for kind, key in in_turn(KINDS[Options.engine], HELD, every_case=True):
            with self.subTest(button=key, pointer=kind):
                self.inputs("pointerdown", 1, lambda: self.page.press([button(key)], [kind]))
                try:
                    self.assert_held({BUTTON_KEYS.get(key, key)}, "%s held by the %s" % (key, kind))
                    then(key, kind)
                finally:
                    self.page.release()
                    if browsers.held_keys(self.page):
                        # A key a fault left held is let go on its button: the next one is pressed alone.
                        self.page.press([button(key)], [kind])
                        self.page.release()

    def test_each_button_holds_its_own_key_and_lets_go_on_release(self):
        def release(key, kind):
            self.inputs("pointerup", 1, self.page.release)
            self.assert_held(set(), "%s let go by the %s" % (key, kind))
        self.hold_each(release)
        # The keyboard still reaches the program, and the focus stayed where it was.
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "canvas")
        self.inputs("keydown", 1, lambda: self.page.key_down("e"))
        self.assert_held({"e"}, "e held on the keyboard")
        self.inputs("keyup", 1, lambda: self.page.key_up("e"))
        self.assert_held(set(), "e let go")

    def test_sliding_off_a_held_button_lets_go(self):
        def slide_off(key, kind):
            # Off the button onto the page's margin, still pressed.
            self.inputs("pointermove", 1, lambda: self.page.move_pointers(5, 5))
            self.assert_held(set(), "%s let go by the %s sliding off" % (key, kind))
        self.hold_each(slide_off)

    # The two pointers each engine's driver can hold down at once. WebKitGTK's automation has no touch
    # (no TouchEvent, maxTouchPoints 0): its touch pointers all arrive as the one mouse, pointerId 1,
    # which goes down on the first button, moves to the second still pressed (so the first lets go)
    # and is pressed there again without a pointerdown; its pen pointers are likewise one pen,
    # pointerId 2. A mouse and a pen are two pointers, each with its own pointerdown and pointerup.
    TWO_POINTERS = {"chromium": ["touch", "touch"], "firefox": ["touch", "touch"], "webkit": ["mouse", "pen"]}

    def test_two_pointers_hold_two_keys(self):
        self.start_scene("3")
        self.inputs("pointerdown", 2,
                    lambda: self.page.press([button("q"), button("right")], self.TWO_POINTERS[Options.engine]))
        self.assert_held({"q", "Right"}, "both held")
        self.inputs("pointerup", 2, self.page.release)
        self.assert_held(set(), "both let go")

    def test_a_held_button_turns_one_step_per_frame(self):
        self.start_scene("1")
        finder = g.AngleFinder(m.HYPERCUBE_VERTICES[0])
        self.page.press([button("q")])
        self.browser.wait(lambda: "q" in browsers.held_keys(self.page), "q held")
        frames = self.captured(4)
        self.page.release()
        steps = [finder.index.get(tuple(a.float_of(w) for w in frame[0][1][0][:3])) for frame in frames]
        self.assertNotIn(None, steps, "a frame shows no angle of the turn sequence")
        self.assertEqual([b - s for s, b in zip(steps, steps[1:])], [1, 1, 1])

    def test_escape_button_quits(self):
        for n, kind in enumerate(KINDS[Options.engine]):
            with self.subTest(pointer=kind):
                if n:
                    self.tearDown()
                    self.setUp()
                self.inputs("pointerdown", 1, lambda: self.page.press([button("escape")], [kind]))
                # The program ends in the frame that reads the key: key_state keeps it.
                self.assert_held({"Escape"}, "Escape held by the %s" % kind)
                self.page.release()
                ended = browsers.wait_ended(self.page)
                self.assertEqual(ended, browsers.ENDED)


if __name__ == "__main__":
    suite.main()
