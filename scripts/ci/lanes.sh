#!/bin/sh
# SPDX-License-Identifier: MIT
# Lanes stage: the projections in groups on each lane path this CPU runs
# (SSE2, AVX2, AVX-512), each in a build of its own that fixes the path
# (ORVANE_LANES), warnings as errors. Each runs its tests labelled lanes:
# the three scenes call for call end to end, one frame of each call for call
# (frame_calls), the pinned bits on every path, and the short identity proof.
# A path this CPU does not run is skipped, and says so.
set -eu
cd "$(dirname "$0")/../.."
jobs=${JOBS:-$(nproc)}
started=$(date +%s)
quick="--angles 4294967295 --midpoints 4294967295 --depths 0 --random 0 --program 0"

failed=""
plain=""
for path in sse2 avx2 avx512; do
  option=$path
  [ "$path" = sse2 ] && option=target
  dir=build-lanes-$path
  # The plain x86-64 build carries every path and knows which ones run here.
  if [ -n "$plain" ] && ! "$plain" $quick --lanes "$path" >/dev/null; then
    echo "== lanes $path: SKIPPED: this CPU does not run it"
    continue
  fi
  echo "== lanes $path: ORVANE_LANES=$option, warnings as errors"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DORVANE_WERROR=ON -DORVANE_LANES="$option" >/dev/null
  cmake --build "$dir" -j"$jobs" --target orvane wm_delete unit_tests identity_check frame_bench >/dev/null
  [ -n "$plain" ] || plain=$dir/bench/identity_check
  # The models of this build must take its path.
  if ! "$dir/bench/identity_check" $quick --lanes none | grep -q "(the models take $path)"; then
    echo "lanes $path: the models of $dir take another path"
    "$dir/bench/identity_check" $quick --lanes none
    exit 1
  fi
  if ! ctest --test-dir "$dir" -L '^lanes$' --no-tests=error -j4 --output-on-failure >"$dir/lanes.log" 2>&1; then
    failed="$failed $path"
    cat "$dir/lanes.log"
  fi
  grep -E '^ *[0-9]+/[0-9]+ Test|tests passed' "$dir/lanes.log" | sed "s/^/$path: /"
done
[ -z "$failed" ] || { echo "== lanes stage failed on:$failed"; exit 1; }
echo "== lanes stage passed in $(($(date +%s) - started)) s"
