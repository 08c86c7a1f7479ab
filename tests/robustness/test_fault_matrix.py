#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The fault matrix, end to end: broken displays, broken pictures and the ways
to quit, each with its exact console lines, exit status and an empty stderr.

Run as: test_fault_matrix.py ORVANE WM_DELETE [unittest arguments]
"""

import grp
import os
import pwd
import shutil
import subprocess
import tempfile
import unittest

import fault_record
from testkit import bitmaps, console, expected_gl as g, procs, scene_frames, suite, trace, viewer, xserver
from testkit.bitmaps import TEXTURE_LIMIT

# Exit status of a start-up that found no video mode.
STATUS_NO_VIDEO_MODE = 2

GOOD_24 = bitmaps.bmp(64, 16)
GOOD_32 = bitmaps.bmp(64, 16, bits=32)
SCENE_KEYS = {1: "1", 2: "2", 3: "3"}


def past_limit(width, height):
    return "Bitmap size %d x %d exceeds the texture size limit of %d!" % (width, height, TEXTURE_LIMIT)


def not_regular(name):
    return "Couldn't open file img/%s: not a regular file!" % name


def copied_environment(copy_dir):
    """NAME=value settings that point the preloads and sanitizer suppressions of this environment
    at copies in copy_dir, for a user who cannot reach the originals (the sanitizer run's)."""
    settings = []
    preload = os.environ.get("LD_PRELOAD")
    if preload:
        settings.append("LD_PRELOAD=" + ":".join(shutil.copy(p, copy_dir) for p in preload.replace(" ", ":").split(":") if p))
    for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
        options = os.environ.get(name)
        if options and "suppressions=" in options:
            parts = [("suppressions=" + shutil.copy(o.split("=", 1)[1], copy_dir) if o.startswith("suppressions=") else o)
                     for o in options.split(":")]
            settings.append(name + "=" + ":".join(parts))
    return settings


class Case(unittest.TestCase):
    maxDiff = None  # a sanitizer's report on stderr is shown whole

    def finish(self, app, case, status=0):
        """Checks the exit status and the empty stderr, and records the case."""
        stdout = app.stdout()
        fault_record.record(case, app.status, stdout)
        # Stderr first: a sanitizer's report there also changes the status.
        stderr = app.stderr_without_apitrace() if app.trace else app.stderr()
        self.assertEqual(stderr, "", "stderr of %s" % case)
        self.assertEqual(app.status, status, stdout)
        return stdout.splitlines()

    def run_scene(self, app, scene, frames=3):
        """After a few frames of the info screen chooses a scene, lets it run, quits with Escape."""
        app.wait_window()
        app.show_frames(2)
        viewer.start_scene(app, SCENE_KEYS[scene])
        app.show_frames(frames)
        app.tap("Escape")
        app.wait_exit()


class DisplayFaults(Case):
    def expect_no_window(self, case, server_args=(), env=None):
        with xserver.XServer(park_pointer=True, extra_args=server_args) as x, \
                bitmaps.PictureDir(GOOD_24, GOOD_24) as cwd, \
                viewer.Viewer(x, cwd=cwd, env=env) as app:
            app.wait_exit()
            lines = self.finish(app, case, STATUS_NO_VIDEO_MODE)
        console.check_lines(self, console.chain_lines(10, False), lines)

    def test_dummy_video_driver_fails_all_ten_attempts(self):
        env = dict(os.environ, SDL_VIDEODRIVER="dummy")
        self.expect_no_window("SDL_VIDEODRIVER=dummy", env=env)

    def test_server_without_glx_fails_all_ten_attempts(self):
        # The program documents status 2 for "no video mode could be set".
        self.expect_no_window("Xvfb -extension GLX", server_args=["-extension", "GLX"])

    def test_16_bit_screen_opens_a_window_and_runs_scene_1(self):
        # Not traced: under apitrace on this screen LeakSanitizer's exit scan
        # meets a corrupt dynamic TLS entry and dies, in the sanitizer build.
        with xserver.XServer(park_pointer=True, screen="1024x768x16") as x, \
                bitmaps.PictureDir(GOOD_24, GOOD_32) as cwd, \
                viewer.Viewer(x, cwd=cwd) as app:
            app.wait_window()
            app.show_frames(2)
            viewer.start_scene(app, "1")
            app.show_frames(2)
            shot = app.screenshot()
            app.tap("Escape")
            app.wait_exit()
            lines = self.finish(app, "Xvfb 16-bit screen, scene 1")
        _, rest = console.check_startup(self, lines)
        self.assertEqual(rest, ["Loaded 24 bit bmp.", "Loaded 32 bit bmp."])
        # Both eye views show the hypercube: white edges and the faces' red
        # (the info screen leaves the right half black).
        for x0 in (0, 512):
            pixels = [shot.pixel(x, y) for x in range(x0 + 8, x0 + 504) for y in range(576)]
            self.assertGreater(max(sum(p) for p in pixels), 450, "no edge in the eye view at x %d" % x0)
            self.assertTrue(any(r > g + 16 and r > b + 16 for r, g, b in pixels), "no face at x %d" % x0)


class PictureFaults(Case):
    # (case, info1, info2, reader lines, textures given an image (upper, lower), scene then chosen)
    CASES = [
        ("both pictures missing", None, None,
         ["Couldn't open file img/info1.bmp!", "Couldn't open file img/info2.bmp!"], (False, False), 1),
        ("upper picture truncated in its pixels", bitmaps.truncated(64, 16, keep=54 + 1000), GOOD_32,
         ["Loaded 24 bit bmp.", "Loaded 32 bit bmp."], (True, True), 2),
        ("lower picture of 8 bits per pixel", GOOD_24, bitmaps.unsupported_bits(8, 64, 16),
         ["Loaded 24 bit bmp.", "Bitmap format 8 bits per pixel not supported!"], (True, False), 3),
        ("upper picture claims 2147483648 x 2 pixels", bitmaps.overflowing(0x80000000, 2), GOOD_24,
         [past_limit(0x80000000, 2), "Loaded 24 bit bmp."], (False, True), 1),
        # The headers alone (54 bytes), past the limit: refused unread and unallocated.
        ("upper picture claims 30000 x 30000 in 54 bytes", bitmaps.header_only(30000, 30000), GOOD_24,
         [past_limit(30000, 30000), "Loaded 24 bit bmp."], (False, True), 1),
        ("upper picture claims 4096 x 65536 in 54 bytes", bitmaps.header_only(4096, 65536), GOOD_32,
         [past_limit(4096, 65536), "Loaded 32 bit bmp."], (False, True), 1),
        # Exactly at the limit, a texture the GL takes: a 16384 x 1 strip of 255s
        # (48 KiB) keeps the start-up as quick as a normal one, where 16384 x 16384
        # would allocate and upload 805 MB and test the machine rather than the reader.
        ("upper picture claims %d x 1 in 54 bytes" % TEXTURE_LIMIT, bitmaps.header_only(TEXTURE_LIMIT, 1),
         GOOD_24, ["Loaded 24 bit bmp.", "Loaded 24 bit bmp."], (True, True), 1),
        # Paths that are no regular file; opening the FIFO must not wait for a writer.
        ("upper picture is a FIFO", os.mkfifo, GOOD_24,
         [not_regular("info1.bmp"), "Loaded 24 bit bmp."], (False, True), 1),
        ("lower picture is a directory", GOOD_24, os.mkdir,
         ["Loaded 24 bit bmp.", not_regular("info2.bmp")], (True, False), 1),
        ("upper picture is a symbolic link to /dev/zero", lambda path: os.symlink("/dev/zero", path), GOOD_32,
         [not_regular("info1.bmp"), "Loaded 32 bit bmp."], (False, True), 1),
    ]

    def run_with_pictures(self, case, info1, info2, scene, prefix=(), binary=None):
        """Runs the scene with these pictures under a tracer; returns (reader lines,
        the calls of the opening frames, the first frame drawn, scenes)."""
        with xserver.XServer(park_pointer=True) as x, bitmaps.PictureDir(info1, info2) as cwd:
            app = viewer.Viewer(x, binary=binary, cwd=cwd, trace=True, prefix=prefix)
            if prefix:
                # The other user reaches the pictures and writes the trace.
                for path in (cwd, os.path.join(cwd, "img")):
                    os.chmod(path, 0o755)
                os.chmod(app.tmpdir, 0o1777)
            with app:
                self.run_scene(app, scene)
                lines = self.finish(app, "%s, scene %d" % (case, scene))
                _, reader = console.check_startup(self, lines)
                ends = trace.frame_ends(app.trace_path)
                self.assertTrue(ends, "no frame was shown")
                opening, first = scene_frames.opening_calls(app.trace_path, ends)
                scenes = scene_frames.scenes_in_trace(app.trace_path)
        limits = [c.args[1] for c in opening if c.name == "glGetIntegerv" and c.args[0] == g.GL_MAX_TEXTURE_SIZE]
        self.assertEqual(limits, [[TEXTURE_LIMIT]], "the GL's texture size limit, asked once")
        return reader, opening, first, scenes

    def check_pictures(self, run, reader_lines, images, scene):
        reader, opening, first_frame, (first, last, frames) = run
        self.assertEqual(reader, reader_lines)
        uploads = scene_frames.texture_uploads(opening)
        self.assertEqual(len(uploads), 2, uploads)
        upper, lower = list(uploads)
        self.assertEqual((uploads[upper] == 1, uploads[lower] == 1), images, uploads)
        self.assertLessEqual(max(uploads.values()), 1, uploads)
        # Both strips are still drawn, each with its own texture bound.
        self.assertEqual(scene_frames.strips_by_texture(first_frame), [upper, lower])
        self.assertEqual((first, last), (0, scene), "%d frames" % frames)

    def test_broken_pictures_leave_their_strips_without_an_image(self):
        for case, info1, info2, reader_lines, images, scene in self.CASES:
            with self.subTest(case=case):
                self.check_pictures(self.run_with_pictures(case, info1, info2, scene), reader_lines, images, scene)

    def test_picture_without_read_permission(self):
        # Root reads any file, so as root the viewer runs as user nobody, from a copy
        # of its own where the build directory is out of that user's reach.
        prefix, binary = [], None
        if os.geteuid() == 0:
            # With a home of its own, as a real user has: Mesa keeps its shader cache there and
            # says so on stderr when it cannot (root's home is out of nobody's reach).
            home = tempfile.mkdtemp(prefix="orvane-nobody-home-")
            self.addCleanup(shutil.rmtree, home, True)
            os.chown(home, pwd.getpwnam("nobody").pw_uid, grp.getgrnam("nogroup").gr_gid)
            prefix = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                      "env", "HOME=" + home, "XDG_CACHE_HOME=" + os.path.join(home, ".cache")]
            reachable = subprocess.run(prefix + ["test", "-x", viewer.ORVANE], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL).returncode == 0
            if not reachable:
                copy_dir = tempfile.mkdtemp(prefix="orvane-nobody-")
                self.addCleanup(shutil.rmtree, copy_dir, True)
                os.chmod(copy_dir, 0o755)
                binary = shutil.copy(viewer.ORVANE, copy_dir)
                # Set before the user changes, since every program started as nobody loads the preloads.
                prefix = ["env"] + copied_environment(copy_dir) + prefix
        case = "upper picture without read permission" + (" (run as nobody)" if prefix else "")
        run = self.run_with_pictures(case, bitmaps.unreadable(GOOD_24), GOOD_32, 1, prefix, binary)
        self.check_pictures(run, ["Couldn't open file img/info1.bmp!", "Loaded 32 bit bmp."], (False, True), 1)

    def test_every_scene_is_reachable_without_usable_pictures(self):
        overflowing, unsupported = bitmaps.overflowing(0x55555556, 1), bitmaps.unsupported_bits(16, 64, 16)
        for scene in (1, 2, 3):
            with self.subTest(scene=scene):
                reader, opening, _, (first, last, frames) = self.run_with_pictures(
                    "no usable picture", overflowing, unsupported, scene)
                self.assertEqual(reader, [past_limit(1431655766, 1),
                                          "Bitmap format 16 bits per pixel not supported!"])
                self.assertEqual(sorted(scene_frames.texture_uploads(opening).values()), [0, 0])
                self.assertEqual((first, last), (0, scene), "%d frames" % frames)


