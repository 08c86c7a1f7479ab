#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test headless; each end-to-end test starts
# its own Xvfb. Fails on the first stage that fails. The Debian 13 stage
# (scripts/ci/debian13.sh) sets up its roots beside the other stages, runs
# its suite once they are done, into its own log, and its summary comes at
# the end.
#   ORVANE_WEB=0        leave out the browser stage
#   ORVANE_DEBIAN13=0   leave out the Debian 13 stage
set -eu
cd "$(dirname "$0")/.."
started=$(date +%s)
scripts/setup.sh --tests

# The Debian 13 stage runs as CTest's debian13_stage, in a build tree of its own so that its CTest
# run and this one's do not share one.
cmake -S . -B build-debian13 >/dev/null
rm -f build-debian13/start
debian13=""
stop_debian13() {
  [ -z "$debian13" ] || { kill "$debian13" 2>/dev/null || true; wait "$debian13" 2>/dev/null || true; }
}
trap stop_debian13 EXIT
trap 'exit 143' INT TERM
ORVANE_RUN_DEBIAN13=1 ORVANE_DEBIAN13_START=$PWD/build-debian13/start \
  ctest --test-dir build-debian13 -L debian13 --no-tests=error -V >build-debian13/stage.log 2>&1 &
debian13=$!
echo "== Debian 13 stage started beside this run (log: build-debian13/stage.log)"

echo "== formatting"
scripts/lib/check_format.sh
scripts/lib/check_layers.sh
scripts/build.sh

echo "== unit, end-to-end, install and package tests (ctest -L unit, e2e, install, package)"
scripts/lib/sdl12_library.sh build/orvane
rm -f build/faults-default.jsonl
ORVANE_SDL12=$(scripts/lib/sdl12_library.sh --kind build/orvane) ORVANE_FAULT_REPORT="$PWD/build/faults-default.jsonl" \
  ctest --test-dir build -L '^(unit|e2e|install|package)$' --no-tests=error --output-on-failure -j"$(nproc)"

echo "== benchmark smoke run (a handful of frames each, in an own Xvfb; no time is judged)"
scripts/bench.sh --smoke build/bench-smoke.md >/dev/null
echo "benchmarks ran: build/bench-smoke.md"

scripts/ci/sanitize.sh
scripts/ci/robustness.sh
scripts/ci/builds.sh
scripts/ci/package.sh
if [ "${ORVANE_WEB:-1}" = 0 ]; then
  echo "== browser stage: SKIPPED (ORVANE_WEB=0)"
else
  scripts/ci/web.sh
fi
echo "== this release's stages passed in $(($(date +%s) - started)) s"

touch build-debian13/start
status=0
wait "$debian13" || status=$?
debian13=""
cat build-debian13/stage.log
[ "$status" -eq 0 ] || { echo "the Debian 13 stage failed (status $status)"; exit 1; }
echo "== all stages passed in $(($(date +%s) - started)) s"
