# SPDX-License-Identifier: MIT
"""The info screen of the real viewer: its GL set-up and frames, its picture on screen, and its keys."""

import shutil
import tempfile
import unittest

from testkit import console, expected_gl as g, math4d as m, pictures, scene_frames, suite, trace, viewer, xserver


class InfoScreenTraceTest(unittest.TestCase):
    """The traced info screen, left with Escape or a window close after keypad digits."""

    def run_info_screen(self, how):
        with xserver.XServer() as x, viewer.Viewer(x, trace=True) as app:
            app.wait_window()
            for keys in (["KP_1", "KP_2", "KP_3"], ["KP_End", "KP_Down", "KP_Next"]):
                for key in keys:
                    app.hold_frames([key], 1)
            app.show_frames(viewer.KEY_LAG_FRAMES)
            still_info = not viewer.showing_scene(app.screenshot())
            if how == "escape":
                app.tap("Escape")
            else:
                app.close_window()
            status = app.wait_exit()
            return status, app.stdout(), app.stderr_without_apitrace(), still_info, trace.read_calls(app.trace_path)

    def test_gl_set_up_frames_and_quit(self):
        for how in ("escape", "close"):
            with self.subTest(quit=how):
                status, stdout, stderr, still_info, calls = self.run_info_screen(how)
                self.assertEqual(status, 0)
                self.assertEqual(stderr, "")
                self.assertTrue(still_info, "a keypad digit started a scene")
                _, _, reader = console.split_startup(stdout)
                self.assertEqual(reader, [console.reader_line(p) for p in pictures.PICTURES])
                self.check_calls(calls)

    def check_calls(self, calls):
        names = [c.name for c in calls]
        i = g.match_calls(calls, g.GL_STATE, names.index("glEnable"))
        self.assertEqual(calls[i].name, "glMultMatrixd", "gluPerspective")
        for got, want in zip(calls[i].args[0], g.perspective(65, m.f32(512 / 576), 0.1, 100)):
            self.assertAlmostEqual(got, want, places=6)
        i = g.match_calls(calls, g.GL_STATE_AFTER_PERSPECTIVE, i + 1)
        # The texture size limit, which the reader holds each picture to.
        i = g.match_calls(calls, [("glGetIntegerv", (g.GL_MAX_TEXTURE_SIZE, [g.ANY]))], i)

        upper, lower = calls[i].args[1][0], calls[i + 7].args[1][0]
        self.assertNotEqual(upper, lower)
        uploads = g.upload_calls(upper, pictures.PICTURES[0]) + g.upload_calls(lower, pictures.PICTURES[1])
        i = g.match_calls(calls, uploads, i)

        frames = 0
        while calls[i].name == "glClear":
            i = g.match_calls(calls, g.info_frame(upper, lower), i)
            frames += 1
        self.assertGreaterEqual(frames, 10)
        i = g.match_calls(calls, [("glDeleteTextures", (1, [upper])), ("glDeleteTextures", (1, [lower]))], i)
        self.assertEqual([c.name for c in calls[i:] if not c.name.startswith("glX")], [],
                         "GL calls after the info screen ended")
        self.assertEqual(names.count("glTexImage2D"), 2, "the pictures are uploaded once")


