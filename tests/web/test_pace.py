# SPDX-License-Identifier: MIT
"""The page's pace: the time each frame begins (its clear, the info screen's or eye 0's of a scene),
on the info screen and in scene 1, against the 10 ms schedule (testkit.pace); and the turn the
page gets in the middle of its start-up."""

from testkit import pace, suite
from testkit.page_suite import PageCase

# Keeps performance.now() of each clear of the page's WebGL context (GLctx, whose own clear the page's
# drawing wraps), the last thousand.
RECORD_CLEARS = """(() => {
  window.orvaneClears = [];
  window.orvaneClearCount = 0;
  const clear = GLctx.clear;
  GLctx.clear = function () {
    orvaneClears.push(performance.now());
    orvaneClearCount += 1;
    if (orvaneClears.length > 1000) orvaneClears.shift();
    return clear.apply(this, arguments);
  };
  return true;
})()"""


class PaceTest(PageCase):

    def next_frames(self):
        """The times the next pace.PERIODS + 1 frames began, in milliseconds."""
        start = self.page.evaluate("orvaneClearCount")
        count = pace.PERIODS + 1
        self.browser.wait(lambda: self.page.evaluate("orvaneClearCount") >= start + count,
                          "%d frames of the page" % count)
        return self.page.evaluate("(() => { const n = %d, all = orvaneClearCount, kept = orvaneClears.length;"
                                  " const from = kept - (all - n); return orvaneClears.slice(from, from + %d); })()"
                                  % (start, count))

    def test_info_screen_and_scene_keep_the_schedule(self):
        self.page.evaluate(RECORD_CLEARS)
        with self.subTest(where="info screen"):
            print("info screen: median period %.1f ms" % pace.check(self, "page's info screen", self.next_frames))
        self.start_scene("1")
        with self.subTest(where="scene 1"):
            print("scene 1: median period %.1f ms" % pace.check(self, "page's scene 1", self.next_frames))


class StartUpTest(PageCase):

    def test_the_page_gets_a_turn_once_its_context_is_made(self):
        # Making the context is start-up's longest step: the browser paints and takes input before the
        # pictures are read, not only once the first frame is drawn (src/web/sdl/webgl_context.js).
        self.assertEqual(self.page.evaluate("orvaneTest.startup"), ["context", "turn", "picture"])


if __name__ == "__main__":
    suite.main()
