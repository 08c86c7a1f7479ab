# SPDX-License-Identifier: MIT
"""Each scene in the browser against the desktop viewer's screenshot of the same frame."""

import math
import os
import sys

from testkit import pictures, sdl_libraries, suite, viewer, xserver
from testkit.page_suite import Options, PageCase

# The pixels of one engine against the desktop's, for what the page's shader draws: the engines' own
# drawing is checked in each by test_screens, test_console and test_page_life.
ENGINES = ("chromium",)


def compare(web, desktop):
    """(mean absolute difference per channel, share of pixels with a channel more than 48 apart, PSNR in dB)."""
    total = 0
    far = 0
    squares = 0
    for y in range(web.height):
        row_a = web.data[3 * web.width * y:3 * web.width * (y + 1)]
        row_b = desktop.data[3 * web.width * y:3 * web.width * (y + 1)]
        for i in range(0, len(row_a), 3):
            d = [abs(row_a[i + c] - row_b[i + c]) for c in range(3)]
            total += sum(d)
            squares += sum(x * x for x in d)
            far += max(d) > 48
    n = web.width * web.height
    mse = squares / (3 * n)
    return total / (3 * n), far / n, (10 * math.log10(255 * 255 / mse) if mse else float("inf"))


class DesktopComparisonTest(PageCase):
    """Each scene at rest in the browser against the desktop viewer's screenshot of the same frame.

    The arrays tests check what the page hands to WebGL, state included, bit
    for bit; this one checks what only pixels show: that the page's own shader
    fogs, blends and rasterises as the desktop's GL does.
    """

    # Per scene: (share of pixels with a channel more than 48 apart, mean difference per channel, PSNR in dB).
    # Only rasterisation differs: SwiftShader and llvmpipe choose a few different pixels along a line or a
    # triangle edge, or for a point that falls on a pixel border, and resolve multisampled edges with
    # different sample patterns. Measured in five runs, identical in each: the hypercube 0.070 %, 0.233,
    # 41.64 dB; the dense cloud 0.240 %, 0.284, 37.79 dB; the sparse cloud 0.0014 %, 0.003, 56.94 dB.
    # With the shader's fog end 1.0 too far: 0.071 %, 0.589, 39.29 dB; 0.323 %, 0.387, 36.87 dB;
    # 0.0019 %, 0.004, 56.27 dB. With its fog off: 1.157 %, 3.377, 26.95 dB; 1.240 %, 0.980, 29.34 dB;
    # 0.0109 %, 0.009, 49.86 dB. The hypercube's faces show a wrong fog range, the sparse cloud's dim
    # points missing fog: the bounds sit between.
    BOUNDS = {"1": (0.0015, 0.40, 40.0), "2": (0.0040, 0.45, 35.5), "3": (0.00005, 0.006, 53.5)}
    # The report line both sides must give.
    REPORT = "Got 4 x multisampling"

    def desktop(self):
        """The desktop's screen, and what its viewer's environment adds."""
        return "1024x768x24", {}

    def desktop_frame(self, app):
        return app.screenshot()

    def test_scenes_as_on_the_desktop(self):
        def check(key):
            self.assertIn(self.REPORT, self.page.console)
            self.run_frames(20, "in the scene")
            web = self.page.screenshot()
            screen, env = self.desktop()
            with xserver.XServer(screen=screen) as x, viewer.Viewer(x, binary=Options.viewer,
                                                                    env=dict(os.environ, **env)) as app:
                app.wait_window()
                viewer.start_scene(app, key)
                app.show_frames(20)
                desktop = self.desktop_frame(app)
                app.tap("Escape")
                self.assertEqual(app.wait_exit(), 0)
                self.assertIn(self.REPORT, app.stdout().split("\n"))
            mean, far, psnr = compare(web, desktop)
            print("scene %s%s, browser against desktop: mean difference %.3f, %.4f %% of pixels more than 48"
                  " apart, PSNR %.2f dB" % (key, self.QUERY, mean, 100 * far, psnr), file=sys.stderr)
            most_far, most_mean, least_psnr = self.BOUNDS[key]
            self.assertLess(far, most_far)
            self.assertLess(mean, most_mean)
            self.assertGreater(psnr, least_psnr)
            for column in (511, 512):
                self.assertEqual({web.pixel(column, y) for y in range(576)}, {(255, 255, 255)},
                                 "divider column %d" % column)
        self.in_each_scene("123", check)


class SingleSampleComparisonTest(DesktopComparisonTest):
    """The same without multisampling on either side: the page's one-pixel segments for points.

    With classic SDL, on a 16-bit screen, where the desktop's GL (llvmpipe) has no multisampled
    visual and draws into a 32-bit window of its own, read from that window at full depth; the
    page's context is made without antialiasing.
    """

    QUERY = "?antialias=off"
    REPORT = "Didn't get multisampling"
    # Measured in three runs, identical in each: the hypercube 0.037 %, 0.182, 39.19 dB; the dense cloud
    # and the sparse cloud the desktop's pixels exactly. The hypercube's are SwiftShader's: it steps a
    # few nearly level edges one pixel apart from llvmpipe; in Firefox, on llvmpipe, the same page is
    # 0 %, 0.047, 61.10 dB. Without the shader's snap to 1/256 pixel, 14 points of the dense cloud
    # land one pixel off: 0.0039 %, 0.003, 52.15 dB. With its fog end 1.0 too far, the hypercube is
    # 0.042 %, 0.539, 37.47 dB and the dense cloud 0 %, 0.129, 43.37 dB. The bounds sit between.
    BOUNDS = {"1": (0.0015, 0.40, 38.5), "2": (0.00002, 0.001, 60.0), "3": (0.00002, 0.001, 60.0)}

    def desktop(self):
        return sdl_libraries.single_sampled_display(os.environ)

    def desktop_frame(self, app):
        ppm = app._tool("import", "-window", str(app.window), "-depth", "8", "ppm:-")
        return pictures.parse_ppm(ppm)


if __name__ == "__main__":
    suite.main()
