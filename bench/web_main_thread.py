# SPDX-License-Identifier: MIT
"""The page's main-thread time per frame in Chromium, scene 2 with q held, beside another build's, in one run.

    PYTHONPATH=tests /usr/bin/python3 bench/web_main_thread.py [--profile N] BEFORE_DIR [AFTER_DIR [SECONDS [ROUNDS]]]

BEFORE_DIR and AFTER_DIR (default build-web/test) are test pages (scripts/web.sh
--test), whose program counts its frames (`_orvane_frames()`); nothing of the
page is wrapped. Each round loads each page in turn in one headless Chromium
(SwiftShader), starts scene 2, holds q for a second, then reads DevTools'
Performance.getMetrics before and after SECONDS more (default 5): ScriptDuration
and TaskDuration over that time, divided by the program's frames in it. A
sampling profile over the same time tells how much of the script time is spent
in WebGL's bufferSubData, where the page waits for the GPU process to take the
frame's vertices (with a software GPU, while it still draws the frame before).
ROUNDS (default 5) alternate the two pages; the medians and their ratio are
printed. With --profile N, each run also prints the N functions of the profile
with the most self time, in ms a frame (a page built with emcc's
--profiling-funcs names the wasm's functions).
"""

import collections
import os
import sys
import time

import testkit
from testkit import browsers, console, page_server, pictures, stats


def metrics(page):
    return {m["name"]: m["value"] for m in page.tab.send("Performance.getMetrics")["metrics"]}


def self_seconds(profile):
    """The seconds the sampling profile spent in each function itself, by name."""
    names = {n["id"]: n["callFrame"]["functionName"] or "(anonymous)" for n in profile["nodes"]}
    seconds = collections.Counter()
    for node, dt in zip(profile["samples"], profile["timeDeltas"]):
        seconds[names[node]] += dt / 1e6
    return seconds


def one_run(started, url, seconds, top):
    """(script ms, of it in bufferSubData ms, task ms, fps) per frame of scene 2 with q held, on a fresh page;
    prints the `top` functions of most self time."""
    page = started.open(url)
    try:
        page.tab.send("Performance.enable")
        page.tab.send("Profiler.enable")
        page.tab.send("Profiler.setSamplingInterval", interval=1000)
        line = console.reader_line(pictures.PICTURES[1])
        page.wait_for("(c => !!c && c.textContent.indexOf(%r) >= 0)(document.getElementById('console'))" % line,
                      what="the page's start")
        page.key_down("2")
        time.sleep(1.0)
        page.key_up("2")
        page.key_down("q")
        time.sleep(1.0)
        page.tab.send("Profiler.start")
        first, frames0, t0 = metrics(page), page.evaluate("_orvane_frames()"), time.monotonic()
        time.sleep(seconds)
        last, frames1, t1 = metrics(page), page.evaluate("_orvane_frames()"), time.monotonic()
        own = self_seconds(page.tab.send("Profiler.stop")["profile"])
        upload = own["bufferSubData"]
        page.key_up("q")
        frames = max(frames1 - frames0, 1)
        for name, spent in own.most_common(top):
            print("    %8.3f ms  %s" % (1000 * spent / frames, name))
        return (1000 * (last["ScriptDuration"] - first["ScriptDuration"]) / frames, 1000 * upload / frames,
                1000 * (last["TaskDuration"] - first["TaskDuration"]) / frames, frames / (t1 - t0))
    finally:
        page.close()


def main():
    args = sys.argv[1:]
    top = 0
    if args[:1] == ["--profile"]:
        top, args = int(args[1]), args[2:]
    before = os.path.abspath(args[0])
    after = os.path.abspath(args[1]) if len(args) > 1 else os.path.join(testkit.REPO, "build-web", "test")
    seconds = float(args[2]) if len(args) > 2 else 5.0
    rounds = int(args[3]) if len(args) > 3 else 5
    pages = [("before", before), ("after", after)]
    servers = {side: page_server.PageServer(directory).start() for side, directory in pages}
    runs = {side: [] for side, _ in pages}
    started = browsers.launch("chromium")
    try:
        for n in range(rounds):
            # Alternating which goes first, so that neither always follows the other.
            for side, _ in pages if n % 2 == 0 else pages[::-1]:
                runs[side].append(one_run(started, servers[side].url("orvane.html"), seconds, top))
                print("round %d %s: script %.2f ms (bufferSubData %.2f), task %.2f ms a frame, %.1f fps"
                      % ((n + 1, side) + runs[side][-1]), flush=True)
    finally:
        started.stop()
        for server in servers.values():
            server.stop()
    medians = {side: [stats.median([r[i] for r in runs[side]]) for i in range(4)] for side, _ in pages}
    print("| page | script ms/frame | of it bufferSubData | script without it | task ms/frame | fps |\n"
          "|---|---|---|---|---|---|")
    for side, directory in pages:
        script, upload, task, fps = medians[side]
        without = stats.median([r[0] - r[1] for r in runs[side]])
        print("| %s (%s) | %.2f | %.2f | %.2f | %.2f | %.1f |" % (side, directory, script, upload, without, task, fps))
    print("after / before: script %.3f, task %.3f (%d rounds of %g s, medians; load average %.1f)"
          % (medians["after"][0] / medians["before"][0], medians["after"][2] / medians["before"][2], rounds,
             seconds, os.getloadavg()[0]))


if __name__ == "__main__":
    main()
