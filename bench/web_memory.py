# SPDX-License-Identifier: MIT
"""The page's memory over a long run: scene 2 turning in headless Chromium, wasm heap and JS heap sampled.

    PYTHONPATH=tests /usr/bin/python3 bench/web_memory.py [MINUTES [INTERVAL]]

Runs the user page (build-web/, scripts/web.sh) with q, w and e held in scene 2
for MINUTES (default 10), sampling every INTERVAL seconds (default 15): the
WebAssembly memory's size and the bytes the JS heap holds after a garbage
collection. After the first minute both heaps
must stay within 1 MiB of where they were; the last line says whether they did.
"""

import os
import sys
import time

from testkit import REPO, browsers, console, page_server, pictures, viewer

MIB = 1 << 20


def main():
    minutes = float(sys.argv[1]) if len(sys.argv) > 1 else 10.0
    interval = float(sys.argv[2]) if len(sys.argv) > 2 else 15.0
    samples = []  # (seconds, wasm bytes, JS heap bytes, frames)
    with page_server.PageServer(os.path.join(REPO, "build-web")) as server, browsers.launch("chromium") as chromium:
        page = chromium.open(server.url("orvane.html"))
        page.wait_for_line(console.reader_line(pictures.PICTURES[1]))
        page.tab.send("HeapProfiler.enable")
        page.key_down("2")
        chromium.wait(lambda: viewer.showing_scene(page.screenshot()), "scene 2")
        page.key_up("2")
        page.key_down("q", "w", "e")
        start = time.monotonic()
        print("seconds  wasm MiB  JS heap MiB", flush=True)
        while True:
            now = time.monotonic() - start
            page.tab.send("HeapProfiler.collectGarbage")
            js = page.tab.send("Runtime.getHeapUsage")["usedSize"]
            wasm = page.evaluate("wasmMemory.buffer.byteLength")
            samples.append((now, wasm, js))
            print("%7.0f  %8.3f  %11.3f" % (now, wasm / MIB, js / MIB), flush=True)
            if now >= 60 * minutes:
                break
            time.sleep(max(0.0, min(interval, 60 * minutes - now)))
        page.key_up("q", "w", "e")
        page.close()
    later = [s for s in samples if s[0] >= 60]
    wasm_range = max(s[1] for s in later) - min(s[1] for s in later)
    js_range = max(s[2] for s in later) - min(s[2] for s in later)
    flat = wasm_range <= MIB and js_range <= MIB
    print("after the first minute (%d samples): wasm heap range %.3f MiB (%.3f to %.3f), JS heap range %.3f MiB"
          " (%.3f to %.3f): %s" % (len(later), wasm_range / MIB, min(s[1] for s in later) / MIB,
                                  max(s[1] for s in later) / MIB, js_range / MIB, min(s[2] for s in later) / MIB,
                                  max(s[2] for s in later) / MIB, "flat within 1 MiB" if flat else "NOT flat"))


if __name__ == "__main__":
    main()