class InfoScreenPictureTest(unittest.TestCase):

    def test_pictures_upright_in_the_top_of_the_left_half(self):
        with xserver.XServer() as x, viewer.Viewer(x) as app:
            app.wait_window()
            # Bounded by the window's frames, not by a clock: the same picture before and after one.
            shot = viewer.info_screen(app)
            app.tap("Escape")
            self.assertEqual(app.wait_exit(), 0)
        self.assertEqual((shot.width, shot.height), (1024, 576))
        want = pictures.expected_screen(shot.width, shot.height)
        flipped = bytearray(want)
        for n in range(2):
            for y in range(144):
                src = 3 * shot.width * (n * 144 + 143 - y)
                dst = 3 * shot.width * (n * 144 + y)
                flipped[dst:dst + 1536] = want[src:src + 1536]

        for n, picture in enumerate(pictures.PICTURES):
            with self.subTest(picture=picture):
                y0, y1 = 144 * n, 144 * (n + 1)
                error = pictures.mean_difference(shot, want, y0, y1)
                self.assertLess(error, 2.0, "%s differs from its stretched pixels" % picture)
                self.assertLess(error * 4, pictures.mean_difference(shot, flipped, y0, y1),
                                "%s is not upright" % picture)
        black_left = all(b == 0 for b in shot.data[3 * shot.width * 288:])
        self.assertTrue(black_left, "the window is not black below the pictures")
        for y in range(288):
            row = shot.data[3 * (y * shot.width + 512):3 * (y + 1) * shot.width]
            self.assertEqual(row.count(0), len(row), "the right half is not black in row %d" % y)


class SceneChoiceTest(unittest.TestCase):
    """Keys 1, 2 and 3 on the info screen start their scenes; the textures go first."""

    def test_digit_keys_start_their_scenes(self):
        # key: (primitive the model draws first, its count per eye)
        scenes = {"1": (g.GL_LINES, 32), "2": (g.GL_POINTS, 3230), "3": (g.GL_POINTS, 20)}
        for key, (primitive, count) in scenes.items():
            with self.subTest(key=key):
                with xserver.XServer() as x, viewer.Viewer(x, trace=True) as app:
                    app.wait_window()
                    viewer.start_scene(app, key)
                    app.tap("Escape")
                    self.assertEqual(app.wait_exit(), 0)
                    first = scene_frames.scene_frame_ranges(app.trace_path)[0]
                    calls = trace.read_ranges(app.trace_path, [first])[0]
                # The key is seen before anything is drawn: the textures go, then the scene's first frame
                # (after the last info frame, or, with the key down before the first, after the uploads).
                names = [c.name for c in calls]
                clear = names.index("glClear")
                self.assertEqual(names[clear - 2:clear], ["glDeleteTextures", "glDeleteTextures"], names[:clear + 1])
                self.assertNotIn("glBegin", names[:clear])
                frame = calls[clear:]
                eye0 = frame[:[n for n, c in enumerate(frame) if c.name == "glViewport"][1]]
                begins = [c.args[0] for c in eye0 if c.name == "glBegin"]
                self.assertEqual(begins[0], primitive)
                self.assertEqual(begins.count(primitive), count)


class NoPicturesTest(unittest.TestCase):
    """Run from a directory without img/: both reads fail and the screen works on."""

    def test_missing_pictures(self):
        workdir = tempfile.mkdtemp(prefix="orvane-nopics-")
        try:
            with xserver.XServer() as x, viewer.Viewer(x, cwd=workdir, trace=True) as app:
                app.wait_window()
                viewer.start_scene(app, "1")
                app.tap("Escape")
                self.assertEqual(app.wait_exit(), 0)
                _, _, reader = console.split_startup(app.stdout())
                self.assertEqual(reader, ["Couldn't open file img/info1.bmp!", "Couldn't open file img/info2.bmp!"])
                self.assertEqual(app.stderr_without_apitrace(), "")
                first = scene_frames.scene_frame_ranges(app.trace_path)[0]
                calls = trace.read_calls(app.trace_path, [(0, first[1])])
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
        names = [c.name for c in calls]
        self.assertNotIn("glTexImage2D", names)
        self.assertEqual(names.count("glTexParameteri"), 8, "both textures still get their parameters")
        self.assertEqual(names.count("glGenTextures"), 2)
        frame = trace.from_clear(calls[names.index("glDeleteTextures"):])
        g.assert_calls(frame, g.scene_frame(g.hypercube_draw((0.0, 0.0, 0.0))))


if __name__ == "__main__":
    suite.main()
