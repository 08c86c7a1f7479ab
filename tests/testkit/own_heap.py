# SPDX-License-Identifier: MIT
"""The program's own heap as tests/robustness/own_heap.c counts it: preloaded into the viewer, it counts the
blocks the main executable's code allocates and has not freed, and publishes them at the end of each frame.

    counter = OwnHeap(tmpdir)
    with Viewer(x, env=counter.env()) as app:
        reading = counter.wait_frames(100, app)   # the record at the end of the program's 100th frame
        reading.frame_bytes, reading.frame_blocks
"""

import collections
import os
import struct
import time

from testkit import viewer
from testkit.procs import TimedOut

# The record the preload publishes: 64-bit words in this order (the enum in own_heap.c).
FIELDS = ("magic", "sequence", "frames", "frame_bytes", "frame_blocks", "own_allocations", "process_heap",
          "untracked")
MAGIC = 0x31504145484E574F
Reading = collections.namedtuple("Reading", FIELDS[2:])


def library():
    """The preload, built beside wm_delete's directory (build/tests/robustness/own_heap.so)."""
    return os.path.join(os.path.dirname(os.path.dirname(viewer.WM_DELETE)), "robustness", "own_heap.so")


class OwnHeap:
    """The preload's record in a file of tmpdir; env() is what the viewer runs with."""

    def __init__(self, tmpdir):
        self.path = os.path.join(tmpdir, "own-heap")

    def env(self, base=None):
        """A copy of base (default os.environ) that preloads the counter, publishing to this record."""
        env = dict(os.environ if base is None else base)
        env["LD_PRELOAD"] = " ".join(filter(None, [library(), env.get("LD_PRELOAD")]))
        env["ORVANE_OWN_HEAP"] = self.path
        return env

    def read(self):
        """The record as of the last frame's end, or None before the program has published one."""
        while True:
            first, again = self._words(), self._words()
            if first is None or again is None:
                return None
            # The same twice and even: no frame's end wrote it meanwhile.
            if first == again and first["sequence"] % 2 == 0:
                if first["magic"] != MAGIC or first["frames"] == 0:
                    return None
                return Reading(*(first[name] for name in FIELDS[2:]))

    def _words(self):
        try:
            with open(self.path, "rb") as f:
                data = f.read(8 * len(FIELDS))
        except FileNotFoundError:
            return None
        if len(data) < 8 * len(FIELDS):
            return None
        return dict(zip(FIELDS, struct.unpack("<%dQ" % len(FIELDS), data)))

    def wait_frames(self, count, app, stop=None, timeout=viewer.HOLD_TIMEOUT):
        """Waits until the program has ended `count` frames since it started, or until stop(reading) is true
        of a reading before that; returns that reading. However slow the frames, only `timeout` seconds
        without a new one end the wait."""
        seen, since = None, time.monotonic()
        while True:
            if not app.running():
                raise AssertionError("the program ended (status %s) after %s frames"
                                     % (app.proc.returncode, getattr(self.read(), "frames", 0)))
            reading = self.read()
            if reading and (reading.frames >= count or (stop and stop(reading))):
                return reading
            frames = reading.frames if reading else 0
            if frames != seen:
                seen, since = frames, time.monotonic()
            elif time.monotonic() - since > timeout:
                raise TimedOut("no frame of the program's own for %.0f s, at %d of %d" % (timeout, frames, count))
            time.sleep(0.05)
