# SPDX-License-Identifier: MIT
"""Scene 1 traced while keypad 0 is held together with each key it must win over, the turning keys and
the camera keys of both directions: every frame is the scene's first, view and camera untouched."""

import unittest

from testkit import expected_gl as g, scene_frames, suite, trace, viewer, xserver

# The six turning keys, the four arrows, keypad + and -.
KEYS = ["q", "a", "w", "s", "e", "d", "Right", "Left", "Up", "Down", "KP_Add", "KP_Subtract"]
RESET = "KP_Insert"  # keypad 0 with NumLock off
HELD_FRAMES = 3


class KeypadZeroTest(unittest.TestCase):

    def test_keypad_0_wins_over_every_key_of_the_same_frame(self):
        with xserver.XServer() as x, viewer.Viewer(x, trace=True) as app:
            app.wait_window()
            viewer.start_scene(app, "1")
            for key in KEYS:
                # Keypad 0 goes down first and up last, so that every frame that reads the key reads it too.
                app.key_down(RESET)
                try:
                    app.hold_frames([key], HELD_FRAMES)
                finally:
                    app.key_up(RESET)
                app.show_frames(viewer.KEY_LAG_FRAMES)
            app.tap("Escape")
            self.assertEqual(app.wait_exit(), 0)
            self.assertEqual(app.stderr_without_apitrace(), "")
            frames = trace.read_ranges(app.trace_path, scene_frames.scene_frame_ranges(app.trace_path))
        self.assertGreaterEqual(len(frames), len(KEYS) * HELD_FRAMES)
        default = g.scene_frame(g.hypercube_draw((0.0, 0.0, 0.0)))
        wrong = []
        for n, frame in enumerate(frames):
            try:
                g.assert_calls(trace.from_clear(frame), default)
            except AssertionError as error:
                wrong.append((n, error))
        if wrong:
            n, error = wrong[0]
            self.fail("%d of %d scene frames are not the first: keypad 0 lost to a key held with it; frame %d: %s"
                      % (len(wrong), len(frames), n, error))


if __name__ == "__main__":
    suite.main()
