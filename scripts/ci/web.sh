#!/bin/sh
# SPDX-License-Identifier: MIT
# The browser stage: builds the page, its one-file version and its test build,
# then runs the browser suite (CTest label web), each module once per engine it
# runs in, each engine over its own protocol: headless Chromium (SwiftShader's
# WebGL) over DevTools, Firefox ESR over WebDriver BiDi and WebKitGTK's
# MiniBrowser over classic WebDriver, the last two in their own Xvfb (Mesa's
# llvmpipe). Chromium also checks what has nothing of an engine in it: the
# arrays against the reference geometry, the frames against the desktop viewer
# under Xvfb, the page's tables. Three browsers run at once where there are 6
# cores or more, else two, Chromium's modules first; each module is reported
# as it ends.
set -eu
cd "$(dirname "$0")/../.."
echo "== browser build"
scripts/web.sh >/dev/null
scripts/web.sh --test >/dev/null
ls -l build-web/orvane.wasm build-web/orvane.js build-web/orvane.data build-web/orvane-standalone.html
[ -x build/orvane ] || scripts/build.sh

# A browser keeps about two cores busy at times, but waits for frames most of the time: three
# at once where there are 6 cores or more, else two (each counts for two of ctest's jobs).
jobs=4
if [ "$(nproc)" -ge 6 ]; then jobs=6; else echo "== $(nproc) cores: two browsers at once"; fi
echo "== browser tests"
# The kit's own browser tests run once (scripts/test.sh: ORVANE_KIT_TESTS).
skip_kit=""
[ "${ORVANE_KIT_TESTS:-1}" = 1 ] || skip_kit="-LE ^kit$"
# shellcheck disable=SC2086
ctest --test-dir build -L web $skip_kit --no-tests=error --output-on-failure -j"$jobs"
