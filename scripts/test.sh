#!/bin/sh
# Sets up, builds and runs every test headless; each end-to-end test starts
# its own Xvfb. Fails on the first stage that fails.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
scripts/build.sh

echo "== unit and end-to-end tests"
ctest --test-dir build --output-on-failure -j"$(nproc)"
