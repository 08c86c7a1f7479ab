# SPDX-License-Identifier: MIT
"""Scene 1 traced: every call of its frames against the reference, while keys turn and reset the view."""

import unittest

from testkit import expected_gl as g, math4d as m, scene_frames, suite, trace, viewer, xserver


# Turn key -> (index of the angle it turns, direction).
TURN_KEYS = {"q": (0, 1), "a": (0, -1), "w": (1, 1), "s": (1, -1), "e": (2, 1), "d": (2, -1)}

# Keypad 0 as it arrives with NumLock off and on, under both of its key names.
RESETS = [("off", "KP_Insert"), ("off", "KP_0"), ("on", "KP_Insert"), ("on", "KP_0"),
          ("on", "KP_Insert"), ("on", "KP_0")]


class TurnFinder:
    """Recognises a frame's view angles when at most one angle is away from 0, by corner 0's vertex."""

    def __init__(self, limit=1000):
        self.sequence = m.angle_sequence(limit)
        self.index = {}
        for slot in range(3):
            for sign in (1, -1):
                for k, a in enumerate(self.sequence):
                    angles = [0.0, 0.0, 0.0]
                    angles[slot] = sign * a
                    self.index.setdefault(m.project(m.HYPERCUBE_VERTICES[0], *angles), (slot, sign * k))

    def find(self, frame):
        """(angle index, signed step count) of the frame; (any, 0) for all angles 0; None when nothing fits."""
        vertex = next(c for c in frame if c.name == "glVertex3f")
        return self.index.get(vertex.args)

    def angles(self, slot, steps):
        """The three view angles after `steps` signed steps of angle `slot`."""
        angles = [0.0, 0.0, 0.0]
        angles[slot] = (1 if steps >= 0 else -1) * self.sequence[abs(steps)]
        return tuple(angles)


# Frames a turn key is held for: the camera turned by as many right-arrow steps.
TURN_FRAMES = 4


class OrbitFinder:
    """Recognises the camera's azimuth after k right-arrow steps by where eye 0 stands."""

    def __init__(self, limit=1000):
        self.sequence = [0.0]
        while len(self.sequence) < limit:
            self.sequence.append(m.f32(self.sequence[-1] + 0.02))
        self.index = {}
        for k, azimuth in enumerate(self.sequence):
            self.index.setdefault(tuple(-c for c in g.camera_eye(0, azimuth)), k)

    def find(self, frame):
        """The number of right-arrow steps of the frame's camera, or None when none fits."""
        return self.index.get(next(c for c in frame if c.name == "glTranslated").args)

    def azimuth(self, steps):
        return self.sequence[steps]


def draw_part(frame, eye):
    """The calls that the model makes for one eye: after the fog range, up to the next viewport."""
    fogs = [i for i, c in enumerate(frame) if c.name == "glFogf" and c.args[0] == g.GL_FOG_END]
    start = fogs[eye] + 1
    end = next(i for i in range(start, len(frame)) if frame[i].name == "glViewport")
    return frame[start:end]


