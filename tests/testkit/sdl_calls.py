# SPDX-License-Identifier: MIT
"""What the viewer asks the SDL library at start-up and what the library answers, as the preloaded logger
tests/e2e/video_mode_requests.c writes it down: each SDL_SetVideoMode try with the GL attributes in force,
and each SDL_GL_GetAttribute answer. The logger only writes; every call reaches the library unchanged.

    env = sdl_calls.preloaded(app.env, log)   # before the viewer starts
    tries, answers = sdl_calls.read(log)
"""

import os

from testkit import viewer


def logger():
    """The logger's shared object, built next to wm_delete."""
    return os.path.join(os.path.dirname(viewer.WM_DELETE), "video_mode_requests.so")


def preload(env, log):
    """Puts the logger in front of the environment's preloads, writing to the file log."""
    env["LD_PRELOAD"] = " ".join(filter(None, [logger(), env.get("LD_PRELOAD")]))
    env["ORVANE_VIDEO_MODE_REQUESTS"] = log
    return env


def read(log):
    """([(SDL_SetVideoMode's arguments, {attribute: value}, "window" or "null")],
    [(attribute, value answered)]) from the logger's file, each list in call order."""
    tries, answers = [], []
    with open(log) as f:
        for line in f:
            head, _, result = line.strip().rpartition(" -> ")
            words = head.split()
            if words[:1] == ["SDL_SetVideoMode"]:
                attributes = dict((k, int(v)) for k, v in (w.split("=") for w in words[5:]))
                tries.append((tuple(words[1:5]), attributes, result))
            elif words[:1] == ["SDL_GL_GetAttribute"]:
                name, value = words[1].split("=")
                answers.append((name, int(value)))
            else:
                raise AssertionError("not a line of the logger: %r" % line)
    return tries, answers
