#!/bin/sh
# SPDX-License-Identifier: MIT
# Renders the README's moving picture, docs/orvane.gif, from real frames of the
# viewer on a private X server (the test kit's): the hypercube turning through the fourth dimension
# (q held in short steps, a still frame grabbed after each), then the sparse
# cloud grabbed while w is held after q, so that its trails bend behind the points.
# Frames are grabbed with ImageMagick's import as in scripts/pictures/screenshots.sh,
# halved to 512 x 288 and joined into one looping GIF. The steps are key holds
# of set times, so the views vary a little with the machine's speed.
#   CUBE_FRAMES   hypercube frames (default 40)
#   CLOUD_FRAMES  cloud frames (default 24)
#   OUTPUT        where the picture goes (default docs/orvane.gif)
set -eu
script=$(realpath "$0")
cd "$(dirname "$0")/../.."
[ -x build/orvane ] || scripts/build.sh
cube_frames=${CUBE_FRAMES:-40}
cloud_frames=${CLOUD_FRAMES:-24}
output=${OUTPUT:-docs/orvane.gif}
mkdir -p "$(dirname "$output")"

. scripts/lib/viewer_session.sh

# grab N: saves the window, halved, as frame N (numbered so that they sort).
frame=0
grab() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # shellcheck disable=SC2153  # WIDTH, HEIGHT, X and Y come from the eval above
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip \
        -resize 50% "$work/frame-$(printf '%03d' "$frame").png"
    frame=$((frame + 1))
}

# The hypercube, seen from a little right and above, turned by angle 1 in
# steps of about 0.08 radian; between steps the view rests while it is grabbed.
start_viewer
hold 100 1
hold 250 Right
hold 150 Up
hold 150 w
sleep 0.2
i=0
while [ "$i" -lt "$cube_frames" ]; do
    grab
    hold 80 q
    sleep 0.05
    i=$((i + 1))
done
quit_viewer
cube_end=$frame

# The sparse cloud turned by angle 1, then grabbed while angle 2 turns, so that
# each long trail bends from the first turn into the second.
start_viewer
sparse_cloud_bending
i=0
while [ "$i" -lt "$cloud_frames" ]; do
    grab
    sleep 0.05
    i=$((i + 1))
done
xdotool keyup w
quit_viewer

# 8 hundredths of a second per frame; the last frame of each scene stays a
# little longer. A shared palette keeps the faces' colours steady.
set --
n=0
for f in "$work"/frame-*.png; do
    n=$((n + 1))
    if [ "$n" -eq "$cube_end" ] || [ "$n" -eq "$frame" ]; then
        set -- "$@" -delay 100 "$f"
    else
        set -- "$@" -delay 8 "$f"
    fi
done
convert "$@" -loop 0 +dither -colors 128 -layers Optimize "$output"
echo "$output: $frame frames, $(stat -c %s "$output") bytes"
