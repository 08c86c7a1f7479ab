# SPDX-License-Identifier: MIT
"""Where a benchmark run comes from and where its tables are kept.

Every table a benchmark writes starts with the machine (CPU, cores used of all), the load, the date, the
commit and the command, and goes to a file of its own under bench/results/, named by its date and commit:
no run replaces another, so a run that the docs quote stays theirs. A run whose load was too high to mean
anything says so at its top, and its file name says "loaded".
"""

import os
import re
import subprocess
import time

from testkit import REPO

RESULTS = os.path.join(REPO, "bench", "results")
# The first words of a loaded run's table, and what tells it apart.
LOADED = "Too loaded to mean anything"


def cpu_model():
    """The CPU's model name as /proc/cpuinfo gives it ("" where it names none, as on some ARM64)."""
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return ""


def commit():
    """The short commit checked out, with "+ changes" when tracked files differ from it; "unknown" for a
    tree that is no checkout or a machine without git (the Debian 13 root gets an archive of the tree)."""
    def git(*args):
        return subprocess.run(["git", "-C", REPO] + list(args), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True)
    try:
        head = git("rev-parse", "--short", "HEAD").stdout.strip()
        changed = bool(head) and git("diff", "--quiet", "HEAD").returncode == 1
    except FileNotFoundError:
        return "unknown"
    return (head or "unknown") + (" + changes" if changed else "")


def one_minute(load):
    """The 1-minute figure of a load average as /proc/loadavg gives it ("3.50 3.42 3.92")."""
    return float(load.split()[0])


def too_loaded(loads, cores):
    """Whether a run was too loaded to mean anything: at some reading more runnable threads than the machine
    has cores, so that a figure measures the wait for a CPU rather than the work."""
    return max(one_minute(load) for load in loads) > cores


def cores_used():
    """The CPUs this process may run on, as taskset -c names them ("13,14"), and how many."""
    cpus = sorted(os.sched_getaffinity(0))
    return ",".join(str(c) for c in cpus), len(cpus)


def header(command, loads, used_cores, all_cores, when, model, revision):
    """The lines that open a run's tables: machine, load, date, commit, command, and the verdict on the load.
    used_cores is a count, or (taskset's list, count) where the run was confined to some CPUs."""
    loaded = too_loaded(loads, all_cores)
    cpus, used_cores = used_cores if isinstance(used_cores, tuple) else (None, used_cores)
    lines = []
    if loaded:
        lines += ["**%s:** the load average reached %.1f on %d cores. Its figures are kept for the record and"
                  " replace no quieter run's." % (LOADED, max(one_minute(load) for load in loads), all_cores), ""]
    confined = " (`taskset -c %s`)" % cpus if cpus and used_cores < all_cores else ""
    lines += ["- Machine: %s, %d of its %d cores used%s" % (model or "CPU not named", used_cores, all_cores, confined),
              "- Load average (1, 5, 15 minutes), before / after the run's parts: %s" % " / ".join(loads),
              "- Date: %s" % time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime(when)),
              "- Commit: %s" % revision,
              "- Command: `%s`" % command]
    return lines


def result_path(kind, when, revision, loaded, directory=RESULTS):
    """A new file for a run's tables: DIRECTORY/DATE-TIME-COMMIT-KIND[-loaded].md, never one that exists."""
    stamp = time.strftime("%Y-%m-%d-%H%M", time.gmtime(when))
    name = "%s-%s-%s%s" % (stamp, re.sub(r"[^0-9a-z]+", "", revision.split()[0]), kind, "-loaded" if loaded else "")
    path = os.path.join(directory, name + ".md")
    n = 1
    while os.path.exists(path):
        n += 1
        path = os.path.join(directory, "%s-%d.md" % (name, n))
    return path
