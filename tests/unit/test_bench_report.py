#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""bench/report.py on fixed runs: the medians it takes, the ratios and verdicts it works out, and where
they land in the tables."""

import importlib.util
import os
import tempfile
import unittest

from testkit import REPO, bench_runs

_SPEC = importlib.util.spec_from_file_location("report", os.path.join(REPO, "bench", "report.py"))
report = importlib.util.module_from_spec(_SPEC)
_SPEC.loader.exec_module(report)

# Three rounds per scene; scene 2's frame medians 20.0 (of 30.0, 20.0, 10.0) against a floor of 16.0.
RUNS = """\
frame 1 frame scene=1 frames=3 median_ms=5.0 p95_ms=6.0
floor 1 floor scene=1 frames=3 median_ms=4.0 p95_ms=4.5
core 1 core scene=1 frames=3 median_ms=0.1 p95_ms=0.2
frame 2 frame scene=2 frames=3 median_ms=30.0 p95_ms=31.0
frame 2 frame scene=2 frames=3 median_ms=20.0 p95_ms=21.0
frame 2 frame scene=2 frames=3 median_ms=10.0 p95_ms=11.0
floor 2 floor scene=2 frames=3 median_ms=16.0 p95_ms=17.0
core 2 core scene=2 frames=3 median_ms=4.0 p95_ms=4.4
frame 3 frame scene=3 frames=3 median_ms=8.0 p95_ms=9.0
floor 3 floor scene=3 frames=3 median_ms=0 p95_ms=0
core 3 core scene=3 frames=3 median_ms=0.3 p95_ms=0.4
old_frame 2 frame scene=2 frames=3 median_ms=24.0 p95_ms=25.0
old_core 2 core scene=2 frames=3 median_ms=8.0 p95_ms=9.0
old_frame 3 frame scene=3 frames=3 median_ms=9.0 p95_ms=9.5
old_core 3 core scene=3 frames=3 median_ms=0.6 p95_ms=0.7
projection_old - "projection_per_vertex",100,30.0,29.0,ns,,,,,
projection_old - "projection_per_vertex",100,50.0,49.0,ns,,,,,
projection_new - "projection_per_vertex",100,15.0,14.0,ns,,,,,
projection_new - "projection_per_vertex",100,25.0,24.0,ns,,,,,
projection_pair - "projection_pair",100,36.0,35.0,ns,,,,,
projection_pair - "projection_pair",100,44.0,43.0,ns,,,,,
"""
PACING = """\
info rest swaps=500 fps=100.00 median_ms=10.000 p95_ms=10.5 p99_ms=11.0 min_ms=9.0 max_ms=12.0
1 rest swaps=500 fps=100.00 median_ms=10.000 p95_ms=10.5 p99_ms=11.0 min_ms=9.0 max_ms=12.0
1 turning swaps=400 fps=80.00 median_ms=12.500 p95_ms=14.0 p99_ms=15.0 min_ms=9.0 max_ms=16.0
"""
MICRO = """\
name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,error_occurred,error_message
"projection_per_vertex",23258,57.3942,57.3886,ns,,1.74251e+07,,,
"construct_hypercube",90,25426.8,15705,ns,,,,,
"""


# 2027-01-04 16:30 UTC.
WHEN = 1799080200


def arguments(tmp, *options, load_after="4 5 6"):
    paths = []
    for name, text in (("runs", RUNS), ("pacing", PACING), ("micro", MICRO), ("identity", "0 mismatches\n")):
        paths.append(os.path.join(tmp, name))
        with open(paths[-1], "w") as f:
            f.write(text)
    return report.parse_args(paths + [
        "--frames", "3", "--rounds", "3", "--cores", "2", "--all-cores", "15", "--pace-skip", "1",
        "--pace-seconds", "5", "--renderer", "llvmpipe", "--load-before", "1.50 2 3", "--load-after", load_after,
        "--command", "scripts/bench.sh", "--cpu", "AMD EPYC", "--commit", "abc1234",
        "--results-dir", os.path.join(tmp, "results")] + list(options))


class ReportTest(unittest.TestCase):
    def render(self, *options, load_after="4 5 6"):
        with tempfile.TemporaryDirectory() as tmp:
            return report.report(arguments(tmp, *options, load_after=load_after), WHEN).splitlines()

    def test_where_the_figures_come_from(self):
        lines = self.render()
        for line in ("- Machine: AMD EPYC, 2 of its 15 cores used",
                     "- Load average (1, 5, 15 minutes), before / after the run's parts: 1.50 2 3 / 4 5 6",
                     "- Date: 2027-01-04 16:30 UTC", "- Commit: abc1234", "- Command: `scripts/bench.sh`"):
            self.assertIn(line, lines)
        self.assertFalse(any(bench_runs.LOADED in line for line in lines))
        # More runnable threads than cores at either reading: the top of the tables says so.
        loaded = self.render(load_after="15.01 9 9")
        self.assertTrue(loaded[2].startswith("**%s:** the load average reached 15.0 on 15 cores" % bench_runs.LOADED))
        self.assertTrue(self.render(load_after="15.00 9 9")[2].startswith("- Machine:"))
        # Confined to some of the machine's CPUs, the run names them as taskset does.
        self.assertIn("- Machine: AMD EPYC, 2 of its 15 cores used (`taskset -c 13,14`)",
                      self.render("--cpus", "13,14"))
        self.assertIn("- Machine: AMD EPYC, 15 of its 15 cores used",
                      self.render("--cpus", "0-14", "--cores", "15"))

    def test_medians_and_ratios(self):
        self.assertEqual(report.median(["30.0", "20.0", "10.0"]), "20.0")
        # An even count takes the lower middle one, as the runs' own figures, never a mean of two.
        self.assertEqual(report.median(["9", "10", "11", "100"]), "10")
        self.assertEqual(report.ratio("20.0", "16.0"), "1.250")
        self.assertEqual(report.ratio("8.0", "0"), "0.000")
        self.assertEqual(report.percent("4.0", "20.0"), "20.0 %")
        self.assertEqual(report.field("p95_ms", "frame scene=2 median_ms=1.5 p95_ms=2.5"), "2.5")

    def test_tables(self):
        lines = self.render()
        self.assertIn("| 2 | 20.0 | 21.0 | 16.0 | 17.0 | 1.250 | 4.0 | 4.4 | 20.0 % |", lines)
        self.assertIn("| 3 | 8.0 | 9.0 | 0 | 0 | 0.000 | 0.3 | 0.4 | 3.8 % |", lines)
        self.assertIn("| info screen | none | 500 | 100.00 | 10.000 | 10.5 | 11.0 | 9.0 | 12.0 |", lines)
        self.assertIn("| 1 | q, w, e held | 400 | 80.00 | 12.500 | 14.0 | 15.0 | 9.0 | 16.0 |", lines)
        self.assertIn("| scene 2 frame at most 1.15 x floor | 1.250 | no |", lines)
        self.assertIn("| own code at most 15 % of scene 2's frame | 20.0 % | no |", lines)
        self.assertIn("| scene 1 (rest): 100 fps, median period 10.0 ms, p99 at most 12 ms |"
                      " 100.00 fps, 10.000 ms, 11.0 ms | yes |", lines)
        self.assertIn("| scene 1 (turning): 100 fps, median period 10.0 ms, p99 at most 12 ms |"
                      " 80.00 fps, 12.500 ms, 15.0 ms | no |", lines)
        self.assertIn("| projection_per_vertex | 57.4 ns | 57.4 ns |", lines)
        self.assertIn("| construct_hypercube | 25426.8 ns | 15705.0 ns |", lines)
        self.assertNotIn("## Before and after", lines)

    def test_before_and_after(self):
        lines = self.render("--against", "abc1234")
        self.assertIn("## Before and after", lines)
        self.assertIn("| projection_per_vertex ns (median of 9 runs) | 30.0 | 15.0 | 0.500 | at most 20 | yes |", lines)
        self.assertIn("| projection_pair ns per vertex, two side by side (new only) | - | 18.0 | 0.600 |"
                      " at most 20 | yes |", lines)
        self.assertIn("| scene 2 own code median ms | 8.0 | 4.0 | 0.500 | at most 1.0 | no |", lines)
        self.assertIn("| scene 3 own code median ms | 0.6 | 0.3 | 0.500 | - | - |", lines)
        self.assertIn("| scene 2 frame / floor (floor 16.0 ms) | 1.500 | 1.250 | 0.833 | at most 1.05 | no |", lines)


class KeepingTest(unittest.TestCase):
    """A run's tables never replace a quotable run's: each goes to a new dated file, and a loaded run never
    over an OUTPUT that holds a quiet one."""

    def test_where_each_run_goes(self):
        with tempfile.TemporaryDirectory() as tmp:
            results = os.path.join(tmp, "results")
            quiet, loaded = os.path.join(tmp, "quiet.md"), os.path.join(tmp, "loaded.md")
            with open(quiet, "w") as f:
                f.write("# Benchmark results\n\n- Machine: AMD EPYC\n")
            with open(loaded, "w") as f:
                f.write("# Benchmark results\n\n**%s:** the load average reached 119.1\n" % bench_runs.LOADED)
            dated = os.path.join(results, "2027-01-04-1630-abc1234-bench")
            cases = [  # (OUTPUT, 1-minute load after, where the tables go[, option])
                (None, "4", dated + ".md"),
                (None, "40", dated + "-loaded.md"),
                (quiet, "4", quiet),
                (quiet, "40", dated + "-loaded.md"),
                (loaded, "40", loaded),
                (os.path.join(tmp, "new.md"), "40", os.path.join(tmp, "new.md")),
                # A smoke run goes where it is told at any load (CI's build/bench-smoke.md): its figures mean
                # nothing, and it is never kept under bench/results/.
                (quiet, "40", quiet, "--smoke"),
            ]
            for output, load, expected, *smoke in cases:
                with self.subTest(output=output, load=load, smoke=smoke):
                    args = arguments(tmp, *(["--output", output] if output else []) + smoke, load_after=load + " 1 1")
                    self.assertEqual(report.destination(args, WHEN), expected)
            # A second run in the same minute gets a file of its own.
            os.makedirs(results)
            open(dated + ".md", "w").close()
            self.assertEqual(report.destination(arguments(tmp), WHEN), dated + "-2.md")


if __name__ == "__main__":
    unittest.main(verbosity=2)
