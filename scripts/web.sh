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
scripts/setup.sh --web

variant=page
out=build-web
if [ "${1:-}" = "--test" ]; then
  variant=test
  out=build-web/test
fi
mkdir -p "$out"

# emcc's Node tools find Debian's acorn only through NODE_PATH.
NODE_PATH=/usr/share/nodejs
export NODE_PATH

# Every source of the desktop program, and the browser's stand-ins from src/web
# with or without the test build's capture.
sources=$(find src -name '*.cpp' ! -path 'src/web/*' | sort)
web=$(find src/web -name '*.cpp' ! -path 'src/web/capture/*' | sort)
if [ "$variant" = test ]; then
  web="$web src/web/capture/capture.cpp"
else
  web="$web src/web/capture/no_capture.cpp"
fi

# Same arithmetic as the desktop build: no contraction into fused multiply-adds.
# SDL_Delay waits through Asyncify, so the program's own paced loop runs as it
# is; exceptions are caught as on the desktop (start-up errors, out of memory).
# The GL emulation keeps the matrix stacks, fog and texture state; src/web
# draws with them. The page is our own: Debian's emcc fails in its HTML minifier.
# shellcheck disable=SC2086
em++ -std=c++17 -O2 -ffp-contract=off -fexceptions -Wall -Wextra -Isrc -include src/web/sdl/sdl12_compat.h \
  $sources $web \
  -sLEGACY_GL_EMULATION=1 -sASYNCIFY=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 \
  -sDISABLE_EXCEPTION_CATCHING=0 \
  --preload-file img/info1.bmp@img/info1.bmp --preload-file img/info2.bmp@img/info2.bmp \
  --js-library src/web/gl/webgl_draw.js --js-library src/web/sdl/webgl_context.js \
  --js-library src/web/sdl/key_state_read.js \
  --post-js src/web/page/keypad.js --post-js src/web/page/key_events.js --post-js src/web/page/buttons.js \
  --post-js src/web/page/gestures.js \
  -o "$out/orvane.js"
if [ "$variant" = test ]; then
  cp src/web/capture/test_hooks.js "$out/test_hooks.js"
  sed 's|^<meta charset="utf-8">$|&\n<script src="test_hooks.js"></script>|' src/web/page/page.html >"$out/orvane.html"
  grep -q 'src="test_hooks.js"' "$out/orvane.html"
else
  cp src/web/page/page.html "$out/orvane.html"
fi
# The manifest, the icons and the service worker with this build's version.
python3 scripts/lib/app_files.py "$out"
if [ "$variant" = page ]; then
  python3 scripts/standalone_page.py "$out" "$out/orvane-standalone.html"
  echo "$PWD/$out/orvane-standalone.html"
fi
echo "$PWD/$out/orvane.html"
