# SPDX-License-Identifier: MIT
"""The page at the width of a phone, a small window and a desktop window."""

import os

from testkit import browsers, suite
from testkit.page_suite import Options, PageCase

# Where the page's screenshots at a phone's and a desktop's width go, when set.
SHOTS = os.environ.get("ORVANE_WEB_SHOTS")


class FitTest(PageCase):
    """The page at the width of a phone, a small window and a desktop window."""

    # (viewport width, height, as a phone)
    SIZES = [(390, 844, True), (640, 800, False), (1100, 800, False)]
    # MiniBrowser's window is no narrower than its toolbar (447 px): there the phone's width is left out.
    NARROWEST = {"webkit": 447}

    def test_canvas_fits_the_width_at_16_9(self):
        for width, height, phone in self.SIZES:
            if width < self.NARROWEST.get(Options.engine, 0):
                continue
            with self.subTest(width=width):
                self.page.set_viewport(width, height, mobile=phone)
                # The window takes the size within a few frames, or keeps the one it can (MiniBrowser's toolbar).
                start = browsers.frames(self.page)
                self.browser.wait(lambda: self.page.evaluate("window.innerWidth") == width
                                  or browsers.frames(self.page) >= start + 30, "the window %d wide" % width)
                inner, client, scroll, (x, y, w, h), size, tall = self.page.evaluate(
                    "[window.innerWidth, document.documentElement.clientWidth, document.documentElement.scrollWidth,"
                    " (r => [r.left, r.top, r.width, r.height])(document.getElementById('canvas')"
                    ".getBoundingClientRect()), [canvas.width, canvas.height], window.innerHeight]")
                self.assertEqual(inner, width)
                self.assertLessEqual(scroll, client, "sideways scrolling")
                self.assertEqual(size, [1024, 576])
                # The width inside the page's margins (and beside a scroll bar, where the engine shows one).
                self.assertAlmostEqual(w, min(client - 2 * x, 1024), delta=1)
                self.assertAlmostEqual(h, w * 9 / 16, delta=1)
                # The heading above it leaves the whole canvas in sight.
                self.assertLessEqual(y + h, tall, "the canvas below the fold")
                if SHOTS and width != 640:
                    with open(os.path.join(SHOTS, "web-%s-%d.png" % (Options.engine, width)), "wb") as f:
                        f.write(self.page.page_png())
        self.page.set_viewport(1100, 800)


if __name__ == "__main__":
    suite.main()
