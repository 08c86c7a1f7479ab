#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The models' own code in WebAssembly, builds side by side in one run: bench/core_bench.cpp with the
GL sink, compiled by em++ as the page compiles the program (-O2, no contraction) from each build's own
tree, and run in Node, each build in turn, round after round. Timed in the process's CPU time
(bench/web_cpu_clock.js), so that the other programs on a shared machine count less. Prints a markdown
table of the medians over the rounds of each build's per-frame median, and their ratios to the first.

    PYTHONPATH=tests bench/web_core_bench.py [--rounds N] [--frames N] [--scenes 23] LABEL=REVISION[:FLAGS]...

REVISION is a git revision, or . for the work tree as it is; FLAGS are more em++ flags, separated
by commas (e.g. main=a969778 lanes=. lanes-simd=.:-msimd128). The page build itself is not touched.
"""

import argparse
import os
import re
import subprocess
import tempfile

from testkit import REPO
from testkit.stats import median

CLOCK = os.path.join(REPO, "bench", "web_cpu_clock.js")


def tree_of(revision, scratch):
    """The directory holding src/ and bench/ of the revision."""
    if revision == ".":
        return REPO
    if os.path.isdir(os.path.join(revision, "src")):
        return revision
    tree = os.path.join(scratch, revision.replace("/", "_"))
    if not os.path.isdir(tree):
        os.makedirs(tree)
        archive = subprocess.run(["git", "-C", REPO, "archive", revision, "src", "bench"], check=True,
                                 capture_output=True).stdout
        subprocess.run(["tar", "-x", "-C", tree], input=archive, check=True)
    return tree


def build(label, revision, flags, scratch):
    tree = tree_of(revision, scratch)
    # The models' sources: src/geometry before the split, src/arithmetic and src/scenes after it.
    folders = [os.path.join(tree, "src", d) for d in ("geometry", "arithmetic", "scenes")
               if os.path.isdir(os.path.join(tree, "src", d))]
    sources = sorted(os.path.join(d, f) for d in folders for f in os.listdir(d) if f.endswith(".cpp"))
    # Where the browser build's SDL header fix lies in that revision.
    compat = next(p for p in (os.path.join(tree, "src", "web", d, "sdl12_compat.h") for d in ("sdl", ""))
                  if os.path.exists(p))
    out = os.path.join(scratch, label + ".js")
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    subprocess.run(["em++", "-std=c++17", "-O2", "-ffp-contract=off", "-I" + os.path.join(tree, "src"),
                    "-include", compat, *flags,
                    os.path.join(tree, "bench", "core_bench.cpp"), os.path.join(tree, "bench", "gl_sink.cpp"),
                    *sources, os.path.join(tree, "src", "platform", "key_state.cpp"),
                    "--js-library", CLOCK, "-sSINGLE_FILE=1", "-sENVIRONMENT=node", "-o", out],
                   check=True, env=env)
    return out


def own_code_ms(program, frames, scenes):
    out = subprocess.run(["node", program, "--frames", str(frames), "--scenes", scenes], capture_output=True,
                         text=True, check=True).stdout
    return {int(m.group(1)): float(m.group(2)) for m in re.finditer(r"scene=(\d) .*median_ms=(\S+)", out)}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--frames", type=int, default=200)
    parser.add_argument("--scenes", default="23")
    parser.add_argument("builds", nargs="+", metavar="LABEL=REVISION[:FLAGS]")
    args = parser.parse_args()
    builds = []
    for given in args.builds:
        label, rest = given.split("=", 1)
        revision, _, flags = rest.partition(":")
        builds.append((label, revision, [f for f in flags.split(",") if f]))
    scenes = [int(s) for s in args.scenes]
    with tempfile.TemporaryDirectory() as scratch:
        programs = [build(label, revision, flags, scratch) for label, revision, flags in builds]
        runs = {label: {s: [] for s in scenes} for label, _, _ in builds}
        for _ in range(args.rounds):
            for (label, _, _), program in zip(builds, programs):
                for scene, ms in own_code_ms(program, args.frames, args.scenes).items():
                    runs[label][scene].append(ms)
    first = builds[0][0]
    base = {s: median(runs[first][s]) for s in scenes}
    print("| build | " + " | ".join("scene %d ms | ratio" % s for s in scenes) + " |")
    print("|---|" + "---|---|" * len(scenes))
    for label, revision, flags in builds:
        cells = []
        for s in scenes:
            ms = median(runs[label][s])
            cells.append("%.3f | %.3f" % (ms, ms / base[s]))
        name = " ".join([label + " (" + revision + ")"] + flags)
        print("| %s | %s |" % (name, " | ".join(cells)))
    print("\n%d rounds of %d frames; medians over the rounds of each run's per-frame median, CPU time." %
          (args.rounds, args.frames))


if __name__ == "__main__":
    main()
