# SPDX-License-Identifier: MIT
"""Frames per second of each scene in headless Chromium, beside the desktop viewer's, in one run.

    PYTHONPATH=tests/e2e:tests/web /usr/bin/python3 bench/web_fps.py [SECONDS] [OUTPUT]

The browser's frames are counted by the test build (build-web/test, every
frame's clear); the desktop viewer's by swap_watch, which sees its buffer
swaps under Xvfb. Each scene runs at rest, then with q, w and e held (trails
full), for SECONDS each (default 5). The table goes to OUTPUT (default
bench/web-results.md) and to standard output. No figure is judged.
"""

import os
import platform
import subprocess
import sys
import time

import browser
import harness
import viewer

REPO = browser.REPO
SWAP_WATCH = os.path.join(REPO, "build", "bench", "swap_watch")
TURN = ["q", "w", "e"]


def browser_fps(key, seconds):
    """{keys: fps} of one scene in the browser."""
    result = {}
    with browser.PageServer(os.path.join(REPO, "build-web", "test")) as server, browser.Browser() as chromium:
        page = chromium.open(server.url("orvane.html"))
        page.wait_for_line(viewer.reader_line(viewer.PICTURES[1]))
        page.key_down(key)
        harness.wait_until(lambda: viewer.showing_scene(page.screenshot()), 60, what="a scene")
        page.key_up(key)
        for keys in ([], TURN):
            page.key_down(*keys)
            time.sleep(1.0)
            f0, t0 = page.evaluate("_orvane_frames()"), time.monotonic()
            time.sleep(seconds)
            f1, t1 = page.evaluate("_orvane_frames()"), time.monotonic()
            page.key_up(*keys)
            result[" ".join(keys)] = (f1 - f0) / (t1 - t0)
        page.tap("Escape")
        page.close()
    return result


def desktop_fps(key, seconds):
    """{keys: fps} of one scene in the desktop viewer, from its buffer swaps."""
    result = {}
    with harness.XServer() as x, harness.Program(x) as app:
        app.wait_window()
        viewer.start_scene(app, key)
        for keys in ([], TURN):
            if keys:
                app.key_down(*keys)
            line = subprocess.run([SWAP_WATCH, str(app.window), "1", str(seconds)], env=x.env(),
                                  stdout=subprocess.PIPE, check=True, text=True).stdout
            if keys:
                app.key_up(*keys)
            fields = dict(f.split("=") for f in line.split())
            result[" ".join(keys)] = float(fields["fps"])
        app.tap("Escape")
        app.wait_exit()
    return result


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 5.0
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(REPO, "bench", "web-results.md")
    chromium = subprocess.run(["chromium", "--version"], stdout=subprocess.PIPE, text=True).stdout.strip()
    rows = []
    for key in "123":
        web, desktop = browser_fps(key, seconds), desktop_fps(key, seconds)
        for keys in ("", " ".join(TURN)):
            rows.append("| %s | %s | %.1f | %.1f | %.2f |" % (key, keys or "none", web[keys], desktop[keys],
                                                             web[keys] / desktop[keys]))
    load = os.getloadavg()
    text = "\n".join([
        "# Frames per second: browser build against the desktop viewer",
        "",
        "%s, headless with SwiftShader WebGL; desktop viewer under Xvfb with llvmpipe. %d cores as nproc counts"
        " them, load average %.1f at the end; %g s per row, side by side in one run (`bench/web_fps.py`)."
        % (chromium, os.cpu_count(), load[0], seconds),
        "",
        "| scene | keys held | browser fps | desktop fps | browser / desktop |",
        "|---|---|---|---|---|"] + rows + [""])
    with open(output, "w") as f:
        f.write(text)
    print(text)


if __name__ == "__main__":
    main()
