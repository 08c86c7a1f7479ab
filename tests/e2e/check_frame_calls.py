#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks that one frame of each scene still makes exactly the GL calls, with
exactly the arguments, that the known-good build made.

    check_frame_calls.py FRAME_BENCH REFERENCE [--save DIR] [--against DIR] [--update] [--sdl-dir DIR]

Each scene's frame is drawn by `FRAME_BENCH --frames 1 --scenes N` under
`apitrace trace` on an own X server (testkit.xserver) and listed call by call (testkit.frame_calls).
REFERENCE holds the call count and a digest of every block of the known-good
listing, so a change is located to its first differing block of calls.
--save DIR keeps the listings (DIR/sceneN.txt); --against DIR compares them
call by call with listings saved from another build; --update rewrites
REFERENCE from this build. --sdl-dir DIR runs FRAME_BENCH with the libSDL-1.2
found in DIR (e.g. the compatibility library over SDL2), whose frames must
hold the same calls.
"""

import argparse
import hashlib
import os
import subprocess
import sys
import tempfile

from testkit import frame_calls
from testkit.xserver import XServer

SCENES = (1, 2, 3)
BLOCK = 4096


def record(frame_bench, scene, directory, display, sdl_dir=None):
    """The listing of one frame of the scene, one line per call."""
    trace = os.path.join(directory, "scene%d.trace" % scene)
    env = dict(os.environ, DISPLAY=display)
    if sdl_dir:
        env["LD_LIBRARY_PATH"] = ":".join(p for p in (sdl_dir, env.get("LD_LIBRARY_PATH")) if p)
    subprocess.run(["apitrace", "trace", "-o", trace, frame_bench, "--frames", "1", "--scenes", str(scene)],
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return [frame_calls.text_line(name, values) for name, values in frame_calls.read_frame(trace)]


def digests(lines):
    return [hashlib.sha256("".join(line + "\n" for line in lines[i:i + BLOCK]).encode()).hexdigest()[:16]
            for i in range(0, len(lines), BLOCK)]


def read_reference(path):
    reference = {}
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "scene":
                scene = int(words[1])
                reference[scene] = (int(words[3]), [])
            elif words[0] == "block":
                reference[scene][1].append(words[2])
    return reference


def write_reference(path, listings):
    with open(path, "w") as f:
        f.write("# One frame of each scene from frame_bench --frames 1, listed call by call by\n"
                "# testkit.frame_calls: the call count and a digest of every block of %d calls.\n"
                "# Written by check_frame_calls.py --update from a known-good build.\n" % BLOCK)
        for scene, lines in sorted(listings.items()):
            f.write("scene %d calls %d\n" % (scene, len(lines)))
            for i, digest in enumerate(digests(lines)):
                f.write("block %d %s\n" % (i, digest))


def first_difference(lines, other):
    for i, (a, b) in enumerate(zip(lines, other)):
        if a != b:
            return i
    return min(len(lines), len(other))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("frame_bench")
    parser.add_argument("reference")
    parser.add_argument("--save", help="keep the listings in this directory")
    parser.add_argument("--against", help="compare call by call with the listings in this directory")
    parser.add_argument("--update", action="store_true", help="rewrite the reference from this build")
    parser.add_argument("--sdl-dir", help="run frame_bench with the libSDL-1.2 in this directory")
    args = parser.parse_args()

    listings = {}
    with tempfile.TemporaryDirectory(prefix="orvane-frame-calls-") as tmp, XServer(screen="1024x576x24") as x:
        for scene in SCENES:
            listings[scene] = record(args.frame_bench, scene, tmp, x.display, args.sdl_dir)
    if args.save:
        os.makedirs(args.save, exist_ok=True)
        for scene, lines in listings.items():
            with open(os.path.join(args.save, "scene%d.txt" % scene), "w") as f:
                f.write("".join(line + "\n" for line in lines))
    if args.update:
        write_reference(args.reference, listings)
        print("wrote %s" % args.reference)
        return 0

    failed = False
    reference = read_reference(args.reference)
    for scene, lines in sorted(listings.items()):
        count, blocks = reference[scene]
        mine = digests(lines)
        if len(lines) == count and mine == blocks:
            print("scene %d: %d calls, all as in the reference" % (scene, len(lines)))
        else:
            failed = True
            block = first_difference(mine, blocks)
            print("scene %d: %d calls against %d in the reference; first difference within calls %d to %d"
                  % (scene, len(lines), count, block * BLOCK, block * BLOCK + BLOCK - 1))
        if args.against:
            with open(os.path.join(args.against, "scene%d.txt" % scene)) as f:
                other = f.read().splitlines()
            i = first_difference(lines, other)
            if i == len(lines) == len(other):
                print("scene %d: identical call by call to %s" % (scene, args.against))
            else:
                failed = True
                print("scene %d: call %d differs from %s:\n  this:  %s\n  there: %s"
                      % (scene, i, args.against, lines[i] if i < len(lines) else "(end)",
                         other[i] if i < len(other) else "(end)"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
