# SPDX-License-Identifier: MIT
"""The record of each fault case, for the CI's table (fault_table.py)."""

import json
import os


def sdl_library():
    """Which SDL 1.2 the program gets: as the runner names it (scripts/lib/sdl12_library.sh --kind), else
    the compatibility library when the runner put it first."""
    named = os.environ.get("ORVANE_SDL12")
    if named:
        return named
    return "sdl12-compat" if "sdl12-compat" in os.environ.get("LD_LIBRARY_PATH", "") else "classic"


def record(case, status, stdout):
    """Appends one fault case to the file named by ORVANE_FAULT_REPORT, for the CI's table."""
    path = os.environ.get("ORVANE_FAULT_REPORT")
    if not path:
        return
    with open(path, "a") as f:
        f.write(json.dumps({"sdl": sdl_library(), "case": case, "status": status,
                            "lines": stdout.splitlines()}) + "\n")
