# SPDX-License-Identifier: MIT
"""The context report against what the window really draws with, on both SDL 1.2
libraries: the sample count read back from the trace's own GLX and frame buffer
calls, and scene 1's pixels, whose antialiased edges show the multisampling."""

import sys
import time
import unittest

from testkit import console, sdl_libraries, suite, trace, viewer, xserver


GLX_RGBA, GLX_DOUBLEBUFFER, GLX_STEREO = 4, 5, 6
GLX_BUFFER_SIZE, GLX_DEPTH_SIZE = 2, 12
GLX_SAMPLE_BUFFERS, GLX_SAMPLES = 100000, 100001
GL_FRAMEBUFFER, GL_DRAW_FRAMEBUFFER, GL_RENDERBUFFER = 0x8D40, 0x8CA9, 0x8D41
GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT = 0x8CE0, 0x8D00
# Bits of the renderbuffer formats a frame buffer object may be made of.
FORMAT_BITS = {0x8058: 32, 0x8051: 24, 0x8056: 16, 0x8D62: 16,  # RGBA8, RGB8, RGBA4, RGB565
               0x88F0: 24, 0x81A6: 24, 0x81A5: 16, 0x8CAC: 32}  # DEPTH24_STENCIL8, DEPTH_COMPONENT24/16/32F


def _choose_attributes(call):
    """{attribute: value} of a glXChooseVisual or glXChooseFBConfig request."""
    attrs, values = {}, list(call.args[2])
    i = 0
    while i < len(values) and values[i] != 0:
        if call.name == "glXChooseVisual" and values[i] in (GLX_RGBA, GLX_DOUBLEBUFFER, GLX_STEREO):
            attrs[values[i]] = 1
            i += 1
        else:
            attrs[values[i]] = values[i + 1]
            i += 2
    return attrs


def drawn_with(calls):
    """(samples, colour bits, depth bits) of the frame buffer bound for drawing when the
    program sets its GL state, from the SDL library's own calls in the trace: the window's
    GLX visual or configuration (and what GLX answered about it), or the library's
    frame buffer object. None where the trace does not tell."""
    window = {}
    storage, attachments, bound_fbo, bound_rb, draw_fbo = {}, {}, 0, 0, 0
    for call in calls:
        if call.name == "glFogfv":
            break
        if call.name in ("glXChooseVisual", "glXChooseFBConfig") and call.ret:
            attrs = _choose_attributes(call)
            window = {"samples": attrs.get(GLX_SAMPLES, 0) if attrs.get(GLX_SAMPLE_BUFFERS) else 0}
        elif call.name == "glXGetConfig":
            attrib, value = call.args[2], call.args[3][0]
            if attrib == GLX_SAMPLE_BUFFERS and not value:
                window["samples"] = 0
            elif attrib == GLX_SAMPLES:
                window["samples"] = value
            elif attrib == GLX_BUFFER_SIZE:
                window["colour"] = value
            elif attrib == GLX_DEPTH_SIZE:
                window["depth"] = value
        elif call.name == "glBindFramebuffer":
            if call.args[0] in (GL_FRAMEBUFFER, GL_DRAW_FRAMEBUFFER):
                bound_fbo = draw_fbo = call.args[1]
        elif call.name == "glBindRenderbuffer" and call.args[0] == GL_RENDERBUFFER:
            bound_rb = call.args[1]
        elif call.name == "glRenderbufferStorageMultisample":
            storage[bound_rb] = (call.args[1], call.args[2])
        elif call.name == "glRenderbufferStorage":
            storage[bound_rb] = (0, call.args[1])
        elif call.name == "glFramebufferRenderbuffer":
            attachments[(bound_fbo, call.args[1])] = call.args[3]
    if draw_fbo == 0:
        return window.get("samples"), window.get("colour"), window.get("depth")
    samples, colour = storage[attachments[(draw_fbo, GL_COLOR_ATTACHMENT0)]]
    depth = storage.get(attachments.get((draw_fbo, GL_DEPTH_ATTACHMENT)), (0, None))[1]
    return samples, FORMAT_BITS.get(colour), FORMAT_BITS.get(depth)


def far_share(a, b):
    """The share of pixels with a channel more than 48 levels apart."""
    far = 0
    for i in range(0, len(a.data), 3):
        far += max(abs(a.data[i + c] - b.data[i + c]) for c in range(3)) > 48
    return far / (a.width * a.height)


class ContextReportTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.libraries = sdl_libraries.environments()
        cls.runs = {}
        for name, env in cls.libraries.items():
            with xserver.XServer() as x, viewer.Viewer(x, trace=True, env=env) as app:
                app.wait_window()
                viewer.start_scene(app, "1")
                time.sleep(0.3)
                shot = app.screenshot()
                app.tap("Escape")
                status = app.wait_exit()
                # The compatibility library swaps a cleared frame of its own before the program's.
                ends = trace.frame_ends(app.trace_path)
                calls = trace.read_calls(app.trace_path, [(0, ends[min(len(ends), 4) - 1])], raw=True) if ends else []
                cls.runs[name] = (status, app.stdout(), calls, shot)

    def test_report_says_what_the_window_draws_with(self):
        for name, (status, stdout, calls, _) in self.runs.items():
            with self.subTest(sdl=name):
                self.assertEqual(status, 0)
                setup, report, _ = console.split_startup(stdout)
                samples, colour, depth = drawn_with(calls)
                print("%s SDL 1.2: %s; drawn with %s samples, %s colour and %s depth bits"
                      % (name, " | ".join(setup + report), samples, colour, depth), file=sys.stderr)
                self.assertIsNotNone(samples, "the trace does not tell the samples")
                self.assertEqual(console.reported_samples(report), samples, "\n".join(report))
                if colour is not None:
                    self.assertEqual(report[0], "Frame buffer size: %d / 32" % colour)
                if depth is not None:
                    self.assertEqual(report[1], "Depth buffer size: %d / 24" % depth)
                chains = console.expected_setup_chains(samples)
                self.assertTrue(any(console.lines_match(setup, chain) for chain in chains),
                                "set-up lines do not follow the chain to a %s-sample window:\n%s" % (samples, stdout))

    def test_compat_gets_the_multisampling_and_pixels_of_classic(self):
        if "compat" not in self.runs:
            self.skipTest("no SDL 1.2 compatibility library installed")
        classic = sdl_libraries.loaded_library(self.libraries["classic"])
        compat = sdl_libraries.loaded_library(self.libraries["compat"])
        if classic[0] == compat[0] or classic[1]:
            self.skipTest("only one SDL 1.2 here: %s" % compat[0])
        _, classic_out, _, classic_shot = self.runs["classic"]
        _, compat_out, _, compat_shot = self.runs["compat"]
        _, classic_report, _ = console.split_startup(classic_out)
        _, compat_report, _ = console.split_startup(compat_out)
        self.assertEqual(compat_report[3], classic_report[3])
        share = far_share(classic_shot, compat_shot)
        print("scene 1, compat against classic: %.4f %% of pixels more than 48 levels apart" % (100 * share),
              file=sys.stderr)
        # Without multisampling on one side the aliased edges differ in about 0.5 % of the pixels.
        self.assertLess(share, 0.0005)


if __name__ == "__main__":
    suite.main()
