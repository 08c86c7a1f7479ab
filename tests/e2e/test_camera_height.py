# SPDX-License-Identifier: MIT
"""Scene 1 traced while the camera is raised, lowered below the model, turned on its orbit and raised
again: every call of every frame against the reference, gluLookAt's eye, target and up included."""

import unittest

from testkit import expected_gl as g, math4d as m, scene_frames, suite, trace, viewer, xserver

# Key -> (azimuth step, height step) per frame.
STEPS = {"Up": (0.0, 0.1), "Down": (0.0, -0.1), "Right": (0.02, 0.0), "Left": (-0.02, 0.0)}
# The keys in turn, each held alone for at least this many frames: raised, lowered below the model,
# turned on the orbit while low, then raised past the start with the orbit turned.
PHASES = [("Up", 4), ("Down", 10), ("Right", 6), ("Up", 12)]
DISTANCE = 8.0


def stepped(camera, key):
    """The camera (azimuth, height) after one frame with the key held, each field stored as a float."""
    da, dh = STEPS[key]
    azimuth, height = camera
    return (m.f32(azimuth + da) if da else azimuth, m.f32(height + dh) if dh else height)


def eye_translation(camera):
    """What gluLookAt translates by for eye 0 of the camera: minus where the eye stands."""
    return tuple(-c for c in g.camera_eye(0, camera[0], camera[1], DISTANCE))


def view_direction(frame):
    """Where eye 0 looks, from the rotation gluLookAt multiplies by (its third row is minus the direction),
    and the direction to the origin it should have."""
    rotation = next(c.args[0] for c in frame if c.name in ("glMultMatrixf", "glMultMatrixd"))
    eye = [-c for c in next(c.args for c in frame if c.name == "glTranslated")]
    length = sum(c * c for c in eye) ** 0.5
    return "(%.4f, %.4f, %.4f), the origin lies along (%.4f, %.4f, %.4f)" % (
        tuple(-rotation[k] for k in (2, 6, 10)) + tuple(-c / length for c in eye))


class CameraHeightTest(unittest.TestCase):

    def test_raised_and_lowered_camera_looks_at_the_origin(self):
        with xserver.XServer() as x, viewer.Viewer(x, trace=True) as app:
            app.wait_window()
            viewer.start_scene(app, "1")
            for key, frames in PHASES:
                app.hold_frames([key], frames)
                app.show_frames(viewer.KEY_LAG_FRAMES)
            app.tap("Escape")
            self.assertEqual(app.wait_exit(), 0)
            self.assertEqual(app.stderr_without_apitrace(), "")
            frames = trace.read_ranges(app.trace_path, scene_frames.scene_frame_ranges(app.trace_path))

        # Each frame's camera is the last one's, or one step on by a key; the trace's eye tells which.
        draw = g.hypercube_draw((0.0, 0.0, 0.0))
        camera, moves = (0.0, 0.0), []
        for n, frame in enumerate(frames):
            frame = trace.from_clear(frame)
            translation = next(c.args for c in frame if c.name == "glTranslated")
            options = {eye_translation(c): (key, c) for key, c in
                       [(None, camera)] + [(key, stepped(camera, key)) for key in STEPS]}
            if translation not in options:
                self.fail("frame %d: eye 0 stands at %r, not within one step of the camera %r (azimuth, height)"
                          % (n, tuple(-c for c in translation), camera))
            key, camera = options[translation]
            try:
                g.assert_calls(frame, g.scene_frame(draw, camera[0], camera[1], DISTANCE))
            except AssertionError as error:
                raise self.failureException("frame %d, camera at azimuth %r, height %r: eye 0 looks along %s; %s"
                                            % (n, camera[0], camera[1], view_direction(frame), error)) from None
            if key:
                moves.append(key)
        runs = []
        for key in moves:
            if runs and runs[-1][0] == key:
                runs[-1][1] += 1
            else:
                runs.append([key, 1])
        self.assertEqual([key for key, _ in runs], [key for key, _ in PHASES], runs)
        for (key, steps), (_, frames) in zip(runs, PHASES):
            self.assertGreaterEqual(steps, frames, "%s moved the camera in %d frames only" % (key, steps))


if __name__ == "__main__":
    suite.main()
