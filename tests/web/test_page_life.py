# SPDX-License-Identifier: MIT
"""A lost WebGL context and a hidden page: the program waits, then goes on where it was.

Run as: tests/web/test_page_life.py [--engine chromium|firefox|webkit] [TEST_PAGE_DIR] (PYTHONPATH=tests).
The context is taken and given back with WEBGL_lose_context, on the info screen
and in each scene. The page is hidden by each engine's own means: a second tab
in front of it in Chromium (DevTools) and Firefox (BiDi), the window minimised
in WebKitGTK (classic WebDriver has no tabs that hide each other there).
"""

import os
import time

from testkit import browsers, expected_gl as g, gl_arrays as a, math4d as m, page_suite, pictures, procs, suite
from testkit.page_suite import Options, PageCase

# Frames a hidden page may still begin: the one under way when it was hidden.
IN_FLIGHT = 1


def cpu_seconds(browser):
    """User and system CPU time of all the browser's processes (each engine's programs run in groups of their own)."""
    ticks = sum(int(fields[11]) + int(fields[12]) for proc in browser.procs for _, fields in procs.group_stats(proc.pid))
    return ticks / os.sysconf("SC_CLK_TCK")


class ContextLossTest(PageCase):

    def lose_and_restore(self):
        """Takes the context away and gives it back; the page's words while it was gone."""
        self.page.evaluate("(window.orvaneLoss = %s, orvaneLoss.loseContext())" % browsers.LOSE)
        said = self.page.wait_for(browsers.FAILURE, what="the page saying the context is lost")
        frames = browsers.frames(self.page)
        # While it is gone the program draws nothing.
        browsers.idle(self.page, 10)
        self.assertLessEqual(browsers.frames(self.page) - frames, IN_FLIGHT, "frames drawn without a context")
        self.page.evaluate("orvaneLoss.restoreContext()")
        self.page.wait_for("document.getElementById('failure').hidden", what="the page's words gone")
        return said

    def at_rest(self):
        """The frame once the program is at rest: the clouds' angle histories have caught up with their angles."""
        def settled():
            first, second = self.captured(2)
            return not a.differences(second, first) and first
        return self.browser.wait(settled, "two frames alike at rest", interval=0)

    def test_each_scene_goes_on_bit_for_bit_after_a_lost_context(self):
        def check(key):
            # Turned away from rest first, so that angles, histories and camera all have somewhere to be.
            self.page.key_down("q", "Right", "Up")
            self.run_frames(20, "turning")
            self.page.key_up("q", "Right", "Up")
            self.assert_held(set(), "keys let go")
            before = self.at_rest()
            shown = self.page.screenshot()
            said = self.lose_and_restore()
            self.assertIn("WebGL context", said)
            after = self.captured()[0]
            self.assertEqual(a.differences(after, before), [], "the frame after the restore differs")
            # The canvas shows that frame again, though the frames at rest repeat it and are not sent.
            again = self.page.screenshot()
            differing = sum(p != q for p, q in zip(again.data, shown.data))
            self.assertEqual(differing, 0, "%d bytes of the picture differ after the restore" % differing)
            page_suite.wait_for_scene(self.page)
            self.page.pump()
            self.assertEqual(self.page.errors, [])
        self.in_each_scene("123", check)

    def test_the_info_screen_comes_back(self):
        before = self.captured()[0]
        self.lose_and_restore()
        self.assertEqual(a.differences(self.captured()[0], before), [])
        shot = self.page.screenshot()
        self.assertEqual((shot.width, shot.height), (1024, 576))
        want = pictures.expected_screen(shot.width, shot.height)
        for n, picture in enumerate(pictures.PICTURES):
            # The info screen test's bound: linear filtering may round a level apart.
            self.assertLess(pictures.mean_difference(shot, want, 144 * n, 144 * (n + 1)), 2.0,
                            "%s did not come back" % picture)
        self.page.pump()
        self.assertEqual(self.page.errors, [])


class HiddenPageTest(PageCase):

    def steps(self, frames):
        """The turn step of angle 1 that each captured frame of the hypercube shows."""
        finder = g.AngleFinder(m.HYPERCUBE_VERTICES[0])
        found = [finder.index.get(tuple(a.float_of(w) for w in frame[0][1][0][:3])) for frame in frames]
        self.assertNotIn(None, found, "a frame shows no angle of the turn sequence")
        return found

    def test_a_hidden_page_draws_nothing_and_goes_on_from_where_it_was(self):
        self.start_scene("1")
        # Turned away from rest, then let go: the browser SDL lets go of every key as the page hides.
        self.page.key_down("q")
        self.run_frames(20, "turning")
        self.page.key_up("q")
        self.assert_held(set(), "q let go")
        before = self.captured()[0]
        # Visible while the program begins 200 frames, then hidden as long: frames and CPU of each.
        start, cpu, begun = browsers.frames(self.page), cpu_seconds(self.browser), time.monotonic()
        self.run_frames(200, "at rest in sight")
        lasted = time.monotonic() - begun
        shown_frames, shown_cpu = browsers.frames(self.page) - start, cpu_seconds(self.browser) - cpu
        hider = browsers.Hider(self.page)
        hider.hide()
        start, cpu, begun = browsers.frames(self.page), cpu_seconds(self.browser), time.monotonic()
        self.browser.wait(lambda: time.monotonic() - begun >= lasted, "the page hidden as long", interval=0.1)
        hidden_frames, hidden_cpu = browsers.frames(self.page) - start, cpu_seconds(self.browser) - cpu
        hider.show()
        # Back in front: the frame it was at, and the frames it begins in the next as long (no burst to catch up).
        start, begun = browsers.frames(self.page), time.monotonic()
        after = self.captured()[0]
        self.browser.wait(lambda: time.monotonic() - begun >= lasted, "as long again in sight", interval=0.1)
        back_frames = browsers.frames(self.page) - start
        print("\n%s, %.1f s each: in sight %d frames, %.2f s CPU; hidden %d frames, %.2f s CPU; back %d frames"
              % (Options.engine, lasted, shown_frames, shown_cpu, hidden_frames, hidden_cpu, back_frames), flush=True)
        self.assertLessEqual(hidden_frames, IN_FLIGHT)
        self.assertEqual(a.differences(after, before), [], "the frame after the hidden time differs")
        # Motion counts frames, and it goes on one step a frame as before.
        self.page.key_down("q")
        self.assert_held({"q"}, "q held again")
        steps = self.steps(self.captured(3))
        self.page.key_up("q")
        self.assertEqual([b - s for s, b in zip(steps, steps[1:])], [1, 1])


if __name__ == "__main__":
    suite.main()
