# SPDX-License-Identifier: MIT
"""The page's views of the program's crossed frame, the choice kept, Save picture and Record.

Run as: tests/web/test_views.py [--engine chromium|firefox|webkit] [TEST_PAGE_DIR] (PYTHONPATH=tests).
"""

import base64
import json
import os
import subprocess

from testkit import browsers, gl_arrays as a, pictures, suite
from testkit.page_suite import AppCase, Options, PageCase, engines

# The program's layout: the left eye's view in the right half, the right eye's in the left half,
# a 2-pixel divider over columns 511 and 512; one eye's picture alone is centred at x 256.
HALF, CENTRE = 512, 256
VIEWS = ["crossed", "parallel", "red-cyan", "one-eye"]
# What a viewport moved by whole pixels may change, as measured per engine (the figures each run prints).
# Colours: SwiftShader (Chromium) and llvmpipe in WebKitGTK keep them; in Firefox the hypercube's faces
# come out up to 3 levels apart in about half their pixels, the same interpolation rounded at another
# place. Coverage: a point or an edge may cover another of a pixel's 4 samples, a quarter of full scale
# at most (seen in scene 2 after turning: up to 52 levels in at most 3 of about 14,700 lit pixels, in
# each engine; scenes 1 and 3 and the resting frames mostly bit for bit).
ROUNDING = {"chromium": 0, "firefox": 3, "webkit": 0}
ONE_SAMPLE = 64
# Of the lit pixels, the share that may differ by more than the rounding (one sample covered otherwise),
# one pixel at least.
EDGE_SHARE = 0.002


def choose(page, view):
    page.evaluate("document.querySelector('button[data-view=%s]').click()" % json.dumps(view))


def differences(got, want, got_x, want_x, count, channels=(0, 1, 2)):
    """Over count columns from got_x in got and from want_x in want, every row, in the channels: the largest
    difference, the pixels that differ, those that differ by more than the engine's rounding, and the pixels
    lit in want. A row alike in both is passed over whole."""
    worst = differ = beyond = lit = 0
    rounding = ROUNDING[Options.engine]
    for y in range(got.height):
        g, w = got.row_part(got_x, y, count), want.row_part(want_x, y, count)
        # A pixel is lit where any of its channels is: the channels' bytes or-ed as one number.
        lit_bits = 0
        for c in channels:
            lit_bits |= int.from_bytes(w[c::3], "little")
        lit += count - lit_bits.to_bytes(count, "little").count(0)
        if g == w:
            continue
        per_pixel = [max(d) for d in zip(*([abs(a - b) for a, b in zip(g[c::3], w[c::3])] for c in channels))]
        worst = max(worst, max(per_pixel))
        differ += count - per_pixel.count(0)
        beyond += sum(d > rounding for d in per_pixel)
    return worst, differ, beyond, lit


def joined(*parts):
    return (max(p[0] for p in parts),) + tuple(sum(p[i] for p in parts) for i in (1, 2, 3))


def black(got, *spans):
    """No light in any row of the spans of columns (first, count)."""
    return all(got.row_part(x, y, n).count(0) == 3 * n for x, n in spans for y in range(got.height))


