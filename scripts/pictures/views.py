#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Draws the README's pictures of the page's four views from real page frames.

    PYTHONPATH=tests /usr/bin/python3 scripts/pictures/views.py [PAGE_DIR]

opens the test page (default build-web/test, scripts/web.sh --test) in
headless Chromium, turns the hypercube a little, and writes the canvas in each
view as docs/view-crossed.png, docs/view-parallel.png, docs/view-red-cyan.png
and docs/view-one-eye.png, halved to 512 x 288.
"""

import os
import subprocess
import sys

from testkit import REPO, browsers, console, page_server, pictures

VIEWS = ["crossed", "parallel", "red-cyan", "one-eye"]


def main():
    page_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "build-web", "test"))
    with page_server.PageServer(page_dir) as server, browsers.launch("chromium") as browser:
        page = browser.open(server.url("orvane.html"))
        page.wait_for_line(console.reader_line(pictures.PICTURES[1]))
        browsers.turned_hypercube(page)
        for view in VIEWS:
            page.evaluate("document.querySelector('button[data-view=\"%s\"]').click()" % view)
            start = browsers.frames(page)
            page.wait_for("_orvane_frames() > %d" % (start + 4), what="the view %s" % view)
            png = page.tab.png(page.box("#canvas"))
            out = os.path.join(REPO, "docs", "view-%s.png" % view)
            subprocess.run(["convert", "png:-", "-resize", "512x288", "-strip", out], input=png, check=True)
            print(out)


if __name__ == "__main__":
    main()
