#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Puts the files that make the built page an installable app beside it: the
manifest, the icons at 192 and 512 pixels, and the service worker with this
build's version (a digest of all the files it keeps) and its file list.

Run as: app_files.py BUILD_DIR (after the page, its script, wasm and data are built there)."""

import hashlib
import json
import os
import shutil
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PAGE = os.path.join(REPO, "src", "web", "page")
ICONS = os.path.join(REPO, "packaging", "icons")
KEPT = ["orvane.html", "orvane.js", "orvane.wasm", "orvane.data", "orvane.webmanifest",
        "orvane-192.png", "orvane-512.png"]


def main():
    out = sys.argv[1]
    shutil.copyfile(os.path.join(PAGE, "orvane.webmanifest"), os.path.join(out, "orvane.webmanifest"))
    for size in (192, 512):
        name = "orvane-%d.png" % size
        shutil.copyfile(os.path.join(ICONS, name), os.path.join(out, name))
    digest = hashlib.sha256()
    for name in KEPT:
        with open(os.path.join(out, name), "rb") as f:
            data = f.read()
        digest.update(b"%s %d\n" % (name.encode(), len(data)))
        digest.update(data)
    with open(os.path.join(PAGE, "service_worker.js")) as f:
        worker = f.read()
    worker = worker.replace("'@VERSION@'", json.dumps(digest.hexdigest()[:16]))
    worker = worker.replace("@FILES@", json.dumps(KEPT))
    with open(os.path.join(out, "orvane-sw.js"), "w") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
