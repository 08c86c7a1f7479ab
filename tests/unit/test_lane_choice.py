#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The lane path the models take in the build users get: the widest this CPU runs, as /proc/cpuinfo
tells it apart from the program, or the one ORVANE_LANES asks for; a path the CPU does not run, or
the build does not carry, is refused in one line with exit status 4, by the viewer before its window.

    test_lane_choice.py IDENTITY_CHECK ORVANE
"""

import os
import platform
import re
import subprocess
import sys
import unittest

# The paths of each machine, narrowest first, with the /proc/cpuinfo flag that says the CPU runs it.
PATHS = {"x86_64": [("sse2", "sse2"), ("avx2", "avx2"), ("avx512", "avx512f")], "aarch64": [("neon", None)]}
REFUSED = 4
QUICK = ["--angles", "4294967295", "--midpoints", "4294967295", "--depths", "0", "--random", "0",
         "--program", "0", "--lanes", "none"]
# A bound for a program that ends at once, never a figure the test checks.
BOUND = 120

IDENTITY_CHECK, ORVANE = sys.argv[1:3] if len(sys.argv) >= 3 else ("build/tests/proofs/identity_check",
                                                                   "build/orvane")


def cpu_flags():
    """The flags of the first processor in /proc/cpuinfo."""
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith(("flags", "Features")):
                return set(line.split(":", 1)[1].split())
    return set()


def run(command, asked, **extra):
    """(status, stdout, stderr) of the command with ORVANE_LANES=asked, or without it for None."""
    env = {k: v for k, v in os.environ.items() if k != "ORVANE_LANES"}
    if asked is not None:
        env["ORVANE_LANES"] = asked
    env.update(extra)
    done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=BOUND)
    return done.returncode, done.stdout, done.stderr


class LaneChoiceTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        machine = platform.machine()
        if machine not in PATHS:
            raise unittest.SkipTest("no lane paths known for " + machine)
        flags = cpu_flags()
        status, out, _ = run([IDENTITY_CHECK] + QUICK, None)
        carried = re.search(r"lane paths carried:([\w ]*);", out)
        assert status == 0 and carried, out
        cls.carried = carried.group(1).split()
        names = [name for name, _ in PATHS[machine]]
        # Every path from the build's own target up to the widest: what a plain build carries.
        assert cls.carried and cls.carried == names[names.index(cls.carried[0]):], cls.carried
        cls.runs = [name for name, flag in PATHS[machine] if name in cls.carried and (flag is None or flag in flags)]
        cls.lacks = [name for name in cls.carried if name not in cls.runs]
        cls.foreign = "neon" if machine == "x86_64" else "avx2"

    def models_take(self, asked):
        status, out, err = run([IDENTITY_CHECK] + QUICK, asked)
        self.assertEqual((status, err), (0, ""), out)
        return re.search(r"\(the models take (\w+)\)", out).group(1)

    def assert_refused(self, command, asked, why):
        status, out, err = run(command, asked, SDL_VIDEODRIVER="dummy", DISPLAY="")
        self.assertEqual(status, REFUSED, out + err)
        self.assertEqual(err, "")
        self.assertRegex(out, r"\AORVANE_LANES=%s: %s \(lane paths here: %s\)\n\Z" % (asked, why, " ".join(self.runs)))

    def test_the_models_take_the_widest_path_this_cpu_runs(self):
        self.assertEqual(self.models_take(None), self.runs[-1], "carried %s, this CPU runs %s" %
                         (self.carried, self.runs))

    def test_each_path_asked_for_is_taken_where_the_cpu_runs_it(self):
        # The narrower the path asked for, the more of the choice it passes through.
        for asked in self.runs:
            with self.subTest(asked=asked):
                self.assertEqual(self.models_take(asked), asked)

    def test_a_path_this_cpu_does_not_run_is_refused_in_words(self):
        if not self.lacks:
            self.skipTest("this CPU runs every path of the build: %s" % self.carried)
        for command in ([IDENTITY_CHECK] + QUICK, [ORVANE]):
            for asked in self.lacks:
                with self.subTest(command=command[0], asked=asked):
                    self.assert_refused(command, asked, "this CPU does not run that lane path")

    def test_a_path_the_build_does_not_carry_is_refused_in_words(self):
        for command in ([IDENTITY_CHECK] + QUICK, [ORVANE]):
            for asked in (self.foreign, "fastest"):
                with self.subTest(command=command[0], asked=asked):
                    self.assert_refused(command, asked, "this build has no lane path of that name")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
