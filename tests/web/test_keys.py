# SPDX-License-Identifier: MIT
"""The keyboard's keys in key_state, the turn they drive, keypad 0's reset and Escape."""


from testkit import browsers, console, expected_gl as g, gl_arrays as a, math4d as m, pictures, suite
from testkit.page_suite import PageCase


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
                self.inputs("keydown", len(keys), lambda: self.page.key_down(*keys))
                self.assert_held(want, repr(want))
                self.inputs("keyup", len(keys), lambda: self.page.key_up(*keys))
                self.assert_held(set(), "release")

    def test_q_held_turns_one_step_per_frame_and_keypad_0_resets(self):
        self.start_scene("1")
        finder = g.AngleFinder(m.HYPERCUBE_VERTICES[0])
        self.page.key_down("q")
        self.browser.wait(lambda: "q" in browsers.held_keys(self.page), "q held")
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
                # Turned away from rest first, by frames of the program's own.
                self.page.key_down("q")
                self.assert_held({"q"}, "q held")
                self.run_frames(2, "turning")
                self.page.key_up("q")
                self.page.key_down(reset)
                self.browser.wait(lambda: "KP_0" in browsers.held_keys(self.page), "keypad 0 held")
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
                ended = browsers.wait_ended(self.page)
                self.assertEqual(ended, browsers.ENDED)
                # Nothing more on the console than on the desktop's standard output, then the page's line.
                self.page.pump()
                self.assertEqual(self.page.console[-3:], [console.reader_line(p) for p in pictures.PICTURES] + [ended])
                frames = self.page.evaluate("_orvane_frames()")
                browsers.idle(self.page, 15)
                self.assertEqual(self.page.evaluate("_orvane_frames()"), frames, "frames after the end")


if __name__ == "__main__":
    suite.main()
