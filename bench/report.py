#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The arithmetic and the tables of scripts/bench.sh: medians of the runs, ratios and the markdown of a
run's file under bench/results/, from the lines the benchmark programs printed.

    report.py RUNS PACING MICRO_CSV IDENTITY [--smoke] [--against REV] --frames N --rounds N --cores N
              --all-cores N [--cpus LIST] [--cpu TEXT] [--commit TEXT] --pace-skip S --pace-seconds S --renderer TEXT --load-before TEXT --load-after TEXT
              --command TEXT [--output FILE]

The tables go to standard output and to a new dated file under bench/results/ (testkit.bench_runs), or to
FILE; a loaded run never replaces a FILE that holds a run quiet enough to quote, and goes to its own
dated file instead.

RUNS holds one line per run: "KIND SCENE LINE", KIND one of frame, floor, core, old_frame, old_core
(LINE the program's key=value line) or projection_old, projection_new, projection_pair (SCENE "-",
LINE micro_bench's CSV row). PACING holds "SCENE STATE LINE" per swap_watch run (bench/pacing.py).
"""

import argparse
import csv
import os
import re
import sys
import time

from testkit import bench_runs
from testkit.stats import median

SMOKE = "A smoke run"
# Vertices per iteration of each projection micro-benchmark.
PROJECTION_PER = {"projection_old": 1, "projection_new": 1, "projection_pair": 2}


def field(name, line):
    """The value of name=VALUE in a line of key=value words, as printed, or "" without one."""
    found = re.search(r"\b%s=(\S*)" % re.escape(name), line)
    return found.group(1) if found else ""


def ratio(a, b):
    b = float(b or 0)
    return "%.3f" % (float(a) / b if b > 0 else 0)


def percent(a, b):
    b = float(b or 0)
    return "%.1f %%" % (100 * float(a) / b if b > 0 else 0)


def verdict(condition):
    return "yes" if condition else "no"


def read_runs(path):
    """{(kind, scene): [values]}: median_ms and p95_ms of the frame, floor and core runs (kind_p95 for the
    latter), ns per vertex of the projection runs."""
    runs = {}
    with open(path) as f:
        for line in f:
            kind, scene, rest = line.rstrip("\n").split(" ", 2)
            if kind in PROJECTION_PER:
                row = next(csv.reader([rest]))
                runs.setdefault((kind, scene), []).append("%.1f" % (float(row[2]) / PROJECTION_PER[kind]))
                continue
            runs.setdefault((kind, scene), []).append(field("median_ms", rest))
            runs.setdefault((kind + "_p95", scene), []).append(field("p95_ms", rest))
    return {key: median(values) for key, values in runs.items()}


def read_pacing(path):
    """[(scene, state, swap_watch's line)] in the order measured."""
    with open(path) as f:
        return [tuple(line.rstrip("\n").split(" ", 2)) for line in f if line.strip()]


def micro_rows(path):
    """Table rows of micro_bench's CSV: name, time and CPU per iteration with their unit."""
    rows = []
    with open(path, newline="") as f:
        for row in csv.reader(f):
            if len(row) < 5 or row[0] == "name" or not row[4]:
                continue
            rows.append("| %s | %.1f %s | %.1f %s |" % (row[0], float(row[2]), row[4], float(row[3]), row[4]))
    return rows


def frame_table(m):
    out = ["| scene | frame median ms | frame p95 ms | floor median ms | floor p95 ms | frame / floor |"
           " own code median ms | own code p95 ms | own code / frame |",
           "|---|---|---|---|---|---|---|---|---|"]
    for s in "123":
        out.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            s, m["frame", s], m["frame_p95", s], m["floor", s], m["floor_p95", s],
            ratio(m["frame", s], m["floor", s]), m["core", s], m["core_p95", s], percent(m["core", s], m["frame", s])))
    return out


def pacing_table(pacing):
    out = ["| scene | keys | swaps | fps | median period ms | p95 ms | p99 ms | min ms | max ms |",
           "|---|---|---|---|---|---|---|---|---|"]
    for scene, state, line in pacing:
        out.append("| %s | %s | %s |" % ("info screen" if scene == "info" else scene,
                                         "none" if state == "rest" else "q, w, e held",
                                         " | ".join(field(k, line) for k in ("swaps", "fps", "median_ms", "p95_ms",
                                                                             "p99_ms", "min_ms", "max_ms"))))
    return out


def targets_table(m, pacing):
    out = ["| target | measured | met |", "|---|---|---|"]
    r = ratio(m["frame", "2"], m["floor", "2"])
    out.append("| scene 2 frame at most 1.15 x floor | %s | %s |" % (r, verdict(float(r) <= 1.15)))
    r = ratio(m["core", "2"], m["frame", "2"])
    out.append("| own code at most 15 %% of scene 2's frame | %s | %s |"
               % (percent(m["core", "2"], m["frame", "2"]), verdict(float(r) <= 0.15)))
    for scene, state, line in pacing:
        if scene not in ("1", "3"):
            continue
        fps, med, p99 = (float(field(k, line) or 0) for k in ("fps", "median_ms", "p99_ms"))
        out.append("| scene %s (%s): 100 fps, median period 10.0 ms, p99 at most 12 ms | %s fps, %s ms, %s ms | %s |"
                   % (scene, state, field("fps", line), field("median_ms", line), field("p99_ms", line),
                      verdict(fps >= 99.5 and 9.95 <= med < 10.05 and p99 <= 12)))
    return out


def before_after_table(m, rounds, revision):
    old, new, pair = m["projection_old", "-"], m["projection_new", "-"], m["projection_pair", "-"]
    out = ["Before: revision %s built beside this one; its benchmarks ran alternating with these, on the same"
           " machine in the same run." % revision,
           "The floor is the same for both: their frames make the same GL calls.", "",
           "| figure | before | after | after / before | target | met |", "|---|---|---|---|---|---|",
           "| projection_per_vertex ns (median of %d runs) | %s | %s | %s | at most 20 | %s |"
           % (rounds * 3, old, new, ratio(new, old), verdict(float(new) <= 20)),
           "| projection_pair ns per vertex, two side by side (new only) | - | %s | %s | at most 20 | %s |"
           % (pair, ratio(pair, old), verdict(float(pair) <= 20))]
    for s in "23":
        target = "at most 1.0 | %s" % verdict(float(m["core", s]) <= 1.0) if s == "2" else "- | -"
        out.append("| scene %s own code median ms | %s | %s | %s | %s |"
                   % (s, m["old_core", s], m["core", s], ratio(m["core", s], m["old_core", s]), target))
    for s in "23":
        b, a = ratio(m["old_frame", s], m["floor", s]), ratio(m["frame", s], m["floor", s])
        out.append("| scene %s frame / floor (floor %s ms) | %s | %s | %s | at most 1.05 | %s |"
                   % (s, m["floor", s], b, a, ratio(a, b), verdict(float(a) <= 1.05)))
    return out


def report(args, when):
    m = read_runs(args.runs)
    pacing = read_pacing(args.pacing)
    with open(args.identity) as f:
        identity = ["    " + line for line in f.read().splitlines()]
    out = ["# Benchmark results", ""]
    if args.smoke:
        out += [SMOKE + ", a handful of frames: its figures mean nothing.", ""]
    out += bench_runs.header(args.command, [args.load_before, args.load_after],
                             (args.cpus, args.cores) if args.cpus else args.cores, args.all_cores, when,
                             args.cpu, args.commit)
    out += ["- GL renderer: %s" % args.renderer,
           "- Frames: %d unpaced frames per run, %d runs each of frame, floor and own code, alternating;"
           " median of the runs' figures" % (args.frames, args.rounds), "",
           "## Frame cost against the GL floor", "",
           "Frame: update, both eye views and the swap of the scene, glFinish before each clock read, keys q, w and"
           " e held.",
           "Floor: the same frame's GL calls, recorded with apitrace and issued again from memory.",
           "Own code: the models' update and both eyes' draw built against a GL sink instead of libGL.", ""]
    out += frame_table(m)
    out += ["", "## Pacing of the real viewer", "",
            "Swap times of the unmodified viewer, seen as damage to its window; %s s per row after %s s settling."
            % (args.pace_seconds, args.pace_skip), ""]
    out += pacing_table(pacing)
    out += ["", "## Targets", ""] + targets_table(m, pacing) + [""]
    if args.against:
        out += ["## Before and after", ""] + before_after_table(m, args.rounds, args.against) + [""]
    out += ["## Micro-benchmarks", "", "| benchmark | time per iteration | CPU per iteration |", "|---|---|---|"]
    out += micro_rows(args.micro) + ["", "## Bit identity of the projection", ""] + identity
    return "\n".join(out) + "\n"


def parse_args(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for name in ("runs", "pacing", "micro", "identity"):
        parser.add_argument(name)
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("--against", help="the short name of the revision measured beside this one")
    parser.add_argument("--frames", type=int, required=True)
    parser.add_argument("--rounds", type=int, required=True)
    parser.add_argument("--cores", type=int, required=True, help="the cores the run could use")
    parser.add_argument("--cpus", help="taskset's list of them, where the run was confined")
    parser.add_argument("--all-cores", type=int, required=True, help="the machine's cores")
    for name in ("pace-skip", "pace-seconds", "renderer", "load-before", "load-after", "command"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--cpu", default=bench_runs.cpu_model())
    parser.add_argument("--commit", default=bench_runs.commit())
    parser.add_argument("--output", help="the file for the tables (default: a new one under bench/results/)")
    parser.add_argument("--results-dir", default=bench_runs.RESULTS)
    args = parser.parse_args(argv)
    if args.smoke and not args.output:
        parser.error("a smoke run's figures mean nothing: give it an --output outside bench/results/")
    return args


def quotable(path):
    """Whether the file at path holds a run's tables that were not too loaded to mean anything."""
    try:
        with open(path) as f:
            top = f.read(2000)
        return bench_runs.LOADED not in top and SMOKE not in top
    except OSError:
        return False


def destination(args, when):
    """Where this run's tables go: --output, unless this run is loaded and that file holds a quotable run,
    else a new dated file. A smoke run, whose figures mean nothing, goes to its --output whatever the load."""
    loaded = bench_runs.too_loaded([args.load_before, args.load_after], args.all_cores)
    if args.output and (args.smoke or not (loaded and quotable(args.output))):
        return args.output
    return bench_runs.result_path("bench", when, args.commit, loaded, args.results_dir)


def main():
    args = parse_args()
    when = time.time()
    text = report(args, when)
    sys.stdout.write(text)
    path = destination(args, when)
    if args.output and path != args.output:
        print("report.py: a loaded run does not replace %s; its tables are in %s" % (args.output, path))
    else:
        print("report.py: the tables are in %s" % path)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
