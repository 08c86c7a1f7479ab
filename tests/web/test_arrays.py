# SPDX-License-Identifier: MIT
"""The arrays the page hands to WebGL, against the reference geometry, bit for bit."""

import math

from testkit import expected_gl as g, gl_arrays as a, math4d as m, suite
from testkit.page_suite import LOGIC_ENGINE, PageCase, engines

# The arrays are what the wasm computes, the same in every engine.
@engines(LOGIC_ENGINE)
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
        self.inputs("keydown", 2, lambda: self.page.key_down("Up", "KP_Add"))
        self.assert_held({"Up", "KP_Add"}, "keys held")
        self.run_frames(30, "with the camera moving")
        self.inputs("keyup", 2, lambda: self.page.key_up("Up", "KP_Add"))
        self.assert_held(set(), "release")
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


def spread_counts(point, sequence, projected, spread=12):
    """The step counts of the three angles that project point as the frame has it, keys up to spread frames apart."""
    for i in range(len(sequence)):
        for j in range(max(i - spread, 0), min(i + spread + 1, len(sequence))):
            for k in range(max(i - spread, 0), min(i + spread + 1, len(sequence))):
                if m.project(point, sequence[i], sequence[j], sequence[k]) == projected:
                    return (i, j, k)
    return None


@engines(LOGIC_ENGINE)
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
            self.run_frames(100, "turning")
            frames = self.captured(2)
            self.page.key_up("q", "w", "e")
            for frame in frames:
                first = tuple(a.float_of(w) for w in frame[0][1][0][:3])
                # On a loaded machine the keys may come further apart.
                counts = steps.get(first) or spread_counts(points[0], sequence, first)
                self.assertIsNotNone(counts, "a frame shows no angles of the turn sequences")

                def history(h, counts=counts):
                    return tuple(sequence[max(c - h, 0)] for c in counts)
                want = g.scene_frame(g.hypersphere_draw(points, trail_step, history_length, history))
                self.assert_arrays(frame, a.draws(want, texcoord=a.scene_start_texcoord()))
        self.in_each_scene("32", check)


class DrawCountTest(PageCase):
    """Each eye view reaches WebGL in at most four draws, in every scene, at rest and turning."""

    # The test hooks count each frame's drawArrays by the viewport they are drawn in; frames at rest
    # repeat, and are sent all the same.
    QUERY = "?draws=count&repeats=send"

    def test_at_most_four_draws_per_eye(self):
        def check(key):
            for keys in ([], ["q", "w", "e"]):
                self.page.key_down(*keys)
                self.run_frames(50, "with keys %r" % keys)
                # The last frame may still be drawing: the ones before it are whole.
                frames = self.page.evaluate("orvaneDraws.slice(0, -1)")
                self.page.key_up(*keys)
                self.assertGreater(len(frames), 2)
                for frame in frames:
                    # Eye 0 draws in the right half; eye 1 in the left, then the divider over columns 511 and 512.
                    eyes = (frame.get("512", 0), frame.get("0", 0) + frame.get("511", 0))
                    self.assertTrue(all(1 <= n <= 4 for n in eyes), "keys %r: draws per eye %r" % (keys, eyes))
        self.in_each_scene("123", check)


if __name__ == "__main__":
    suite.main()
