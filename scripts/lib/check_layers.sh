#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails when a source under src/ includes a header from its own layer's peers
# or from a layer above it. From the bottom: platform (key state, quit scan,
# frame pacing) and arithmetic (the exact arithmetic, library orvane_arith,
# which needs neither SDL nor GL); scenes (the models' update and draw), view
# and info; shell, which composes them all; web, the browser build's
# stand-ins for GL 1.x and GLU, which nothing includes.
# Inside web, its parts: the page's one channel to the program (page) at the
# bottom, the GL layer (gl) and the SDL stand-ins (sdl) apart above it, the
# test build's capture (capture) above them.
set -eu
cd "$(dirname "$0")/../.."
layer() {
  case "$1" in
    platform | arithmetic) echo 0 ;;
    scenes | view | info) echo 1 ;;
    shell) echo 2 ;;
    web) echo 3 ;;
    *) echo 9 ;; # an unknown folder counts as above everything
  esac
}
web_part() {
  case "$1" in
    page) echo 0 ;;
    gl | sdl) echo 1 ;;
    capture) echo 2 ;;
    *) echo 9 ;;
  esac
}
bad=0
for file in $(find src -type f \( -name '*.cpp' -o -name '*.h' \) | sort); do
  own=$(echo "$file" | cut -d/ -f2)
  own_layer=$(layer "$own")
  for dir in $(sed -n 's|^#include "\([a-z_]*\)/.*"|\1|p' "$file" | sort -u); do
    [ "$dir" = "$own" ] && continue
    if [ "$(layer "$dir")" -ge "$own_layer" ]; then
      echo "$file includes from src/$dir, which is not below src/$own"
      bad=1
    fi
  done
done
for file in $(find src/web -type f \( -name '*.cpp' -o -name '*.h' \) | sort); do
  own=$(echo "$file" | cut -d/ -f3)
  for part in $(sed -n 's|^#include "web/\([a-z_]*\)/.*"|\1|p' "$file" | sort -u); do
    [ "$part" = "$own" ] && continue
    if [ "$(web_part "$part")" -ge "$(web_part "$own")" ]; then
      echo "$file includes from src/web/$part, which is not below src/web/$own"
      bad=1
    fi
  done
done
[ "$bad" -eq 0 ] || exit 1
echo "layers: every include looks down"
