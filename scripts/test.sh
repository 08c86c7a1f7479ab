#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test headless; each end-to-end test starts
# its own Xvfb. Fails on the first stage that fails.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
echo "== formatting"
scripts/check_format.sh
scripts/check_layers.sh
scripts/build.sh

echo "== unit and end-to-end tests"
rm -f build/faults-classic.jsonl
ORVANE_FAULT_REPORT="$PWD/build/faults-classic.jsonl" ctest --test-dir build --output-on-failure -j"$(nproc)"

echo "== benchmark smoke run (a handful of frames each, in an own Xvfb; no time is judged)"
scripts/bench.sh --smoke build/bench-smoke.md >/dev/null
echo "benchmarks ran: build/bench-smoke.md"

scripts/ci_sanitize.sh
scripts/ci_robustness.sh
scripts/ci_builds.sh
scripts/ci_package.sh
scripts/ci_web.sh
