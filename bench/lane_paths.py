#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The lane paths side by side with a build before them, in one run: the models' own code (core_bench)
of scenes 2 and 3 and the projection micro-benchmarks, each build in turn, round after round, so that
the machine's load falls on all alike. Prints a markdown table of medians and ratios to the first build.

    PYTHONPATH=tests bench/lane_paths.py [--rounds N] [--frames N] [--micro-time S] LABEL=BENCH_DIR[@PATH]...

The first LABEL is the build compared against (e.g. main=build-main/bench). @PATH runs that build's
models on one lane path, by ORVANE_LANES (e.g. avx2=build/bench@avx2). The micro-benchmarks of every
lane path come from the second build, which carries them all.
"""

import argparse
import csv
import io
import os
import re
import subprocess

from testkit.stats import median

# Vertices per iteration of each projection micro-benchmark.
PER_ITERATION = {"projection_per_vertex": 1, "projection_pair": 2}
LANES = 16


def environment(path):
    """The environment that asks for the lane path, or the plain one for None."""
    return dict(os.environ, ORVANE_LANES=path) if path else None


def own_code_ms(bench, scene, frames, path=None):
    out = subprocess.run([bench + "/core_bench", "--frames", str(frames), "--scenes", str(scene)],
                         capture_output=True, text=True, check=True, env=environment(path)).stdout
    return float(re.search(r"median_ms=(\S+)", out).group(1))


def projections_ns(bench, seconds):
    """ns per vertex of each projection benchmark of this build."""
    out = subprocess.run([bench + "/micro_bench", "--benchmark_filter=^projection", "--benchmark_format=csv",
                          "--benchmark_min_time=%g" % seconds], capture_output=True, text=True, check=True).stdout
    rows = csv.DictReader(io.StringIO(out[out.index('name,'):]))
    return {row["name"]: float(row["cpu_time"]) / PER_ITERATION.get(row["name"], LANES) for row in rows}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--micro-time", type=float, default=0.3)
    parser.add_argument("builds", nargs="+")
    args = parser.parse_args()
    builds, paths = [], {}
    for argument in args.builds:
        label, where = argument.split("=", 1)
        bench, _, path = where.partition("@")
        builds.append((label, bench))
        paths[label] = path or None
    core = {(label, scene): [] for label, _ in builds for scene in (2, 3)}
    micro = {}
    for _ in range(args.rounds):
        for i, (label, bench) in enumerate(builds):
            for scene in (2, 3):
                core[label, scene].append(own_code_ms(bench, scene, args.frames, paths[label]))
            if i < 2:
                for name, ns in projections_ns(bench, args.micro_time).items():
                    micro.setdefault((label, name), []).append(ns)
    before, after = builds[0][0], builds[1][0]
    print("| figure | %s | ratio to %s |" % (" | ".join(label for label, _ in builds), before))
    print("|---|%s---|" % ("---|" * len(builds)))
    for scene in (2, 3):
        medians = [median(core[label, scene]) for label, _ in builds]
        print("| scene %d own code median ms | %s | %s |" % (scene, " | ".join("%.3f" % m for m in medians),
                                                             " / ".join("%.3f" % (m / medians[0]) for m in medians[1:])))
    names = sorted({name for label, name in micro if label == after})
    for name in names:
        old = micro.get((before, name))
        new = median(micro[after, name])
        cells = ["%.1f" % median(old) if old else "-", "%.1f" % new] + ["" for _ in builds[2:]]
        ratio = "%.3f" % (new / median(old)) if old else "%.3f to projection_per_vertex" % (
            new / median(micro[before, "projection_per_vertex"]))
        print("| %s ns per vertex | %s | %s |" % (name, " | ".join(cells), ratio))
    print()
    print("Medians of %d rounds, the builds in turn in each round; own code over %d frames per run." %
          (args.rounds, args.frames))


if __name__ == "__main__":
    main()
