# SPDX-License-Identifier: MIT
"""The SDL 1.2 libraries the viewer can be run with here: the system's own and
Debian's compatibility library over SDL2, chosen by LD_LIBRARY_PATH."""

import glob
import os
import subprocess

from testkit import REPO, viewer


def _without_compat(path):
    return ":".join(p for p in path.split(":") if p and "sdl12-compat" not in p)


def environments():
    """{name: environment} for "classic" (the system's libSDL-1.2) and "compat" (when installed)."""
    base = dict(os.environ)
    classic = dict(base, LD_LIBRARY_PATH=_without_compat(base.get("LD_LIBRARY_PATH", "")))
    found = {"classic": classic}
    dirs = sorted(os.path.dirname(p) for p in glob.glob("/usr/lib/*/sdl12-compat/libSDL-1.2.so.0"))
    if dirs:
        found["compat"] = dict(base, LD_LIBRARY_PATH=":".join([dirs[0]] + [classic["LD_LIBRARY_PATH"]]).rstrip(":"))
    return found


def loaded_library(env, binary=None):
    """(real path of the libSDL-1.2 the viewer loads in env, whether it is the compatibility library over
    SDL2). That library opens SDL2 only when it starts, so its package tells, not its links."""
    script = os.path.join(REPO, "scripts", "lib", "sdl12_library.sh")

    def ask(mode):
        return subprocess.run([script, mode, binary or viewer.ORVANE], env=env, stdout=subprocess.PIPE,
                              check=True).stdout.decode().strip()
    return ask("--file"), ask("--kind") == "sdl12-compat"


def single_sampled_display(env):
    """(Xvfb screen, extra environment) on which the viewer draws without multisampling under the
    library that env loads. Classic SDL finds no multisampled visual on a 16-bit screen; the
    compatibility library over SDL2 draws into a multisampled frame buffer object of its own whatever
    the screen, unless the GL names no multisampled ones: Mesa hides them from it."""
    if loaded_library(env)[1]:
        return "1024x768x24", {"MESA_EXTENSION_OVERRIDE": "-GL_EXT_framebuffer_multisample -GL_ARB_framebuffer_object"}
    return "1024x768x16", {}
