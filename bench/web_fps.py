# SPDX-License-Identifier: MIT
"""Frames per second of each scene in three browsers, beside the desktop viewer's, in one run.

    PYTHONPATH=tests /usr/bin/python3 bench/web_fps.py [SECONDS [ROUNDS [OUTPUT [BEFORE]]]]

The test page (build-web/test/, scripts/web.sh --test) runs in headless
Chromium with SwiftShader, in Firefox ESR and in WebKitGTK's MiniBrowser (both
on Xvfb, with Mesa's llvmpipe), and so does BEFORE, another build's test page
(e.g. of an earlier commit) if given. Its program counts its frames
(`_orvane_frames()`), and its capture gives the draws of a frame, each a
drawArrays (a build without the command list's capture shows none); nothing of
the page is wrapped. The CPU time is that of the browser's whole process group. The desktop viewer's frames are counted
by swap_watch, which sees its buffer swaps under Xvfb, and its CPU time is its
own. Each scene runs at rest, then with q, w and e held (trails full), for
SECONDS each (default 5), in ROUNDS rounds (default 3); the table gives the
medians. It goes to standard output and to OUTPUT (default a new file under
bench/results/, named by the date and commit, testkit.bench_runs), followed by
the targets each figure meets or misses; its top names the machine, the load,
the date, the commit and the command, and says so when the run was too loaded
to mean anything.
"""

import functools
import os
import statistics
import subprocess
import sys
import time

from testkit import REPO, bench_runs, browsers, console, gl_arrays, page_server, pictures, procs, viewer, xserver

SWAP_WATCH = os.path.join(REPO, "build", "bench", "swap_watch")
TURN = ["q", "w", "e"]
ENGINES = os.environ.get("ORVANE_ENGINES", "chromium firefox webkit").split()
ENGINE_SETTING = {"chromium": ", headless with SwiftShader WebGL", "firefox": " on Xvfb with Mesa's llvmpipe",
                  "webkit": " (MiniBrowser) on Xvfb with Mesa's llvmpipe"}

def group_cpu_seconds(pgid):
    """User plus system CPU seconds of every live process in the process group."""
    # utime and stime, the 12th and 13th fields after the name.
    return sum(int(f[11]) + int(f[12]) for _, f in procs.group_stats(pgid)) / os.sysconf("SC_CLK_TCK")


def engine_version(name):
    command = {"chromium": ["chromium", "--version"], "firefox": ["firefox-esr", "--version"],
               "webkit": ["dpkg-query", "-W", "-f", "WebKitGTK ${Version}", "libwebkit2gtk-4.1-0"]}[name]
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.strip()


# Each browser runs in a process group of its own, its renderers and drivers included.
def sample(page, started):
    return page.evaluate("_orvane_frames()"), sum(group_cpu_seconds(p.pid) for p in started.procs), time.monotonic()


def draws(page):
    """The drawArrays of the next frame, from its command list; None for a page without that capture."""
    if not page.evaluate("typeof _orvane_frames_sent === 'function'"):
        return None
    frame = gl_arrays.parse_frames(browsers.capture(page, 1))[0]
    return sum(n for _, n in frame.draws_per_viewport())


def rates(before, after, drawn):
    frames = after[0] - before[0]
    return {"fps": frames / (after[2] - before[2]), "draws": drawn, "cpu": 1000 * (after[1] - before[1]) / max(frames, 1)}


def browser_run(started, page, url, key, seconds):
    """{keys: rates} of one scene on a freshly loaded page; returns the page, opened if None."""
    if page is None:
        page = started.open(url)
    else:
        page.navigate(url)
    line = console.reader_line(pictures.PICTURES[1])
    start = "(function () { var c = document.getElementById('console'); return !!c && c.textContent.indexOf(%r) >= 0 })()"
    page.wait_for(start % line, what="the page's start")
    page.key_down(key)
    time.sleep(1.0)
    page.key_up(key)
    result = {}
    for keys in ([], TURN):
        page.key_down(*keys)
        time.sleep(1.0)
        first = sample(page, started)
        time.sleep(seconds)
        last = sample(page, started)
        result[" ".join(keys)] = rates(first, last, draws(page))
        page.key_up(*keys)
    return page, result


