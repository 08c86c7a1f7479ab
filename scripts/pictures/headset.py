#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Draws the README's picture of the two views of a headset session, from the emulated headset.

    PYTHONPATH=tests /usr/bin/python3 scripts/pictures/headset.py [PAGE_DIR]

opens the test page (default build-web/test, scripts/web.sh --test) with the
emulated headset of the tests (iwer, installed by scripts/web.sh --test)
in headless Chromium, turns the hypercube a little, enters the Headset view with the head
turned a little to the left, and writes the session's layer (the left eye's
view on the left, the right eye's on the right) as docs/view-headset.png,
halved.
"""

import os
import subprocess
import sys

from testkit import REPO, browsers, console, headset, page_server, pictures


def main():
    page_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "build-web", "test"))
    with page_server.PageServer(page_dir, handler=headset.Handler) as server, browsers.launch("chromium") as browser:
        page = browser.open(server.url("orvane.html" + headset.QUERY))
        page.wait_for_line(console.reader_line(pictures.PICTURES[1]))
        browsers.turned_hypercube(page)
        headset.enter(page)
        # A wider field than the tests' 1:1, so that the room shows around the screen.
        page.evaluate("orvaneTest.headset.fovy = 1.2")
        headset.turn(page, 0.12, 0.0)
        headset.frame(page)
        width, height, rgba = headset.pixels(page)
        out = os.path.join(REPO, "docs", "view-headset.png")
        subprocess.run(["convert", "-size", "%dx%d" % (width, height), "-depth", "8", "rgba:-", "-flip", "-alpha",
                        "off", "-resize", "50%", "-strip", out], input=rgba, check=True)
        print(out)


if __name__ == "__main__":
    main()
