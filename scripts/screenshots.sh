#!/bin/sh
# SPDX-License-Identifier: MIT
# Renders the README's pictures headless: the info screen and the three scenes,
# each in a fresh viewer on a private Xvfb, saved as PNG (1024x576) in docs/.
# Views are reached by holding keys for set times, so they vary a little with
# the machine's speed; the trails only show while a turn key is held.
set -eu
cd "$(dirname "$0")/.."
[ -x build/orvane ] || scripts/build.sh
out=docs
mkdir -p "$out"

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

# shoot NAME: saves the window as $out/NAME.png.
shoot() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # shellcheck disable=SC2153  # WIDTH, HEIGHT, X and Y come from the eval above
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$out/$1.png"
    echo "$out/$1.png"
}

quit_viewer() {
    xdotool key Escape
    wait "$app_pid"
    app_pid=""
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
hold 100 3
hold 200 Right
hold 150 Up
hold 2500 q
xdotool keydown w
sleep 2
shoot cloud-sparse
xdotool keyup w
quit_viewer
