#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test headless; each end-to-end test starts
# its own Xvfb. Fails on the first stage that fails. The Debian 13 stage
# (scripts/ci_debian13.sh) sets up its roots beside the other stages, runs
# its suite once they are done, into its own log, and its summary comes at
# the end.
#   ORVANE_WEB=0        leave out the browser stage
#   ORVANE_DEBIAN13=0   leave out the Debian 13 stage
set -eu
cd "$(dirname "$0")/.."
started=$(date +%s)
scripts/setup.sh --tests

mkdir -p build-debian13
rm -f build-debian13/start
debian13=""
stop_debian13() {
  [ -z "$debian13" ] || { kill "$debian13" 2>/dev/null || true; wait "$debian13" 2>/dev/null || true; }
}
trap stop_debian13 EXIT
trap 'exit 143' INT TERM
ORVANE_DEBIAN13_START=$PWD/build-debian13/start scripts/ci_debian13.sh >build-debian13/stage.log 2>&1 &
debian13=$!
echo "== Debian 13 stage started beside this run (log: build-debian13/stage.log)"

echo "== formatting"
scripts/check_format.sh
scripts/check_layers.sh
scripts/build.sh

echo "== unit and end-to-end tests"
scripts/lib/sdl12_library.sh build/orvane
rm -f build/faults-default.jsonl
ORVANE_SDL12=$(scripts/lib/sdl12_library.sh --kind build/orvane) ORVANE_FAULT_REPORT="$PWD/build/faults-default.jsonl" \
  ctest --test-dir build --output-on-failure -LE web -j"$(nproc)"

echo "== benchmark smoke run (a handful of frames each, in an own Xvfb; no time is judged)"
scripts/bench.sh --smoke build/bench-smoke.md >/dev/null
echo "benchmarks ran: build/bench-smoke.md"

scripts/ci_sanitize.sh
scripts/ci_robustness.sh
scripts/ci_builds.sh
scripts/ci_package.sh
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
