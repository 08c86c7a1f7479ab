#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Prints the fault matrix's records (JSON lines from ORVANE_FAULT_REPORT files)
as one table: each case with its status and console lines, per SDL library.

Usage: fault_table.py RECORDS...
"""

import json
import sys


def main():
    rows = {}
    for path in sys.argv[1:]:
        try:
            with open(path) as f:
                for line in f:
                    r = json.loads(line)
                    rows.setdefault(r["case"], {})[r["sdl"]] = r
        except FileNotFoundError:
            print("(no records in %s)" % path)
    libraries = sorted({sdl for by_sdl in rows.values() for sdl in by_sdl})
    print("| case | SDL 1.2 library | status | console lines |")
    print("|---|---|---|---|")
    for case in sorted(rows):
        for sdl in libraries:
            r = rows[case].get(sdl)
            if r:
                print("| %s | %s | %d | %s |" % (case, sdl, r["status"],
                                                  "<br>".join(l.replace("|", "\\|") for l in r["lines"])))


if __name__ == "__main__":
    main()
