#!/bin/sh
# SPDX-License-Identifier: MIT
# The browser build: builds the page, its one-file version and its test build,
# then runs the page tests in three engines at once, each over its own protocol:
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
pids=""
for engine in chromium firefox webkit; do
  # Debian's interpreter, which has python3-websocket.
  PYTHONPATH=tests/e2e /usr/bin/python3 tests/web/test_page.py --engine "$engine" build-web/test build/orvane \
    >"$logs/$engine.log" 2>&1 &
  pids="$pids $!:$engine"
done
failed=""
for entry in $pids; do
  if ! wait "${entry%%:*}"; then failed="$failed ${entry#*:}"; fi
done
for engine in chromium firefox webkit; do
  echo "== browser tests in $engine"
  cat "$logs/$engine.log"
done
if [ -n "$failed" ]; then
  echo "browser tests failed in:$failed"
  exit 1
fi