class HypercubeTest(unittest.TestCase):

    def test_first_frame(self):
        with xserver.XServer() as x, viewer.Viewer(x, trace=True) as app:
            app.wait_window()
            viewer.start_scene(app, "1")
            app.tap("Escape")
            self.assertEqual(app.wait_exit(), 0)
            self.assertEqual(app.stderr_without_apitrace(), "")
            first = scene_frames.scene_frame_ranges(app.trace_path)[0]
            frame = trace.from_clear(trace.read_ranges(app.trace_path, [first])[0])
        g.assert_calls(frame, g.scene_frame(g.hypercube_draw((0.0, 0.0, 0.0))))

        # The same, in the plain numbers of the model: with all angles 0 the corners with w = -1 lie at
        # +-0.5, those with w = +1 at +-2; the faces go from green to red; each eye ends on white.
        draw = draw_part(frame, 0)
        lines = [c for c in draw if c.name == "glBegin" and c.args == (g.GL_LINES,)]
        strips = [c for c in draw if c.name == "glBegin" and c.args == (g.GL_TRIANGLE_STRIP,)]
        self.assertEqual((len(lines), len(strips)), (32, 24))
        vertices = [c.args for c in draw if c.name == "glVertex3f"]
        for n, (low, high) in enumerate(m.HYPERCUBE_EDGES):
            for corner, got in ((low, vertices[2 * n]), (high, vertices[2 * n + 1])):
                size = 0.5 if corner < 8 else 2.0
                want = tuple(size if corner >> bit & 1 else -size for bit in range(3))
                self.assertEqual(got, want, "corner %d" % corner)
        colours = [c.args for c in draw if c.name == "glColor4f"]
        tenth = m.f32(0.1)
        self.assertEqual(colours[0], (0.0, 2.0, 0.0, tenth))
        self.assertEqual(colours[11], (m.f32(22 / 23), m.f32(24 / 23), 0.0, tenth))
        self.assertEqual(colours[12], (m.f32(24 / 23), m.f32(22 / 23), 0.0, tenth))
        self.assertEqual(colours[23], (2.0, 0.0, 0.0, tenth))
        for eye in (0, 1):
            self.assertEqual(draw_part(frame, eye)[-1].args, (1.0, 1.0, 1.0, 1.0))

    def test_turn_keys_and_keypad_0(self):
        script = list(zip(TURN_KEYS, RESETS))
        with xserver.XServer() as x, viewer.Viewer(x, trace=True) as app:
            app.wait_window()
            viewer.start_scene(app, "1")
            numlock = "off"
            for key, (lock, reset) in script:
                # The right arrow turns the camera at the same time; keypad 0 must bring both back.
                app.hold_frames([key, "Right"], TURN_FRAMES)
                app.show_frames(viewer.KEY_LAG_FRAMES)
                if lock != numlock:
                    app.tap("Num_Lock")
                    numlock = lock
                app.hold_frames([reset], 1)
                app.show_frames(viewer.KEY_LAG_FRAMES)
            app.tap("Escape")
            self.assertEqual(app.wait_exit(), 0)
            self.assertEqual(app.stderr_without_apitrace(), "")
            # The scene's first frame may be the program's first: its set-up, and the library's own
            # frames within it, stay out of it.
            set_up, _ = trace.frame_bounds(app.trace_path)
            calls = [c for c in trace.read_calls(app.trace_path) if set_up is None or c.no > set_up]
        frames = [trace.from_clear(f) for f in trace.split_frames(calls) if scene_frames.is_scene_frame(f)]

        finder = TurnFinder()
        orbit = OrbitFinder()
        default = g.scene_frame(g.hypercube_draw((0.0, 0.0, 0.0)))
        runs = []          # per held turn key: (angle index, signed steps) of the frames while away from 0
        orbits = []        # per held turn key: the camera's right-arrow steps in the same frames
        after_reset = []   # the first frame at angle 0 after each run
        current, current_orbit = [], []
        for n, frame in enumerate(frames):
            found = finder.find(frame)
            self.assertIsNotNone(found, "frame %d shows no angle of the turn sequences" % n)
            turns = orbit.find(frame)
            self.assertIsNotNone(turns, "frame %d: eye 0 stands at no azimuth of the right arrow" % n)
            slot, steps = found
            # Every call of the frame, both eyes' camera included.
            g.assert_calls(frame, g.scene_frame(g.hypercube_draw(finder.angles(slot, steps)),
                                                orbit.azimuth(turns)))
            if steps != 0:
                current.append(found)
                current_orbit.append(turns)
            elif current:
                self.assertEqual(turns, 0, "frame %d: keypad 0 left the camera turned" % n)
                runs.append(current)
                orbits.append(current_orbit)
                current, current_orbit = [], []
                after_reset.append(frame)
        self.assertEqual(current, [], "the last turn was not reset")
        self.assertEqual(len(runs), len(script), "one turn and one reset per key: %r" % runs)
        for (key, (lock, reset)), run, turns, frame in zip(script, runs, orbits, after_reset):
            slot, sign = TURN_KEYS[key]
            with self.subTest(key=key, reset=reset, numlock=lock):
                self.assertEqual({s for s, _ in run}, {slot}, "%s turned another angle" % key)
                # One step per frame from 0 while held, then it stays until keypad 0.
                steps = [sign * k for _, k in run]
                self.assertEqual(steps[0], 1)
                rising = [b - a for a, b in zip(steps, steps[1:])]
                self.assertTrue(all(d in (0, 1) for d in rising), steps)
                self.assertEqual(rising, sorted(rising, reverse=True), steps)
                self.assertGreaterEqual(steps[-1], TURN_FRAMES, "%s was held too briefly" % key)
                # The right arrow, held with the key, turns the camera one step per frame as well.
                self.assertGreaterEqual(max(turns), TURN_FRAMES, turns)
                self.assertTrue(all(b - a in (0, 1) for a, b in zip(turns, turns[1:])), turns)
                # Keypad 0 restores the very first frame, camera included.
                g.assert_calls(frame, default)


if __name__ == "__main__":
    suite.main()
