#!/bin/sh
# SPDX-License-Identifier: MIT
# Starts the installed viewer. It reads img/info1.bmp and img/info2.bmp from
# its working directory, so it runs from the installed data directory.
set -eu
# The prefix is found from the directory this script really lives in,
# wherever it was installed and however it was reached (PATH, symlink, relative).
self=$(readlink -f -- "$0" 2>/dev/null || printf '%s\n' "$0")
bindir=$(cd -- "$(dirname -- "$self")" && pwd -P)
prefix=$(cd -- "$bindir/@ORVANE_LAUNCHER_TO_PREFIX@" && pwd -P)
cd -- "$prefix/@ORVANE_DATA_DIR@"
exec "$prefix/@ORVANE_EXEC_DIR@/orvane" "$@"
