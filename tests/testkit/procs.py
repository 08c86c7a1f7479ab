# SPDX-License-Identifier: MIT
"""Processes the kit starts: each in its own process group, stopped whole, and never outliving the kit."""

import ctypes
import os
import signal
import time


class KitError(Exception):
    """A step of the kit could not be done (timeout, missing window, tool failure)."""


class TimedOut(KitError):
    """A wait's condition did not come true within its bound."""


_LIBC = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def die_with_parent():
    """Runs in a started child (preexec_fn): SIGTERM it when its parent dies, so no Xvfb outlives a killed test."""
    _LIBC.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def wait_until(predicate, timeout, interval=0.02, what="condition"):
    """Polls predicate() until it returns a true value, which is returned; raises KitError on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimedOut("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def group_stats(pgid):
    """(pid, the fields of /proc/PID/stat after the name: state, ppid, pgrp, ...) of each process in the
    process group pgid, zombies included."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == pgid:
            yield int(entry), fields


def group_members(pgid):
    """The ids of the live (not zombie) processes in the process group pgid."""
    return [pid for pid, fields in group_stats(pgid) if fields[0] != "Z"]


def group_report(pgid):
    """One line per process of the group: its name, id, state and CPU seconds so far."""
    lines = []
    for pid, fields in group_stats(pgid):
        try:
            with open("/proc/%d/comm" % pid) as f:
                name = f.read().strip()
        except OSError:
            name = "?"
        cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        lines.append("%s %d %s %.1f s CPU" % (name, pid, fields[0], cpu))
    return lines


def kill_group(proc, grace):
    """Stops a process started in its own session and all its group: SIGTERM, then SIGKILL after grace seconds."""
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, 5.0)):
        if proc.poll() is not None and not group_members(proc.pid):
            return
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            pass
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            if proc.poll() is not None and not group_members(proc.pid):
                return
            time.sleep(0.02)


def resident_kib(pid, field="VmRSS"):
    """A memory figure of the process from /proc: VmRSS (resident now) or VmHWM (its peak), in KiB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise KitError("no %s for process %d" % (field, pid))
