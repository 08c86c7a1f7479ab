#!/bin/sh
# SPDX-License-Identifier: MIT
# The browser build: builds the page, its one-file version and its test build,
# then runs the page tests in three engines (at once where there are 6 cores or
# more), each over its own protocol:
# headless Chromium (SwiftShader's WebGL) over DevTools, Firefox ESR over WebDriver
# BiDi and WebKitGTK's MiniBrowser over classic WebDriver, the last two in their
# own Xvfb (Mesa's llvmpipe). Chromium also checks the arrays against the
# reference geometry and the frames against the desktop viewer under Xvfb.
set -eu
cd "$(dirname "$0")/.."
echo "== browser build"
scripts/web.sh >/dev/null
scripts/web.sh --test >/dev/null
ls -l build-web/orvane.wasm build-web/orvane.js build-web/orvane.data build-web/orvane-standalone.html
[ -x build/orvane ] || scripts/build.sh

logs=build-web/test-logs
rm -rf "$logs"
mkdir -p "$logs"
# Debian's interpreter, which has python3-websocket.
run_engine() {
  PYTHONPATH=tests:tests/e2e /usr/bin/python3 tests/web/test_page.py --engine "$1" build-web/test build/orvane \
    >"$logs/$1.log" 2>&1
}
failed=""
# Three browsers at once starve each other's pages on a few cores: there they take turns.
if [ "$(nproc)" -ge 6 ]; then
  pids=""
  for engine in chromium firefox webkit; do
    run_engine "$engine" &
    pids="$pids $!:$engine"
  done
  for entry in $pids; do
    if ! wait "${entry%%:*}"; then failed="$failed ${entry#*:}"; fi
  done
else
  echo "== $(nproc) cores: the engines one after another"
  for engine in chromium firefox webkit; do
    run_engine "$engine" || failed="$failed $engine"
  done
fi
for engine in chromium firefox webkit; do
  echo "== browser tests in $engine"
  cat "$logs/$engine.log"
done
if [ -n "$failed" ]; then
  echo "browser tests failed in:$failed"
  exit 1
fi
