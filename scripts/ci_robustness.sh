#!/bin/sh
# SPDX-License-Identifier: MIT
# Robustness stage, on the Release build in build/: the end-to-end tests and
# the fault matrix against the SDL 1.2 compatibility library, a memcheck
# session beside the bitmap reader's fuzzing (scripts/ci_fuzz.sh), a soak, and
# the fault matrix's table for both SDL 1.2 libraries (the classic library's
# records come from the main test run).
#   SOAK_SECONDS  length of the soak (default 60)
#   FUZZ_SECONDS  how long the fuzzer runs (default 60)
#   BUILD_DIR     the build to test (default build)
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
soak_seconds=${SOAK_SECONDS:-60}
build=${BUILD_DIR:-build}
orvane=$build/orvane
wm_delete=$build/tests/e2e/wm_delete

compat=$(dpkg -L libsdl1.2-compat | grep '/libSDL-1.2.so.0$' | head -n 1)
[ -n "$compat" ] || { echo "libsdl1.2-compat provides no libSDL-1.2.so.0"; exit 1; }
compat_dir=$(dirname "$compat")
# Only the program loads libSDL: Xvfb, xdotool and apitrace are not affected.
compat_path="$compat_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
loaded=$(LD_LIBRARY_PATH=$compat_path ldd "$orvane" | grep 'libSDL-1.2')
case "$loaded" in
  *"$compat_dir"*) ;;
  *) echo "the program does not pick up $compat: $loaded"; exit 1 ;;
esac

echo "== end-to-end tests against the SDL 1.2 compatibility library ($compat_dir)"
rm -f "$build/faults-sdl12-compat.jsonl"
export ORVANE_FAULT_REPORT="$PWD/$build/faults-sdl12-compat.jsonl"
LD_LIBRARY_PATH=$compat_path ctest --test-dir "$build" -L e2e --no-tests=error --output-on-failure -j"$jobs"
unset ORVANE_FAULT_REPORT

# Both single-threaded: the fuzzer runs beside the memcheck session.
scripts/ci_fuzz.sh >"$build/ci-fuzz.log" 2>&1 &
fuzz=$!
echo "== memcheck session (valgrind)"
memcheck=0
/usr/bin/python3 tests/robustness/memcheck_session.py "$orvane" "$wm_delete" "$build/memcheck" || memcheck=$?
fuzzed=0
wait "$fuzz" || fuzzed=$?
cat "$build/ci-fuzz.log"
[ "$memcheck" -eq 0 ] || { echo "the memcheck session failed"; exit 1; }
[ "$fuzzed" -eq 0 ] || { echo "the fuzzing failed"; exit 1; }

echo "== soak"
/usr/bin/python3 tests/robustness/soak.py "$orvane" "$wm_delete" "$soak_seconds"

echo "== fault matrix"
/usr/bin/python3 tests/robustness/fault_table.py "$build/faults-classic.jsonl" "$build/faults-sdl12-compat.jsonl"
