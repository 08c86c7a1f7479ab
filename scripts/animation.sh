#!/bin/sh
# SPDX-License-Identifier: MIT
# Renders the README's moving picture, docs/orvane.gif, from real frames of the
# viewer on a private Xvfb: the hypercube turning through the fourth dimension
# (q held in short steps, a still frame grabbed after each), then the sparse
# cloud grabbed while w is held after q, so that its trails bend behind the points.
# Frames are grabbed with ImageMagick's import as in scripts/screenshots.sh,
# halved to 512 x 288 and joined into one looping GIF. The steps are key holds
# of set times, so the views vary a little with the machine's speed.
#   CUBE_FRAMES   hypercube frames (default 40)
#   CLOUD_FRAMES  cloud frames (default 24)
#   OUTPUT        where the picture goes (default docs/orvane.gif)
set -eu
cd "$(dirname "$0")/.."
[ -x build/orvane ] || scripts/build.sh
cube_frames=${CUBE_FRAMES:-40}
cloud_frames=${CLOUD_FRAMES:-24}
output=${OUTPUT:-docs/orvane.gif}
mkdir -p "$(dirname "$output")"

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# -displayfd picks a free display; -noreset keeps the server up between viewers.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x576x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
tries=0
until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        echo "Xvfb did not start:" && cat "$work/xvfb.log"
        exit 1
    fi
    sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# Starts the viewer from the repository root (it reads img/ from there) and
# waits for its window; without a window manager the keys go where the pointer is.
start_viewer() {
    build/orvane >"$work/stdout" 2>&1 &
    app_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvane$' | head -n 1)
    if [ -z "$window" ]; then
        echo "The viewer's window did not show:" && cat "$work/stdout"
        exit 1
    fi
    xdotool mousemove 100 100
    sleep 0.3
}

# hold MILLISECONDS KEY...: holds the keys together, then lets them go.
hold() {
    ms=$1
    shift
    xdotool keydown "$@"
    sleep "$(echo "$ms" | awk '{ print $1 / 1000 }')"
    xdotool keyup "$@"
}

# grab N: saves the window, halved, as frame N (numbered so that they sort).
frame=0
grab() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # shellcheck disable=SC2153  # WIDTH, HEIGHT, X and Y come from the eval above
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip \
        -resize 50% "$work/frame-$(printf '%03d' "$frame").png"
    frame=$((frame + 1))
}

quit_viewer() {
    xdotool key Escape
    wait "$app_pid"
    app_pid=""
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
hold 100 3
hold 200 Right
hold 150 Up
hold 2500 q
xdotool keydown w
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
