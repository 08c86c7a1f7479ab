# SPDX-License-Identifier: MIT
"""Scenes 2 and 3 traced: every vertex and colour of the clouds and their trails against the reference."""

import unittest

from testkit import expected_gl as g, math4d as m, scene_frames, suite, trace, viewer, xserver


def cloud_frame(points, trail_step, history_length, history):
    """The expected frame of a cloud at the start camera."""
    return g.scene_frame(g.hypersphere_draw(points, trail_step, history_length, history))


def history_of(finder, steps, j):
    """History lookup for scene frame j: entry k holds the angles of frame j - k (0 before the first frame)."""
    def entry(k):
        return finder.angles(steps[j - k] if j - k >= 0 else 0)
    return entry


def trails(frame, eye=0):
    """Per point of one eye: (point vertex, trail vertices) from its GL_POINTS and GL_LINES primitives."""
    part = frame[:[i for i, c in enumerate(frame) if c.name == "glViewport"][1]] if eye == 0 else frame
    out = []
    point = None
    primitive = None
    for c in part:
        if c.name == "glBegin":
            primitive, vertices = c.args[0], []
        elif c.name == "glVertex3f":
            vertices.append(c.args)
        elif c.name == "glEnd":
            if primitive == g.GL_POINTS:
                point = vertices[0]
            elif primitive == g.GL_LINES:
                out.append((point, vertices))
    return out


class CloudTest(unittest.TestCase):

    def check_cloud(self, scene, key, slot, sign, frames_held, frames_after):
        """Turns the cloud with key for at least frames_held frames, then lets at least frames_after go by."""
        resolution, trail_step, history_length = m.SCENE_CLOUDS[scene]
        points = m.hypersphere_points(resolution)
        finder = g.AngleFinder(points[0], slot, sign)
        with xserver.XServer() as x, viewer.Viewer(x, trace=True) as app:
            app.wait_window()
            viewer.start_scene(app, str(scene))
            app.hold_frames([key], frames_held)
            # The frames just after the release may still have read the key.
            app.show_frames(frames_after + viewer.KEY_LAG_FRAMES)
            app.tap("Escape")
            self.assertEqual(app.wait_exit(), 0)
            self.assertEqual(app.stderr_without_apitrace(), "")
            ranges = scene_frames.scene_frame_ranges(app.trace_path)
            heads = scene_frames.frame_heads(app.trace_path, ranges)
            steps = [finder.find(trace.from_clear(h)) for h in heads]
            self.assertNotIn(None, steps, "frames whose first point fits no angle of the turn: %r" % steps)
            # Still before the key, one step per frame while it is held, then still again.
            self.assertEqual(steps[0], 0, steps)
            self.assertGreaterEqual(steps[-1], frames_held, "the turn key was held too briefly: %r" % steps)
            first_turn, top = steps.index(1), steps.index(steps[-1])
            self.assertEqual([b - a for a, b in zip(steps, steps[1:])],
                             [1 if first_turn <= j + 1 <= top else 0 for j in range(len(steps) - 1)], steps)

            def angle_at(j):
                return steps[j] if j >= 0 else 0
            # Frames to check in full: before the key, the widest trail, the last frame, and the last
            # frame whose oldest entry still differs from the current one.
            chosen = {"before the key": 0, "at the release": top, "last": len(steps) - 1}
            last_open = max(j for j in range(len(steps)) if angle_at(j - (history_length - 1)) != steps[j])
            if last_open != len(steps) - 1:
                chosen["far end still moving"] = last_open
            frames = trace.read_ranges(app.trace_path, [ranges[j] for j in chosen.values()])
        for (what, j), frame in zip(chosen.items(), frames):
            with self.subTest(frame=what, index=j):
                g.assert_calls(trace.from_clear(frame),
                               cloud_frame(points, trail_step, history_length, history_of(finder, steps, j)))
        return steps, top, dict(zip(chosen, frames))

    def test_dense_cloud_trails_appear_and_collapse(self):
        resolution, trail_step, history_length = m.SCENE_CLOUDS[2]
        # Turned past the first trail sample, then still for longer than the history.
        steps, top, frames = self.check_cloud(2, "q", 0, 1, trail_step + 1, history_length)
        before = trails(trace.from_clear(frames["before the key"]))
        self.assertEqual(len(before), 3230)
        self.assertTrue(all(len(v) == 9 for _, v in before))
        self.assertTrue(all(all(t == p for t in v) for p, v in before), "a trail off its point before any key")
        moving = trails(trace.from_clear(frames["at the release"]))
        self.assertTrue(any(any(t != p for t in v) for p, v in moving), "no trail while turning")
        # Once the key is up for history_length - 1 frames every trail lies on its point again.
        self.assertGreaterEqual(len(steps) - 1 - top, history_length - 1,
                                "too few frames after the release to see the trails collapse: %r" % steps)
        last = trails(trace.from_clear(frames["last"]))
        self.assertTrue(all(all(t == p for t in v) for p, v in last), "trails left after the release")
        if "far end still moving" in frames:
            open_end = trails(trace.from_clear(frames["far end still moving"]))
            self.assertTrue(any(v[-1] != p for p, v in open_end), "trail collapsed too early")

    def test_sparse_cloud_long_trails(self):
        resolution, trail_step, history_length = m.SCENE_CLOUDS[3]
        # Turned past the first two trail samples; far from collapsing 1001 frames later.
        steps, top, frames = self.check_cloud(3, "d", 2, -1, 2 * trail_step + 1, trail_step)
        before = trails(trace.from_clear(frames["before the key"]))
        self.assertEqual(len(before), 20)
        self.assertTrue(all(len(v) == 201 for _, v in before))
        self.assertTrue(all(all(t == p for t in v) for p, v in before), "a trail off its point before any key")
        last = trails(trace.from_clear(frames["last"]))
        self.assertTrue(any(any(t != p for t in v) for p, v in last), "no trail after turning")


if __name__ == "__main__":
    suite.main()
