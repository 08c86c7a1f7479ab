#!/bin/sh
# SPDX-License-Identifier: MIT
# Fuzzes the bitmap reader under AddressSanitizer and UndefinedBehaviorSanitizer
# (libFuzzer, clang) for a bounded time, from the committed seed corpus.
# A crash, a sanitizer report or a leak fails the run; the input that caused it
# is left in build-fuzz/.
#   FUZZ_SECONDS  how long the fuzzer runs (default 60)
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
fuzz_seconds=${FUZZ_SECONDS:-60}

echo "== fuzzing the bitmap reader for $fuzz_seconds s"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=build-fuzz/fuzz.log
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# New inputs go to the scratch directory; the committed seeds stay as they are.
(cd "$work" && "$root/build-fuzz/tests/fuzz/fuzz_bitmap" -max_total_time="$fuzz_seconds" \
  -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$root/build-fuzz/" \
  "$work" "$root/tests/fuzz/corpus") >"$log" 2>&1 || {
  tail -n 60 "$log"
  echo "the fuzzer found a failing input (see above)"
  exit 1
}
grep -E "^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units|^stat::new_units_added" "$log"
echo "fuzz corpus: $(find "$root/tests/fuzz/corpus" -type f | wc -l) seeds," \
  "$(find "$work" -maxdepth 1 -type f | wc -l) new inputs kept"
