#!/bin/sh
# SPDX-License-Identifier: MIT
# Lanes stage: the projections in groups on each lane path (SSE2, AVX2,
# AVX-512 on x86-64), all in the main build, which carries every path. For
# each, ORVANE_LANES asks for it at run time; the models must take it, and
# the tests labelled lanes run on it: the three scenes call for call end to
# end, one frame of each call for call (frame_calls), the pinned bits
# (lane_paths), and the short identity proof. A path this CPU does not run
# is skipped, in the words of the program that refuses it.
set -eu
cd "$(dirname "$0")/../.."
jobs=${JOBS:-$(nproc)}
started=$(date +%s)
quick="--angles 4294967295 --midpoints 4294967295 --depths 0 --random 0 --program 0 --lanes none"
case "$(uname -m)" in
  x86_64) paths="sse2 avx2 avx512" ;;
  aarch64) paths=neon ;;
  *) paths=generic ;;
esac

cmake --preset release >/dev/null
cmake --build --preset lanes -j"$jobs" >/dev/null
check=build/tests/proofs/identity_check

failed=""
for path in $paths; do
  status=0
  out=$(ORVANE_LANES=$path "$check" $quick) || status=$?
  line=$(echo "$out" | head -n 1)
  # Only a path this CPU lacks is skipped: the main build carries every path.
  if [ "$status" -eq 4 ] && echo "$line" | grep -q 'this CPU does not run'; then
    echo "== lanes $path: SKIPPED: $line"
    continue
  fi
  # The models must take the path asked for.
  if [ "$status" -ne 0 ] || ! echo "$line" | grep -q "(the models take $path)"; then
    echo "lanes $path: the models do not take it (status $status): $line"
    exit 1
  fi
  echo "== lanes $path: ORVANE_LANES=$path"
  log=build/lanes-$path.log
  if ! ORVANE_LANES=$path ctest --preset lanes -j4 >"$log" 2>&1; then
    failed="$failed $path"
    cat "$log"
  fi
  grep -E '^ *[0-9]+/[0-9]+ Test|tests passed' "$log" | sed "s/^/$path: /"
done
[ -z "$failed" ] || { echo "== lanes stage failed on:$failed"; exit 1; }
echo "== lanes stage passed in $(($(date +%s) - started)) s"
