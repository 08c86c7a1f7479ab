#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Pacing of the real, unmodified viewer on an own X server: per scene, chosen on its info screen, the
swap times swap_watch sees at rest and with q, w and e held; the info screen itself, whose frame is next
to nothing, comes first: it shows the spread of the pacing and of the measurement alone.

    pacing.py ORVANE SWAP_WATCH SKIP_SECONDS SECONDS   prints "SCENE STATE LINE" per measurement
"""

import subprocess
import sys

from testkit import viewer
from testkit.xserver import XServer


def swap_times(x, swap_watch, app, skip, seconds):
    done = subprocess.run([swap_watch, str(app.window), skip, seconds], env=x.env(), stdout=subprocess.PIPE,
                          check=True, text=True)
    return done.stdout.strip()


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    binary, swap_watch, skip, seconds = sys.argv[1:]
    for scene in "123":
        with XServer(screen="1024x576x24") as x, viewer.Viewer(x, binary=binary) as app:
            app.wait_window()
            if scene == "1":
                print("info rest", swap_times(x, swap_watch, app, skip, seconds), flush=True)
            viewer.start_scene(app, scene)
            print(scene, "rest", swap_times(x, swap_watch, app, skip, seconds), flush=True)
            app.key_down("q", "w", "e")
            try:
                line = swap_times(x, swap_watch, app, skip, seconds)
            finally:
                app.key_up("q", "w", "e")
            print(scene, "turning", line, flush=True)
            app.tap("Escape")
            app.wait_exit()


if __name__ == "__main__":
    main()
