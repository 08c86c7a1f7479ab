# SPDX-License-Identifier: MIT
# Sourced by the picture scripts from the repository's root, with $script the
# sourcing script's real path: a private X server for the whole script, and the
# viewer started, driven with held keys and quit in it. Sets $work (removed at
# exit) and, once the viewer shows, $window.
# shellcheck shell=sh

# The X server comes from the test kit: the script starts itself again on one
# (python3 -m testkit.xserver sets DISPLAY and stops the server at the end).
if [ -z "${ORVANE_PICTURE_SESSION:-}" ]; then
    ORVANE_PICTURE_SESSION=1 PYTHONPATH="$PWD/tests" \
        exec /usr/bin/python3 -m testkit.xserver --screen 1024x576x24 -- "$script" "$@"
fi

work=$(mktemp -d)
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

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

# In a started viewer: the sparse cloud, seen from a little right and above, turned by
# angle 1 and then with w held (the caller lets it go), so that each long trail bends.
sparse_cloud_bending() {
    hold 100 3
    hold 200 Right
    hold 150 Up
    hold 2500 q
    xdotool keydown w
}

quit_viewer() {
    xdotool key Escape
    wait "$app_pid"
    app_pid=""
}
