#!/bin/sh
# SPDX-License-Identifier: MIT
# Renders the README's pictures headless: the info screen and the three scenes,
# each in a fresh viewer on a private X server (the test kit's), saved as PNG (1024x576) in docs/.
# Views are reached by holding keys for set times, so they vary a little with
# the machine's speed; the trails only show while a turn key is held.
set -eu
script=$(realpath "$0")
cd "$(dirname "$0")/../.."
[ -x build/orvane ] || scripts/build.sh
out=docs
mkdir -p "$out"

. scripts/lib/viewer_session.sh

# shoot NAME: saves the window as $out/NAME.png.
shoot() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # shellcheck disable=SC2153  # WIDTH, HEIGHT, X and Y come from the eval above
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$out/$1.png"
    echo "$out/$1.png"
}

# The info screen, as it first shows.
start_viewer
sleep 0.5
shoot info
quit_viewer

# The hypercube, turned in two view angles and seen from a little right and above.
start_viewer
hold 100 1
hold 300 q
hold 200 w
hold 250 Right
hold 150 Up
sleep 0.3
shoot hypercube
quit_viewer

# The dense cloud, caught while it turns so that the short trails show.
start_viewer
hold 100 2
hold 200 Right
hold 100 Up
xdotool keydown q e
sleep 0.6
shoot cloud-dense
xdotool keyup q e
quit_viewer

# The sparse cloud after two turns in a row, so each long trail bends.
start_viewer
sparse_cloud_bending
sleep 2
shoot cloud-sparse
xdotool keyup w
quit_viewer
