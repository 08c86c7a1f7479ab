#!/bin/sh
# SPDX-License-Identifier: MIT
# Draws the icon from the viewer's own geometry: packaging/icons/orvane.svg
# (by packaging/icon/draw_icon.cpp), the PNGs at 48, 64, 128 and 256 pixels
# that the hicolor theme takes and those at 192 and 512 that the web page's
# manifest names (by rsvg-convert, from librsvg2-bin).
# Run from anywhere after building: scripts/pictures/make_icon.sh
set -eu
cd "$(dirname "$0")/../.."
command -v rsvg-convert >/dev/null || { echo "Missing rsvg-convert (apt-get install librsvg2-bin)"; exit 1; }
[ -f build/CMakeCache.txt ] || cmake -S . -B build >/dev/null
cmake --build build --target draw_icon >/dev/null
mkdir -p packaging/icons
build/packaging/draw_icon > packaging/icons/orvane.svg
for size in 48 64 128 192 256 512; do
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "packaging/icons/orvane-$size.png" packaging/icons/orvane.svg
done
echo "icon: packaging/icons/orvane.svg and orvane-{48,64,128,192,256,512}.png"
