# SPDX-License-Identifier: MIT
"""Frames per second of each scene in headless Chromium, beside the desktop viewer's, in one run.

    PYTHONPATH=tests/e2e:tests/web /usr/bin/python3 bench/web_fps.py [SECONDS [ROUNDS [OUTPUT]]]

The browser's frames are counted by the test build (build-web/test, every
frame's clear); the desktop viewer's by swap_watch, which sees its buffer
swaps under Xvfb. Each scene runs at rest, then with q, w and e held (trails
full), for SECONDS each (default 5), browser and desktop one after the other,
in ROUNDS rounds (default 3); the table gives the medians and the range. It
goes to OUTPUT (default bench/web-results.md) and to standard output. No
figure is judged.
"""

import os
import statistics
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
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    output = sys.argv[3] if len(sys.argv) > 3 else os.path.join(REPO, "bench", "web-results.md")
    chromium = subprocess.run(["chromium", "--version"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True).stdout.strip()
    runs = {}  # (scene, keys, "web" or "desktop") -> fps of each round
    loads = []
    for _ in range(rounds):
        for key in "123":
            for side, measure in (("web", browser_fps), ("desktop", desktop_fps)):
                for keys, fps in measure(key, seconds).items():
                    runs.setdefault((key, keys, side), []).append(fps)
        loads.append(os.getloadavg()[0])
    rows = []
    for key in "123":
        for keys in ("", " ".join(TURN)):
            web, desktop = runs[(key, keys, "web")], runs[(key, keys, "desktop")]
            rows.append("| %s | %s | %.1f (%.1f to %.1f) | %.1f (%.1f to %.1f) | %.2f |"
                        % (key, keys or "none", statistics.median(web), min(web), max(web),
                           statistics.median(desktop), min(desktop), max(desktop),
                           statistics.median(web) / statistics.median(desktop)))
    text = "\n".join([
        "# Frames per second: browser build against the desktop viewer",
        "",
        "%s, headless with SwiftShader WebGL; desktop viewer under Xvfb with llvmpipe. %d cores as nproc counts"
        " them, shared: load average %s after each round. %d rounds of %g s per row, browser and desktop one after"
        " the other (`bench/web_fps.py`); medians, with the range of the rounds."
        % (chromium, os.cpu_count(), ", ".join("%.1f" % x for x in loads), rounds, seconds),
        "",
        "| scene | keys held | browser fps | desktop fps | browser / desktop |",
        "|---|---|---|---|---|"] + rows + [""])
    with open(output, "w") as f:
        f.write(text)
    print(text)


if __name__ == "__main__":
    main()
