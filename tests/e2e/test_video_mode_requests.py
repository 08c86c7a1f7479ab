# SPDX-License-Identifier: MIT
"""What each try of the display set-up asks for, the whole chain of ten, on a screen where every try
fails: as the program asks the SDL library (a preloaded logger of SDL_GL_SetAttribute and
SDL_SetVideoMode) and as the library passes it on to GLX (the trace), under both SDL 1.2 libraries."""

import os
import unittest

from testkit import console, sdl_calls, sdl_libraries, suite, trace, viewer, xserver

# 16 bits per pixel and no Composite, whose 32-bit visual would take full colour: no visual has the
# 8 bits of each colour nor the alpha that the 16-bit request keeps.
SERVER = (["-extension", "Composite"], "1024x768x16")
STATUS_NO_VIDEO_MODE = 2


def attributes(red, buffer, samples_buffers, samples):
    return {"RED_SIZE": red, "GREEN_SIZE": red, "BLUE_SIZE": red, "ALPHA_SIZE": red, "BUFFER_SIZE": buffer,
            "DEPTH_SIZE": 24, "DOUBLEBUFFER": 1, "MULTISAMPLEBUFFERS": samples_buffers,
            "MULTISAMPLESAMPLES": samples}


# The ten tries: full colour with 16, 8, 4 and 2 samples and without, then the same in 16-bit colour.
TRIES = [attributes(red, buffer, 1 if samples else 0, samples)
         for red, buffer in ((8, 32), (4, 16)) for samples in (16, 8, 4, 2, 0)]
WINDOW = ("1024", "576", "0", "0x2")  # width, height, the display's depth, SDL_OPENGL alone

# GLX's attribute names, and those that glXChooseVisual takes without a value.
GLX = {4: "RGBA", 5: "DOUBLEBUFFER", 6: "STEREO", 2: "BUFFER_SIZE", 8: "RED_SIZE", 9: "GREEN_SIZE",
       10: "BLUE_SIZE", 11: "ALPHA_SIZE", 12: "DEPTH_SIZE", 13: "STENCIL_SIZE", 0x22: "X_VISUAL_TYPE",
       0x8010: "DRAWABLE_TYPE", 0x8011: "RENDER_TYPE", 100000: "SAMPLE_BUFFERS", 100001: "SAMPLES"}
GLX_FLAGS = {4, 5, 6}


def glx_request(call):
    """{attribute name: value} of a glXChooseVisual or glXChooseFBConfig call; flags count as 1."""
    values = list(call.arg("attribList"))
    out = {}
    while values and values[0] != 0:
        key = values.pop(0)
        name = GLX.get(key, "0x%x" % key)
        out[name] = 1 if call.name == "glXChooseVisual" and key in GLX_FLAGS else values.pop(0)
    return out


def glx_view(try_, multisampling):
    """What a try should ask GLX for: the colour, alpha and depth sizes and double buffering, and with
    multisampling the sample buffers and samples, each only when not 0 (as SDL passes them)."""
    view = {name: try_[name] for name in ("RED_SIZE", "GREEN_SIZE", "BLUE_SIZE", "ALPHA_SIZE", "DEPTH_SIZE")}
    view["DOUBLEBUFFER"] = try_["DOUBLEBUFFER"]
    if multisampling:
        for sdl, glx in (("MULTISAMPLEBUFFERS", "SAMPLE_BUFFERS"), ("MULTISAMPLESAMPLES", "SAMPLES")):
            if try_[sdl]:
                view[glx] = try_[sdl]
    return view


class VideoModeRequestsTest(unittest.TestCase):

    def run_chain(self, env):
        """The logged tries, the GLX requests of the trace and the console lines of a run that finds no mode."""
        with xserver.XServer(*SERVER) as x:
            app = viewer.Viewer(x, trace=True, env=env)
            log = os.path.join(app.tmpdir, "requests")
            sdl_calls.preload(app.env, log)
            with app:
                return self.finish_chain(app, log)

    def finish_chain(self, app, log):
        status = app.wait_exit()
        self.assertEqual(app.stderr_without_apitrace(), "")
        self.assertEqual(status, STATUS_NO_VIDEO_MODE, app.stdout())
        requests = [glx_request(c) for c in trace.read_calls(app.trace_path, raw=True)
                    if c.name in ("glXChooseVisual", "glXChooseFBConfig")]
        return sdl_calls.read(log)[0], requests, app.stdout().splitlines()

    def test_every_try_of_the_chain(self):
        for name, env in sdl_libraries.environments().items():
            with self.subTest(library=name):
                tries, requests, lines = self.run_chain(env)
                self.assertTrue(console.lines_match(lines, console.chain_lines(10, False)), "\n".join(lines))
                self.assertEqual(len(tries), len(TRIES), tries)
                for n, ((window, asked, result), want) in enumerate(zip(tries, TRIES), 1):
                    with self.subTest(library=name, attempt=n):
                        self.assertEqual(window, WINDOW)
                        wrong = ["%s %s instead of %s" % (k, asked.get(k, "unset"), v)
                                 for k, v in want.items() if asked.get(k) != v]
                        if wrong:
                            self.fail("attempt %d asks for %s" % (n, ", ".join(wrong)))
                        self.assertEqual(result, "null")
                # The classic library asks GLX for the samples itself; the compatibility library keeps
                # them for the frame buffer object it draws into and asks GLX for none.
                _, compat = sdl_libraries.loaded_library(env)
                self.check_glx(requests, [glx_view(t, not compat) for t in TRIES])

    def check_glx(self, requests, views):
        """Each GLX request asks for what the try under way asks, in the chain's order, and every try
        reaches GLX (tries in a row that ask GLX for the same count as one)."""
        distinct, tries = [], []  # the requests GLX should see in turn, and the tries of each
        for n, view in enumerate(views, 1):
            if distinct and view == distinct[-1]:
                tries[-1].append(n)
            else:
                distinct.append(view)
                tries.append([n])
        self.assertTrue(requests, "no GLX request in the trace")
        at = 0
        for n, request in enumerate(requests):
            request = {k: v for k, v in request.items() if k not in ("RGBA", "RENDER_TYPE", "X_VISUAL_TYPE")}
            if request != distinct[at] and at + 1 < len(distinct) and request == distinct[at + 1]:
                at += 1
            if request != distinct[at]:
                self.fail("GLX request %d asks for %s; attempt %s, the one under way, asks GLX for %s"
                          % (n, request, "/".join(map(str, tries[at])), distinct[at]))
        self.assertEqual(at, len(distinct) - 1, "attempts %s never reached GLX" % tries[at + 1:])

if __name__ == "__main__":
    suite.main()
