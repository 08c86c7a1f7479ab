#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Soak: scene 2 with the turn keys held on an own Xvfb for SECONDS at the program's pace, counted as its
frames (100 a second), not by the clock. The program's own heap (tests/robustness/own_heap.c: the blocks
its own code allocated and has not freed, read at the end of a frame) must not grow after the scene's
first second by more than OWN_GROWTH_BYTES or OWN_GROWTH_BLOCKS; the soak fails as soon as it does.

The process's resident size and whole heap are printed beside it, for the record, and not judged: Mesa's
llvmpipe compiles and keeps a variant when a new state first comes up, and glibc raises its mmap
threshold, so both step at moments no test can foresee. What the program asks of GL per frame, where a
leak of GL objects would show, is checked call by call by the traced end-to-end tests.

Usage: soak.py ORVANE WM_DELETE [SECONDS [EVERY]]   (SECONDS defaults to $SOAK_SECONDS, else 60)
A line of readings every EVERY seconds of frames (default 10).
"""

import os
import sys
import tempfile
import time

from testkit import REPO, procs, viewer, xserver
from testkit.own_heap import OwnHeap

TURN_KEYS = ["q", "w", "e"]
FRAMES_A_SECOND = 100
# A sound program's own heap is the same at the end of every frame of the scene; the bounds leave room
# for a buffer that grows once, and a leak of 1 KiB or of one block a frame passes them within a second.
OWN_GROWTH_BYTES = 64 * 1024
OWN_GROWTH_BLOCKS = 64


def main():
    binary, viewer.WM_DELETE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else float(os.environ.get("SOAK_SECONDS", 60))
    every = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
    soak_frames, every_frames = int(seconds * FRAMES_A_SECOND), max(1, int(every * FRAMES_A_SECOND))
    faults = []
    with tempfile.TemporaryDirectory(prefix="orvane-soak-") as tmp, xserver.XServer(park_pointer=True) as x:
        counter = OwnHeap(tmp)
        with viewer.Viewer(x, binary=binary, cwd=REPO, env=counter.env()) as app:
            app.wait_window()
            app.show_frames(2)
            # A soak of the info screen would pass as well: hold 2 until the cloud shows.
            viewer.start_scene(app, "2")
            app.key_down(*TURN_KEYS)
            began = time.monotonic()
            try:
                start = counter.wait_frames(counter.read().frames + FRAMES_A_SECOND, app)
                if start.frame_blocks == 0:
                    faults.append("the counter saw none of the program's own blocks: the preload did not take")
                def grown_past(reading):
                    return (reading.frame_bytes - start.frame_bytes > OWN_GROWTH_BYTES or reading.untracked
                            or reading.frame_blocks - start.frame_blocks > OWN_GROWTH_BLOCKS)
                last = start
                while not faults and last.frames - start.frames < soak_frames:
                    last = counter.wait_frames(min(last.frames + every_frames, start.frames + soak_frames), app,
                                               stop=grown_past)
                    grown, blocks = last.frame_bytes - start.frame_bytes, last.frame_blocks - start.frame_blocks
                    print("soak: frame %6d of the scene (%4.0f s): the program's own heap %d B in %d blocks"
                          " (%+d B, %+d); the whole heap %d KiB, VmRSS %d KiB"
                          % (last.frames - start.frames, time.monotonic() - began, last.frame_bytes,
                             last.frame_blocks, grown, blocks, last.process_heap // 1024,
                             procs.resident_kib(app.proc.pid)), flush=True)
                    if grown_past(last):
                        faults.append("the program's own heap grew by %d B in %d blocks over %d frames%s"
                                      % (grown, blocks, last.frames - start.frames,
                                         " (more blocks than the counter holds)" if last.untracked else ""))
            finally:
                app.key_up(*TURN_KEYS)
            app.tap("Escape")
            status = app.wait_exit()
            stderr = app.stderr()
    print("soak: scene 2, turn keys held %d frames after its first second; the program's own heap at the end"
          " of a frame %d B in %d blocks, then %d B in %d blocks (%+d B), %d blocks allocated meanwhile;"
          " status %d"
          % (last.frames - start.frames, start.frame_bytes, start.frame_blocks, last.frame_bytes,
             last.frame_blocks, last.frame_bytes - start.frame_bytes,
             last.own_allocations - start.own_allocations, status))
    if status != 0:
        faults.append("exit status %d" % status)
    if stderr:
        faults.append("standard error:\n" + stderr)
    if faults:
        print("soak: FAILED (allowed: growth within %d B and %d blocks, status 0, nothing on stderr): %s"
              % (OWN_GROWTH_BYTES, OWN_GROWTH_BLOCKS, "; ".join(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