def desktop_run(key, seconds):
    """{keys: rates} of one scene in the desktop viewer, from its buffer swaps."""
    result = {}
    with xserver.XServer() as x, viewer.Viewer(x) as app:
        app.wait_window()
        viewer.start_scene(app, key)
        for keys in ([], TURN):
            if keys:
                app.key_down(*keys)
            cpu0 = group_cpu_seconds(app.proc.pid)
            line = subprocess.run([SWAP_WATCH, str(app.window), "1", str(seconds)], env=x.env(),
                                  stdout=subprocess.PIPE, check=True, text=True).stdout
            cpu1 = group_cpu_seconds(app.proc.pid)
            if keys:
                app.key_up(*keys)
            fps = float(dict(f.split("=") for f in line.split())["fps"])
            result[" ".join(keys)] = {"fps": fps, "draws": None, "cpu": 1000 * (cpu1 - cpu0) / (fps * seconds)}
        app.tap("Escape")
        app.wait_exit()
    return result


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 5.0
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    output = sys.argv[3] if len(sys.argv) > 3 else None
    started_at = time.time()
    revision = bench_runs.commit()
    pages = [("after", os.path.join(REPO, "build-web", "test"))]
    if len(sys.argv) > 4:
        pages.insert(0, ("before", os.path.abspath(sys.argv[4])))
    runs = {}  # (side, page, scene, keys) -> [rates of each round]
    with open("/proc/loadavg") as f:
        loads = [" ".join(f.read().split()[:3])]
    versions = {}
    servers = {name: page_server.PageServer(directory).start() for name, directory in pages}
    for _ in range(rounds):
        for name in ENGINES:
            versions[name] = engine_version(name)
            started = browsers.launch(name)
            try:
                page = None
                for key in "123":
                    for side, _ in pages:
                        page, result = browser_run(started, page, servers[side].url("orvane.html"), key, seconds)
                        for keys, r in result.items():
                            runs.setdefault((name, side, key, keys), []).append(r)
            finally:
                if page is not None:
                    page.close()
                started.stop()
        for key in "123":
            for keys, r in desktop_run(key, seconds).items():
                runs.setdefault(("desktop", "", key, keys), []).append(r)
        loads.append("%.2f %.2f %.2f" % os.getloadavg())
    for server in servers.values():
        server.stop()

    def median(side, page, key, keys, field):
        values = [r[field] for r in runs[(side, page, key, keys)] if r[field] is not None]
        return statistics.median(values) if values else None

    header = "| scene | keys held | desktop fps (CPU ms/frame) |"
    rule = "|---|---|---|"
    for name in ENGINES:
        for page, _ in pages:
            header += " %s %s: fps, draws/frame, CPU ms/frame |" % (name, page)
            rule += "---|"
    rows = []
    for key in "123":
        for keys in ("", " ".join(TURN)):
            row = "| %s | %s | %.1f (%.1f) |" % (key, keys or "none", median("desktop", "", key, keys, "fps"),
                                                 median("desktop", "", key, keys, "cpu"))
            for name in ENGINES:
                for page, _ in pages:
                    fps_, drawn, cpu = (median(name, page, key, keys, f) for f in ("fps", "draws", "cpu"))
                    row += " %.1f, %s, %.1f |" % (fps_, "-" if drawn is None else "%.0f" % drawn, cpu)
            rows.append(row)
    print("\n".join([header, rule] + rows), flush=True)
    targets = []
    fps = functools.partial(median, field="fps")
    if "chromium" in ENGINES:
        at_rest = fps("chromium", "after", "2", "")
        targets.append("- scene 2 at rest in Chromium (SwiftShader) at least 24 fps: %.1f, %s"
                       % (at_rest, "met" if at_rest >= 24 else "missed"))
    for name in [n for n in ("firefox", "webkit") if n in ENGINES]:
        for key in "123":
            for keys in ("", " ".join(TURN)):
                got, desktop = fps(name, "after", key, keys), fps("desktop", "", key, keys)
                targets.append("- %s, scene %s, keys %s, at least the desktop's %.1f fps: %.1f, %s"
                               % (name, key, keys or "none", desktop, got, "met" if got >= desktop else "missed"))
    for name in ENGINES:
        for key in "13":
            got = fps(name, "after", key, "")
            targets.append("- %s, scene %s at rest at the paced 100 fps (within 2 %%): %.1f, %s"
                           % (name, key, got, "met" if got >= 98 else "missed"))
    command = "PYTHONPATH=tests /usr/bin/python3 bench/web_fps.py " + " ".join(sys.argv[1:])
    text = "\n".join([
        "# Frames per second: the page in three browsers against the desktop viewer", ""]
        + bench_runs.header(command.strip(), loads, bench_runs.cores_used(), os.cpu_count(),
                            started_at, bench_runs.cpu_model(), revision)
        + ["",
        "%s; desktop viewer under Xvfb with llvmpipe. %d rounds of %g s per row, all in one run; medians. CPU ms per"
        " frame counts every process of the browser (for the desktop viewer, its own process)."
        % ("; ".join(versions[name] + ENGINE_SETTING[name] for name in ENGINES), rounds, seconds)
        + ("" if len(pages) == 1 else " \"before\" is the page of %s, \"after\" this one." % pages[0][1]),
        "",
        header, rule] + rows + ["", "Targets:", ""] + targets + [""])
    if output is None:
        loaded = bench_runs.too_loaded(loads, os.cpu_count())
        output = bench_runs.result_path("web-fps", started_at, revision, loaded)
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w") as f:
        f.write(text)
    print(text)
    print("web_fps.py: the tables are in %s" % output)


if __name__ == "__main__":
    main()