class ViewsTest(PageCase):

    def shown(self, view):
        """The canvas once the page shows the view: the frame drawn in it, then shown."""
        choose(self.page, view)
        self.run_frames(4, "in the view %s" % view)
        return self.page.screenshot()

    def at_rest(self):
        """Two screenshots alike a few frames apart: the program's frame no longer changes."""
        def settled():
            first = self.page.screenshot()
            self.run_frames(3, "at rest")
            return first.data == self.page.screenshot().data and first
        return self.browser.wait(settled, "the picture at rest", interval=0)

    def compare(self, what, measured):
        crossed = self.at_rest()
        # Columns each eye shows in the crossed frame: the divider hides eye 1's last and eye 0's first, so
        # eye 0 shows at crossed x 513 to 1023 and eye 1 at x 0 to 510.
        parallel = self.shown("parallel")
        # The divider stays in the middle; each eye's columns 1 to 510 are both shown and hidden alike.
        measured["parallel"] = joined(differences(parallel, crossed, 1, HALF + 1, HALF - 2),
                                      differences(parallel, crossed, HALF + 1, 1, HALF - 2))
        self.assertEqual(parallel.pixel(511, 100), (255, 255, 255))
        self.assertEqual(parallel.pixel(512, 300), (255, 255, 255))
        red_cyan = self.shown("red-cyan")
        measured["red-cyan"] = joined(
            differences(red_cyan, crossed, CENTRE + 1, HALF + 1, HALF - 1, (0,)),
            differences(red_cyan, crossed, CENTRE, 0, HALF - 1, (1, 2)))
        self.assertTrue(black(red_cyan, (0, CENTRE), (CENTRE + HALF, CENTRE)), what)
        one_eye = self.shown("one-eye")
        measured["one-eye"] = differences(one_eye, crossed, CENTRE + 1, HALF + 1, HALF - 1)
        self.assertTrue(black(one_eye, (0, CENTRE), (CENTRE + HALF, CENTRE)), what)
        # Back to crossed: the frame as the program draws it.
        self.assertEqual(self.shown("crossed").data, crossed.data, what)
        # Each view has a picture: the comparisons compare something.
        self.assertGreater(sum(one_eye.data), 0)

    def test_each_view_against_the_crossed_frame(self):
        def check(key):
            for when in ("at rest", "after turning"):
                if when == "after turning":
                    self.page.key_down("q", "Right", "Up")
                    self.run_frames(25, "turning")
                    self.page.key_up("q", "Right", "Up")
                    self.assert_held(set(), "keys let go")
                measured = {}
                self.compare("scene %s %s" % (key, when), measured)
                print("\n%s scene %s %s: against the crossed frame (largest difference, pixels that differ, by more"
                      " than the rounding, pixels lit) %s" % (Options.engine, key, when,
                                                              json.dumps(measured, sort_keys=True)), flush=True)
                for view, (worst, _, beyond, lit) in measured.items():
                    self.assertLessEqual(worst, ONE_SAMPLE, view)
                    self.assertLessEqual(beyond, max(1, EDGE_SHARE * lit), view)
        self.in_each_scene("123", check)

    def test_the_info_screen_is_the_same_in_every_view(self):
        crossed = self.at_rest()
        for view in VIEWS[1:]:
            self.assertEqual(self.shown(view).data, crossed.data, view)

    def test_a_lost_context_comes_back_in_the_chosen_view(self):
        self.start_scene("1")
        # At rest, so that after the restore only the last frame sent, replayed, draws the canvas.
        self.at_rest()
        # The program's list is the same in every view: only its replay differs.
        crossed = self.captured()[0]
        shown = self.shown("red-cyan")
        self.assertEqual(a.differences(self.captured()[0], crossed), [], "the list changed with the view")
        self.page.evaluate("(window.orvaneLoss = %s, orvaneLoss.loseContext())" % browsers.LOSE)
        self.page.wait_for(browsers.FAILURE, what="the page saying the context is lost")
        self.page.evaluate("orvaneLoss.restoreContext()")
        self.page.wait_for("document.getElementById('failure').hidden", what="the page's words gone")
        self.run_frames(3, "after the restore")
        self.assertTrue(self.page.screenshot().data == shown.data, "the restored context shows another view")

    # Which frames are sent is the layer's logic, alike in every engine.
    @engines("chromium")
    def test_a_changed_view_sends_one_frame_and_its_repeats_none(self):
        self.run_frames(3, "past the first frame")
        for view in VIEWS[1:] + VIEWS[:1]:
            sent = self.page.evaluate("_orvane_frames_sent()")
            choose(self.page, view)
            frames = a.parse_frames(browsers.capture(self.page, 20))
            self.assertEqual(self.page.evaluate("_orvane_frames_sent()"), sent + 1, view)
            self.assertEqual([f.sent for f in frames[-10:]], [False] * 10, "a repeat in %s was sent" % view)


