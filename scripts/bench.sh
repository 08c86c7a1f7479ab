#!/bin/bash
# SPDX-License-Identifier: MIT
# Measures what each scene costs and writes the results as markdown tables:
#  - frame: one scene frame as the viewer draws it (frame_bench), unpaced;
#  - floor: the GL's own cost of the same calls, recorded with apitrace from a
#    frame of frame_bench and issued again by gl_floor, in the same run;
#  - own code: the models' update and both eyes' draw against a GL sink (core_bench);
#  - micro-benchmarks (Google Benchmark);
#  - pacing: the real, unmodified viewer, its swap times seen by swap_watch.
# Everything runs in an own Xvfb, started here and stopped at the end.
#
#   scripts/bench.sh [--smoke] [--against REVISION] [OUTPUT]
#
# OUTPUT defaults to bench/results.md (and the tables go to standard output
# too). --smoke runs everything for a handful of frames only, to show that it
# all still works; its figures mean nothing. --against builds REVISION of this
# repository beside the work tree and runs its frame, own code and projection
# benchmarks alternating with ours, for a before-and-after table.
set -euo pipefail
cd "$(dirname "$0")/.."

smoke=false
against=""
while [ $# -gt 0 ]; do
    case "$1" in
    --smoke) smoke=true ;;
    --against) against="$2"; shift ;;
    *) break ;;
    esac
    shift
done
output="${1:-bench/results.md}"
build="${BUILD_DIR:-build}"

if $smoke; then
    frames=3 rounds=1 pace_skip=0.2 pace_seconds=0.5 micro_time=0.001
    identity_args=(--angles 1048573 --midpoints 1048573 --depths 10000 --random 10000 --program 10000)
else
    frames=300 rounds=3 pace_skip=1 pace_seconds=5 micro_time=0.5
    identity_args=(--angles 65537 --midpoints 4099 --depths 1000000 --random 1000000 --program 1000000)
fi

cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target orvane frame_bench gl_floor core_bench micro_bench swap_watch \
    identity_check >/dev/null
bin="$build/bench"

