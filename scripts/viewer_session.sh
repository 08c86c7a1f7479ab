# SPDX-License-Identifier: MIT
# Sourced by the picture scripts: a private Xvfb for the whole script, and the
# viewer started, driven with held keys and quit in it. Sets DISPLAY, $work
# (removed at exit) and, once the viewer shows, $window.
# shellcheck shell=sh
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

quit_viewer() {
    xdotool key Escape
    wait "$app_pid"
    app_pid=""
}