class KeptChoiceTest(PageCase):

    def view(self):
        return self.page.evaluate("[OrvanePage.view, Array.from(document.querySelectorAll('button[data-view]'),"
                                  " b => b.getAttribute('aria-pressed')).join(' ')]")

    def reload(self, query=""):
        self.page.evaluate("window.orvaneVisited = true")
        self.page.navigate(self.server.url("orvane.html" + query))
        self.page.wait_for("!window.orvaneVisited && document.readyState === 'complete' &&"
                           " typeof (window.OrvanePage || {}).view === 'string'", what="the page again")

    def test_the_choice_survives_a_reload_and_names_itself_in_the_address(self):
        self.page.wait_for("typeof (window.OrvanePage || {}).view === 'string'", what="the views")
        self.assertEqual(self.view(), ["crossed", "true false false false"])
        choose(self.page, "red-cyan")
        self.assertEqual(self.view(), ["red-cyan", "false false true false"])
        self.assertEqual(self.page.evaluate("location.search"), "?view=red-cyan")
        # From local storage, with the address naming none.
        self.reload()
        self.assertEqual(self.view(), ["red-cyan", "false false true false"])
        # The address wins.
        self.reload("?view=parallel")
        self.assertEqual(self.view(), ["parallel", "false true false false"])
        choose(self.page, "crossed")
        self.assertEqual(self.page.evaluate("location.search"), "")

    @engines("chromium")
    def test_an_unknown_view_falls_back_to_crossed_with_a_line(self):
        self.reload("?view=sideways")
        self.assertEqual(self.view(), ["crossed", "true false false false"])
        line = self.page.wait_for(browsers.shown("view-notice"), what="the page's line")
        self.assertIn('There is no view "sideways"; showing the crossed pair.', line)
        self.page.pump()
        self.assertEqual(self.page.errors, [])
        # Choosing a view takes the line away.
        choose(self.page, "one-eye")
        self.assertTrue(self.page.evaluate("document.getElementById('view-notice').hidden"))

    @engines("chromium")
    def test_controls_are_named_by_their_visible_text(self):
        found = self.page.evaluate(
            "Array.from(document.querySelectorAll('#controls button'), b => [b.textContent.trim(),"
            " b.getAttribute('aria-label') || b.textContent.trim()])")
        # Without a headset the Headset button is left out (hidden); it is named by its text too.
        self.assertEqual(found[-1], ["Headset", "Headset"])
        self.assertTrue(self.page.evaluate("document.getElementById('headset').hidden"))
        found = found[:-1]
        for text, name in found:
            # A symbol (an arrow, a plus) is named in words; text of letters or digits is in the name as seen.
            if any(c.isalnum() for c in text):
                self.assertIn(text.lower(), name.lower())
        self.assertEqual([t for t, _ in found][-6:], ["Save picture", "Record", "Crossed", "Parallel", "Red-cyan",
                                                       "One eye"])


class OfflineViewTest(AppCase):

    def test_the_choice_survives_an_offline_reload(self):
        self.page.wait_for("typeof (window.OrvanePage || {}).view === 'string'", what="the views")
        choose(self.page, "parallel")
        self.kept()
        self.server.stop()
        self.visit()
        self.assertEqual(self.page.evaluate("OrvanePage.view"), "parallel")
        self.start_scene("1")


def ffprobe(path, *entries, check=True):
    """What ffprobe says of the clip's video; without check, a file it cannot read gives {}."""
    run = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", ",".join(entries),
                          "-of", "json", path], stdout=subprocess.PIPE, check=check)
    return json.loads(run.stdout) if run.returncode == 0 else {}


def frame_digests(path):
    """The MD5 of each decoded frame of the clip."""
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "framemd5", "-"], stdout=subprocess.PIPE,
                         check=True).stdout.decode()
    return [line.split(",")[-1].strip() for line in out.splitlines() if line and not line.startswith("#")]


