#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the viewer for the browser with Emscripten into build-web/: the page
# orvane.html with orvane.js, orvane.wasm and orvane.data (the pictures, under
# img/ in the virtual file system). With "--test", builds the test page into
# build-web/test/ instead, which records the arrays handed to the GL and keeps
# the console from the start (src/web/capture/test_hooks.js).
# The page build also writes the one-file page, build-web/orvane-standalone.html,
# and prints its path on the line before the page's; the last line printed is
# the path of the page.
set -eu
cd "$(dirname "$0")/.."

variant=page
out=build-web
if [ "${1:-}" = "--test" ]; then
  variant=test
  out=build-web/test
fi
# The test page's tests also need the emulated headset; the page users get needs none.
if [ "$variant" = test ]; then scripts/setup.sh --web --emulator; else scripts/setup.sh --web; fi
mkdir -p "$out"

# emcc's Node tools find Debian's acorn only through NODE_PATH.
NODE_PATH=/usr/share/nodejs
export NODE_PATH

# The page is CMake's second configuration, through Emscripten's toolchain: the
# same sources and arithmetic flags as the desktop build (cmake/web_page.cmake).
preset=page
[ "$variant" = page ] || preset=test-page
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j4 >/dev/null
[ "$variant" = test ] || echo "$PWD/$out/orvane-standalone.html"
echo "$PWD/$out/orvane.html"
