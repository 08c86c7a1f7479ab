#!/bin/bash
# SPDX-License-Identifier: MIT
# Measures what each scene costs and writes the results as markdown tables:
#  - frame: one scene frame as the viewer draws it (frame_bench), unpaced;
#  - floor: the GL's own cost of the same calls, recorded with apitrace from a
#    frame of frame_bench and issued again by gl_floor, in the same run;
#  - own code: the models' update and both eyes' draw against a GL sink (core_bench);
#  - micro-benchmarks (Google Benchmark);
#  - pacing: the real, unmodified viewer, its swap times seen by swap_watch.
# Everything runs on own X servers from the test kit (testkit.xserver); the
# medians, ratios and tables come from bench/report.py.
#
#   scripts/bench.sh [--smoke] [--against REVISION] [OUTPUT]
#
# The tables start with the machine, load, date, commit and command, and go to
# standard output and to OUTPUT, by default a new file under bench/results/ named
# by the date and commit, so that no run replaces one the docs quote; a run too
# loaded to mean anything says so at its top and never replaces an OUTPUT that
# holds a quieter run (bench/report.py, testkit.bench_runs). --smoke runs everything for a handful of frames only, to show that it
# all still works; its figures mean nothing. --against builds REVISION of this
# repository beside the work tree and runs its frame, own code and projection
# benchmarks alternating with ours, for a before-and-after table.
set -euo pipefail
command="scripts/bench.sh${*:+ $*}"
cd "$(dirname "$0")/.."
export PYTHONPATH="$PWD/tests"

smoke=false
against=""
measure=""
while [ $# -gt 0 ]; do
    case "$1" in
    --smoke) smoke=true ;;
    --against) against="$2"; shift ;;
    --measure) measure="$2"; shift ;;  # internal: the runs, on the X server the first call started
    *) break ;;
    esac
    shift
done
build="${BUILD_DIR:-build}"
output="${1:-}"
if $smoke && [ -z "$output" ]; then
    output="$build/bench-smoke.md"
fi
bin="$build/bench"

if $smoke; then
    frames=3 rounds=1 pace_skip=0.2 pace_seconds=0.5 micro_time=0.001
    identity_args=(--angles 1048573 --midpoints 1048573 --depths 10000 --random 10000 --program 10000)
else
    frames=300 rounds=3 pace_skip=1 pace_seconds=5 micro_time=0.5
    identity_args=(--angles 65537 --midpoints 4099 --depths 1000000 --random 1000000 --program 1000000)
fi

# The runs, in order, each program's lines kept for bench/report.py; frame, floor and own code
# alternate per scene and round, so that all see the same machine.
if [ -n "$measure" ]; then
    tmp=$measure old="$tmp/against/build/bench"
    for scene in 1 2 3; do
        apitrace trace -o "$tmp/scene$scene.trace" "$bin/frame_bench" --frames 1 --scenes "$scene" >/dev/null 2>&1
        /usr/bin/python3 -m testkit.frame_calls bin "$tmp/scene$scene.trace" "$tmp/scene$scene.calls"
    done
    "$bin/frame_bench" --frames 1 --scenes 1 | sed -n 's/^renderer: //p' >"$tmp/renderer"
    for scene in 1 2 3; do
        for _ in $(seq "$rounds"); do
            if [ -n "$against" ]; then
                echo "old_frame $scene $("$old/frame_bench" --frames "$frames" --scenes "$scene" | grep '^frame ')"
                echo "old_core $scene $("$old/core_bench" --frames "$frames" --scenes "$scene" | grep '^core ')"
            fi
            echo "frame $scene $("$bin/frame_bench" --frames "$frames" --scenes "$scene" | grep '^frame ')"
            echo "floor $scene $("$bin/gl_floor" --frames "$frames" "$scene=$tmp/scene$scene.calls" | grep '^floor ')"
            echo "core $scene $("$bin/core_bench" --frames "$frames" --scenes "$scene" | grep '^core ')"
        done
    done >>"$tmp/runs.txt"
    # The projection's micro-benchmarks, old and new alternating.
    projection() {
        "$1/micro_bench" --benchmark_filter="^$2\$" --benchmark_format=csv --benchmark_min_time="$micro_time" \
            2>/dev/null | grep '^"projection'
    }
    if [ -n "$against" ]; then
        for _ in $(seq $((rounds * 3))); do
            echo "projection_old - $(projection "$old" projection_per_vertex)"
            echo "projection_new - $(projection "$bin" projection_per_vertex)"
            echo "projection_pair - $(projection "$bin" projection_pair)"
        done >>"$tmp/runs.txt"
    fi
    exit 0
fi

# The commit the binaries are built from, read before they are.
revision=$(/usr/bin/python3 -c 'from testkit import bench_runs; print(bench_runs.commit())')
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target orvane frame_bench gl_floor core_bench micro_bench swap_watch \
    identity_check >/dev/null

tmp=$(mktemp -d /tmp/orvane-bench-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# The other revision, built with the same compiler and options.
if [ -n "$against" ]; then
    mkdir "$tmp/against"
    git archive "$against" | tar -x -C "$tmp/against"
    cmake -S "$tmp/against" -B "$tmp/against/build" -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$tmp/against/build" -j8 --target frame_bench core_bench micro_bench >/dev/null
fi

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
: >"$tmp/runs.txt"
/usr/bin/python3 -m testkit.xserver --screen 1024x576x24 -- \
    "$0" --measure "$tmp" $($smoke && echo --smoke) ${against:+--against "$against"}
"$bin/micro_bench" --benchmark_format=csv --benchmark_min_time="$micro_time" 2>/dev/null >"$tmp/micro.csv"
"$build/tests/proofs/identity_check" "${identity_args[@]}" >"$tmp/identity.txt" || true
/usr/bin/python3 bench/pacing.py "$build/orvane" "$bin/swap_watch" "$pace_skip" "$pace_seconds" >"$tmp/pacing.txt"
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

/usr/bin/python3 bench/report.py "$tmp/runs.txt" "$tmp/pacing.txt" "$tmp/micro.csv" "$tmp/identity.txt" \
    $($smoke && echo --smoke) ${against:+--against "$(git rev-parse --short "$against")"} \
    --frames "$frames" --rounds "$rounds" --cores "$(nproc)" --all-cores "$(nproc --all)" \
    --cpus "$(taskset -cp $$ | sed 's/.*: //')" --pace-skip "$pace_skip" \
    --pace-seconds "$pace_seconds" --renderer "$(cat "$tmp/renderer")" \
    --load-before "$load_before" --load-after "$load_after" --command "$command" \
    --commit "$revision" ${output:+--output "$output"}