class QuitPaths(Case):
    READER = ["Loaded 24 bit bmp.", "Loaded 32 bit bmp."]

    def test_window_close_on_the_info_screen(self):
        with xserver.XServer(park_pointer=True) as x, bitmaps.PictureDir(GOOD_24, GOOD_32) as cwd, \
                viewer.Viewer(x, cwd=cwd, trace=True) as app:
            app.wait_window()
            app.show_frames(2)
            app.close_window()
            app.wait_exit()
            lines = self.finish(app, "window closed on the info screen")
            _, rest = console.check_startup(self, lines)
            self.assertEqual(rest, self.READER)
            first, last, frames = scene_frames.scenes_in_trace(app.trace_path)
        self.assertEqual((first, last), (0, 0), "%d frames" % frames)

    def test_window_close_during_a_scene(self):
        with xserver.XServer(park_pointer=True) as x, bitmaps.PictureDir(GOOD_24, GOOD_32) as cwd, \
                viewer.Viewer(x, cwd=cwd, trace=True) as app:
            app.wait_window()
            app.show_frames(2)
            viewer.start_scene(app, "3")
            app.show_frames(2)
            app.close_window()
            app.wait_exit()
            lines = self.finish(app, "window closed during scene 3")
            _, rest = console.check_startup(self, lines)
            self.assertEqual(rest, self.READER)
            first, last, frames = scene_frames.scenes_in_trace(app.trace_path)
        self.assertEqual((first, last), (0, 3), "%d frames" % frames)

    def test_escape_and_a_digit_in_one_poll_quit_without_a_scene(self):
        # The digit alone, sent the same way, shows that both keys arrive in one poll and are seen.
        for keys, case, scene in ((["Escape", "1"], "Escape and 1 in one poll", 0),
                                  (["1"], "1 alone while stopped (control)", 1)):
            with self.subTest(keys=keys), xserver.XServer(park_pointer=True) as x, \
                    bitmaps.PictureDir(GOOD_24, GOOD_32) as cwd, \
                    viewer.Viewer(x, cwd=cwd, trace=True) as app:
                app.wait_window()
                app.show_frames(2)
                viewer.stopped_key_down(app, keys)
                try:
                    if scene:
                        procs.wait_until(lambda: viewer.showing_scene(app.screenshot()), viewer.HOLD_TIMEOUT,
                                           0.05, "scene %d" % scene)
                        app.tap("Escape")
                    app.wait_exit()
                finally:
                    app.key_up(*keys)
                lines = self.finish(app, case)
                _, rest = console.check_startup(self, lines)
                self.assertEqual(rest, self.READER)
                first, last, frames = scene_frames.scenes_in_trace(app.trace_path)
                self.assertEqual((first, last), (0, scene), "%d frames" % frames)


if __name__ == "__main__":
    suite.main()
