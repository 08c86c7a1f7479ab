#!/bin/sh
# SPDX-License-Identifier: MIT
# The browser build: builds the page and its test build, then runs the page
# tests in headless Chromium (SwiftShader's WebGL), against the reference
# geometry and against the desktop viewer under Xvfb.
set -eu
cd "$(dirname "$0")/.."
echo "== browser build"
scripts/web.sh >/dev/null
scripts/web.sh --test >/dev/null
ls -l build-web/orvane.wasm build-web/orvane.js build-web/orvane.data
[ -x build/orvane ] || scripts/build.sh
# Debian's interpreter, which has python3-websocket.
PYTHONPATH=tests/e2e /usr/bin/python3 tests/web/test_page.py build-web/test build/orvane