# Keeps every file the page hands out for saving, for engines whose driver has no downloads.
KEEP_BLOBS = """(() => { if (window.orvaneBlobs) return; window.orvaneBlobs = [];
  const make = URL.createObjectURL; URL.createObjectURL = b => { orvaneBlobs.push(b); return make.call(URL, b); };
})()"""
BLOB = """new Promise(r => { const f = new FileReader(); f.onload = () => r(f.result.split(',')[1]);
  f.readAsDataURL(orvaneBlobs[orvaneBlobs.length - 1]); })"""
CAN_RECORD = ("typeof MediaRecorder !== 'undefined' && !!canvas.captureStream &&"
              " ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm'].some(t => MediaRecorder.isTypeSupported(t))")
# The button says it has recorded at least so many seconds: a busy page may skip a second's words.
RECORDING = "(m => !!m && +m[1] >= %d)(document.getElementById('record').textContent.match(/^Recording (\\d+) s$/))"
# Clips recorded, each on a fresh page, before a clip starved of frames fails. Headless Chromium's
# capture hands the recorder the canvas's frames in order, each stamped with the time it was drawn,
# but under load far more slowly than they are drawn, whatever the page asks for: a clip then holds
# the first few tenths of a second, or under a heavy load one frame or none. Its backlog stays with
# the page: a second clip recorded there holds nothing.
CLIP_ATTEMPTS = 3
# Every securitypolicyviolation from here on: saving and recording must raise none under the page's policy.
LISTEN = """(() => { if (window.orvaneViolations) return; window.orvaneViolations = [];
  addEventListener('securitypolicyviolation', e => orvaneViolations.push(e.effectiveDirective + ' ' + e.blockedURI),
                   true); })()"""