tmp=$(mktemp -d /tmp/orvane-bench-XXXXXX)
xvfb_pid=""
viewer_pid=""
cleanup() {
    if [ -n "$viewer_pid" ] && kill -0 "$viewer_pid" 2>/dev/null; then kill "$viewer_pid"; fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

# The other revision, built with the same compiler and options.
if [ -n "$against" ]; then
    mkdir "$tmp/against"
    git archive "$against" | tar -x -C "$tmp/against"
    cmake -S "$tmp/against" -B "$tmp/against/build" -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$tmp/against/build" -j8 --target frame_bench core_bench micro_bench >/dev/null
    old="$tmp/against/build/bench"
fi

Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x576x24 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
[ -s "$tmp/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$tmp/display")"

# The value of key=NAME in a line of key=value words.
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$2"; }
# The median of numbers given as arguments.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f %%", (b > 0 ? 100 * a / b : 0) }'; }
# "yes" or "no" for a condition on numbers, in awk syntax.
verdict() { awk "BEGIN { print (($1) ? \"yes\" : \"no\") }"; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# The floor's calls: one frame per scene, recorded from frame_bench.
for scene in 1 2 3; do
    apitrace trace -o "$tmp/scene$scene.trace" "$bin/frame_bench" --frames 1 --scenes "$scene" >/dev/null 2>&1
    /usr/bin/python3 bench/frame_calls.py bin "$tmp/scene$scene.trace" "$tmp/scene$scene.calls"
done

renderer=$("$bin/frame_bench" --frames 1 --scenes 1 | sed -n 's/^renderer: //p')

# Frame, floor and own code alternate per scene and round, so that all see the same machine.
declare -A frame_median frame_p95 floor_median floor_p95 core_median core_p95 old_frame_median old_core_median
for scene in 1 2 3; do
    fm=() fp=() lm=() lp=() cm=() cp=() ofm=() ocm=()
    for _ in $(seq "$rounds"); do
        if [ -n "$against" ]; then
            line=$("$old/frame_bench" --frames "$frames" --scenes "$scene" | grep '^frame ')
            ofm+=("$(field median_ms "$line")")
            line=$("$old/core_bench" --frames "$frames" --scenes "$scene" | grep '^core ')
            ocm+=("$(field median_ms "$line")")
        fi
        line=$("$bin/frame_bench" --frames "$frames" --scenes "$scene" | grep '^frame ')
        fm+=("$(field median_ms "$line")") fp+=("$(field p95_ms "$line")")
        line=$("$bin/gl_floor" --frames "$frames" "$scene=$tmp/scene$scene.calls" | grep '^floor ')
        lm+=("$(field median_ms "$line")") lp+=("$(field p95_ms "$line")")
        line=$("$bin/core_bench" --frames "$frames" --scenes "$scene" | grep '^core ')
        cm+=("$(field median_ms "$line")") cp+=("$(field p95_ms "$line")")
    done
    frame_median[$scene]=$(median "${fm[@]}") frame_p95[$scene]=$(median "${fp[@]}")
    floor_median[$scene]=$(median "${lm[@]}") floor_p95[$scene]=$(median "${lp[@]}")
    core_median[$scene]=$(median "${cm[@]}") core_p95[$scene]=$(median "${cp[@]}")
    if [ -n "$against" ]; then
        old_frame_median[$scene]=$(median "${ofm[@]}") old_core_median[$scene]=$(median "${ocm[@]}")
    fi
done

# The projection's micro-benchmarks, old and new alternating: ns per vertex,
# one alone and (new only) two side by side.
projection_ns() {
    "$1/micro_bench" --benchmark_filter="^$2\$" --benchmark_format=csv --benchmark_min_time="$micro_time" \
        2>/dev/null | awk -F, -v per="$3" '$1 ~ /projection/ { printf "%.1f\n", $3 / per }'
}
if [ -n "$against" ]; then
    om=() nm=() pm=()
    for _ in $(seq $((rounds * 3))); do
        om+=("$(projection_ns "$old" projection_per_vertex 1)")
        nm+=("$(projection_ns "$bin" projection_per_vertex 1)")
        pm+=("$(projection_ns "$bin" projection_pair 2)")
    done
    old_projection=$(median "${om[@]}") new_projection=$(median "${nm[@]}") pair_projection=$(median "${pm[@]}")
fi

"$bin/micro_bench" --benchmark_format=csv --benchmark_min_time="$micro_time" 2>/dev/null >"$tmp/micro.csv"
"$bin/identity_check" "${identity_args[@]}" >"$tmp/identity.txt" || true

# Pacing: the real viewer, scene chosen on its info screen, 5 seconds at rest
# and 5 seconds with q, w and e held. The info screen itself, whose frame is
# next to nothing, comes first: it shows the spread of the pacing and of the
# measurement alone.
pace() {
    local scene=$1 window line
    "$build/orvane" >"$tmp/viewer$scene.log" 2>&1 &
    viewer_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Orvane$' | head -n 1)
    # Without a window manager the keyboard focus follows the pointer.
    xdotool mousemove --window "$window" 512 288
    sleep 0.2
    if [ "$scene" = 1 ]; then
        line=$("$bin/swap_watch" "$window" "$pace_skip" "$pace_seconds")
        echo "info rest $line" >>"$tmp/pacing.txt"
    fi
    xdotool keydown "$scene"
    sleep 0.3
    xdotool keyup "$scene"
    line=$("$bin/swap_watch" "$window" "$pace_skip" "$pace_seconds")
    echo "$scene rest $line" >>"$tmp/pacing.txt"
    xdotool keydown q w e
    line=$("$bin/swap_watch" "$window" "$pace_skip" "$pace_seconds")
    xdotool keyup q w e
    echo "$scene turning $line" >>"$tmp/pacing.txt"
    xdotool key Escape
    for _ in $(seq 100); do
        kill -0 "$viewer_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$viewer_pid" 2>/dev/null; then kill "$viewer_pid"; fi
    wait "$viewer_pid" 2>/dev/null || true
    viewer_pid=""
}
: >"$tmp/pacing.txt"
for scene in 1 2 3; do pace "$scene"; done

load_after=$(cut -d' ' -f1-3 /proc/loadavg)

{
    echo "# Benchmark results"
    echo
    echo "Measured by \`scripts/bench.sh\`$($smoke && echo ' --smoke (figures meaningless)') on $(date -u '+%Y-%m-%d %H:%M UTC')."
    echo
    echo "- Cores (nproc): $(nproc)"
    echo "- GL renderer: $renderer"
    echo "- Load average before / after: $load_before / $load_after"
    echo "- Frames: $frames unpaced frames per run, $rounds runs each of frame, floor and own code, alternating; median of the runs' figures"
    echo
    echo "## Frame cost against the GL floor"
    echo
    echo "Frame: update, both eye views and the swap of the scene, glFinish before each clock read, keys q, w and e held."
    echo "Floor: the same frame's GL calls, recorded with apitrace and issued again from memory."
    echo "Own code: the models' update and both eyes' draw built against a GL sink instead of libGL."
    echo
    echo "| scene | frame median ms | frame p95 ms | floor median ms | floor p95 ms | frame / floor | own code median ms | own code p95 ms | own code / frame |"
    echo "|---|---|---|---|---|---|---|---|---|"
    for scene in 1 2 3; do
        echo "| $scene | ${frame_median[$scene]} | ${frame_p95[$scene]} | ${floor_median[$scene]} | ${floor_p95[$scene]} |" \
            "$(ratio "${frame_median[$scene]}" "${floor_median[$scene]}") | ${core_median[$scene]} | ${core_p95[$scene]} |" \
            "$(percent "${core_median[$scene]}" "${frame_median[$scene]}") |"
    done
    echo
    echo "## Pacing of the real viewer"
    echo
    echo "Swap times of the unmodified viewer, seen as damage to its window; $pace_seconds s per row after $pace_skip s settling."
    echo
    echo "| scene | keys | swaps | fps | median period ms | p95 ms | p99 ms | min ms | max ms |"
    echo "|---|---|---|---|---|---|---|---|---|"
    while read -r scene state line; do
        keys=$([ "$state" = rest ] && echo none || echo "q, w, e held")
        [ "$scene" = info ] && scene="info screen"
        echo "| $scene | $keys | $(field swaps "$line") | $(field fps "$line") | $(field median_ms "$line") |" \
            "$(field p95_ms "$line") | $(field p99_ms "$line") | $(field min_ms "$line") | $(field max_ms "$line") |"
    done <"$tmp/pacing.txt"
    echo
    echo "## Targets"
    echo
    echo "| target | measured | met |"
    echo "|---|---|---|"
    r=$(ratio "${frame_median[2]}" "${floor_median[2]}")
    echo "| scene 2 frame at most 1.15 x floor | $r | $(verdict "$r <= 1.15") |"
    r=$(ratio "${core_median[2]}" "${frame_median[2]}")
    echo "| own code at most 15 % of scene 2's frame | $(percent "${core_median[2]}" "${frame_median[2]}") | $(verdict "$r <= 0.15") |"
    while read -r scene state line; do
        [ "$scene" = 1 ] || [ "$scene" = 3 ] || continue
        fps=$(field fps "$line") med=$(field median_ms "$line") p99=$(field p99_ms "$line")
        echo "| scene $scene ($state): 100 fps, median period 10.0 ms, p99 at most 12 ms |" \
            "$fps fps, $med ms, $p99 ms | $(verdict "$fps >= 99.5 && $med >= 9.95 && $med < 10.05 && $p99 <= 12") |"
    done <"$tmp/pacing.txt"
    echo
    if [ -n "$against" ]; then
        echo "## Before and after"
        echo
        echo "Before: revision $(git rev-parse --short "$against") built beside this one; its benchmarks ran alternating with these, on the same machine in the same run."
        echo "The floor is the same for both: their frames make the same GL calls."
        echo
        echo "| figure | before | after | after / before | target | met |"
        echo "|---|---|---|---|---|---|"
        echo "| projection_per_vertex ns (median of $((rounds * 3)) runs) | $old_projection | $new_projection |" \
            "$(ratio "$new_projection" "$old_projection") | at most 20 | $(verdict "$new_projection <= 20") |"
        echo "| projection_pair ns per vertex, two side by side (new only) | - | $pair_projection |" \
            "$(ratio "$pair_projection" "$old_projection") | at most 20 | $(verdict "$pair_projection <= 20") |"
        for scene in 2 3; do
            echo "| scene $scene own code median ms | ${old_core_median[$scene]} | ${core_median[$scene]} |" \
                "$(ratio "${core_median[$scene]}" "${old_core_median[$scene]}") |" \
                "$([ "$scene" = 2 ] && echo "at most 1.0 | $(verdict "${core_median[$scene]} <= 1.0")" || echo "- | -") |"
        done
        for scene in 2 3; do
            b=$(ratio "${old_frame_median[$scene]}" "${floor_median[$scene]}")
            a=$(ratio "${frame_median[$scene]}" "${floor_median[$scene]}")
            echo "| scene $scene frame / floor (floor ${floor_median[$scene]} ms) | $b | $a | $(ratio "$a" "$b") |" \
                "at most 1.05 | $(verdict "$a <= 1.05") |"
        done
        echo
    fi
    echo "## Micro-benchmarks"
    echo
    echo "| benchmark | time per iteration | CPU per iteration |"
    echo "|---|---|---|"
    awk -F, '$1 ~ /^"/ && $5 != "" { gsub(/"/, "", $1); printf "| %s | %.1f %s | %.1f %s |\n", $1, $3, $5, $4, $5 }' "$tmp/micro.csv"
    echo
    echo "## Bit identity of the projection"
    echo
    sed 's/^/    /' "$tmp/identity.txt"
} | tee "$output"