class KeepTest(PageCase):

    def setUp(self):
        super().setUp()
        self.downloads = browsers.allow_downloads(self.page)
        self.page.evaluate(KEEP_BLOBS)
        self.page.evaluate(LISTEN)

    def tearDown(self):
        # A violation is reported in a task after it: a few of the page's turns let it arrive.
        if self.page and self.page.evaluate("!!window.orvaneViolations"):
            browsers.idle(self.page, 5)
            self.assertEqual(self.page.evaluate("orvaneViolations"), [], "policy violations")
        super().tearDown()

    def saved(self, suffix, what, download=True):
        """The file the page saved: by the driver's download, or where it has none (or download is false),
        the file the page handed out."""
        if self.downloads and download:
            return browsers.downloaded(self.page, suffix, what)
        self.page.wait_for("orvaneBlobs.length > 0", what=what)
        path = os.path.join(self.browser.downloads, "saved" + suffix)
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.page.evaluate(BLOB)))
        return path

    def test_the_saved_picture_is_the_canvas(self):
        self.start_scene("1")
        choose(self.page, "red-cyan")
        self.run_frames(4, "in red-cyan")
        shot = self.page.screenshot()
        self.page.evaluate("document.getElementById('save-picture').click()")
        path = self.saved(".png", "the saved picture")
        note = self.page.wait_for(browsers.shown("keep-note"), what="the note")
        self.assertRegex(note, r"^Saved orvane-hypercube-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.png\.$")
        if self.downloads:
            self.assertEqual(os.path.basename(path), note[len("Saved "):-1])
        with open(path, "rb") as f:
            saved = pictures.parse_png(f.read())
        self.assertEqual((saved.width, saved.height), (1024, 576))
        self.assertEqual(saved.data, shot.data)

    def record(self, during, download=True):
        """Records while during() runs; the clip's path and the seconds it recorded by the page's clock."""
        if not self.page.evaluate(CAN_RECORD):
            self.skipTest("%s cannot record the canvas as WebM (MediaRecorder takes no WebM type)" % Options.engine)
        start = self.page.evaluate("performance.now()")
        self.page.evaluate("document.getElementById('record').click()")
        self.page.wait_for(RECORDING % 0, what="the button saying it records")
        during()
        return self.saved(".webm", "the clip", download), start

    # WebKitGTK's MediaRecorder takes no WebM type: there the page says it cannot record (below).
    @engines("chromium", "firefox")
    def test_the_clip_holds_the_turning_picture(self):
        self.start_scene("1")

        def turn():
            self.page.key_down("q")
            self.page.wait_for(RECORDING % 2, what="two seconds recorded")
            self.page.key_up("q")
            self.page.evaluate("document.getElementById('record').click()")
        # A clip of one frame (seen under load: 1 frame for 2.14 s recorded) is recorded again on a fresh page,
        # a few times at most (CLIP_ATTEMPTS). A clip of several frames that do not change fails at once.
        for attempt in range(1, CLIP_ATTEMPTS + 1):
            if attempt > 1:
                self.tearDown()
                self.setUp()
                self.start_scene("1")
            path, start = self.record(turn)
            seconds = (self.page.evaluate("performance.now()") - start) / 1000
            self.assertEqual(self.page.evaluate("document.getElementById('record').textContent"), "Record")
            stream = ffprobe(path, "stream=codec_name,width,height")["streams"][0]
            self.assertIn(stream["codec_name"], ("vp8", "vp9"))
            self.assertEqual((stream["width"], stream["height"]), (1024, 576))
            times = [float(p["pts_time"]) for p in ffprobe(path, "packet=pts_time")["packets"]]
            print("\n%s: clip %d of %d frames over %.2f s, recorded for %.2f s"
                  % (Options.engine, attempt, len(times), max(times) - min(times), seconds))
            self.assertLessEqual(max(times) - min(times), seconds)
            digests = frame_digests(path)
            if len(digests) > 1:
                break
            os.remove(path)
        self.assertGreater(len(set(digests)), 1, "frames that change while q is held")

    @engines("chromium", "firefox")
    def test_a_clip_cut_short_is_kept(self):
        causes = [("the WebGL context was lost", lambda: self.page.evaluate(
                      "canvas.getContext('webgl').getExtension('WEBGL_lose_context').loseContext()")),
                  ("the page was hidden", lambda: browsers.Hider(self.page).hide()),
                  ("Orvane has ended", lambda: self.page.key_down("Escape"))]
        for n, (why, cut) in enumerate(causes):
            with self.subTest(why=why):
                # A clip that holds no frame at all (the file then has no video stream) is recorded again on a
                # fresh page, a few times at most (CLIP_ATTEMPTS).
                for attempt in range(1, CLIP_ATTEMPTS + 1):
                    if n or attempt > 1:
                        self.tearDown()
                        self.setUp()
                    # The hypercube, whose frames the capture keeps up with better than a cloud's.
                    self.start_scene("1")

                    def cut_short():
                        self.page.wait_for(RECORDING % 2, what="two seconds recorded")
                        cut()
                    # The file as the page hands it out: in Chromium, loaded, a download from a page hidden or
                    # ended did not always land (the turning clip checks the download itself).
                    path, _ = self.record(cut_short, download=False)
                    self.assertIn(why, self.page.wait_for(browsers.shown("keep-note"), what="the note"))
                    self.page.pump()
                    self.assertEqual(self.page.errors, [])
                    streams = ffprobe(path, "stream=codec_name,width,height", check=False).get("streams")
                    if streams:
                        break
                    print("\n%s: clip %d cut short (%s) holds no frame" % (Options.engine, attempt, why), flush=True)
                self.assertTrue(streams, "no frame in %d clips cut short" % CLIP_ATTEMPTS)
                self.assertEqual((streams[0]["width"], streams[0]["height"]), (1024, 576))
                self.assertGreater(len(frame_digests(path)), 0)

    def test_a_browser_that_cannot_record_says_so(self):
        # Where the engine records, as one without MediaRecorder.
        if self.page.evaluate(CAN_RECORD):
            self.page.evaluate("window.MediaRecorder = undefined")
        self.page.evaluate("document.getElementById('record').click()")
        self.assertEqual(self.page.wait_for(browsers.shown("keep-note"), what="the note"),
                         "This browser cannot record the canvas as a WebM clip.")
        self.assertEqual(self.page.evaluate("document.getElementById('record').textContent"), "Record")


if __name__ == "__main__":
    suite.main()
