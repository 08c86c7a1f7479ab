#!/bin/sh
# SPDX-License-Identifier: MIT
# Robustness stage, on the Release build in build/: the end-to-end tests and
# the fault matrix against the SDL 1.2 compatibility library, a memcheck
# session beside the bitmap reader's fuzzing (scripts/ci/fuzz.sh), a soak, and
# the fault matrix's table for each SDL 1.2 library (the default library's
# records come from the main test run). Where the release has one SDL 1.2
# only, the stage says so and runs nothing twice.
#   SOAK_SECONDS  length of the soak (default 60)
#   FUZZ_SECONDS  how long the fuzzer runs (default 60)
#   BUILD_DIR     the build to test (default build)
set -eu
cd "$(dirname "$0")/../.."
jobs=$(nproc)
soak_seconds=${SOAK_SECONDS:-60}
build=${BUILD_DIR:-build}
orvane=$build/orvane

compat=$(dpkg -L libsdl1.2-compat | grep '/libSDL-1.2.so.0$' | head -n 1)
[ -n "$compat" ] || { echo "libsdl1.2-compat provides no libSDL-1.2.so.0"; exit 1; }
compat_dir=$(dirname "$compat")
# Only the program loads libSDL: Xvfb, xdotool and apitrace are not affected.
compat_path="$compat_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
default_file=$(scripts/lib/sdl12_library.sh --file "$orvane")
compat_file=$(LD_LIBRARY_PATH=$compat_path scripts/lib/sdl12_library.sh --file "$orvane")
records="$build/faults-default.jsonl"
if [ "$compat_file" = "$default_file" ]; then
  # Debian 13 and later: libsdl1.2-compat only links to the one library.
  echo "== end-to-end tests against a second SDL 1.2: none on this release"
  echo "this release has one SDL 1.2 only, $(scripts/lib/sdl12_library.sh "$orvane" | sed 's/^SDL 1.2: //');"
  echo "$compat links to it, so the main run above was the only one and there is no classic/compat comparison"
else
  case "$(LD_LIBRARY_PATH=$compat_path ldd "$orvane" | grep 'libSDL-1.2')" in
    *"$compat_dir"*) ;;
    *) echo "the program does not pick up $compat"; exit 1 ;;
  esac
  echo "== end-to-end tests against the SDL 1.2 compatibility library ($compat_dir)"
  LD_LIBRARY_PATH=$compat_path scripts/lib/sdl12_library.sh "$orvane"
  rm -f "$build/faults-sdl12-compat.jsonl"
  export ORVANE_FAULT_REPORT="$PWD/$build/faults-sdl12-compat.jsonl"
  export ORVANE_SDL12=sdl12-compat
  LD_LIBRARY_PATH=$compat_path ctest --preset e2e --test-dir "$build" -j"$jobs"
  unset ORVANE_FAULT_REPORT ORVANE_SDL12
  records="$records $build/faults-sdl12-compat.jsonl"
fi

# Both single-threaded: the fuzzer runs beside the memcheck session.
scripts/ci/fuzz.sh >"$build/ci-fuzz.log" 2>&1 &
fuzz=$!
echo "== memcheck session (valgrind) and soak (ctest -L robustness), side by side"
memcheck=0
SOAK_SECONDS=$soak_seconds ctest --preset robustness --test-dir "$build" -V -j2 \
  || memcheck=$?
fuzzed=0
wait "$fuzz" || fuzzed=$?
cat "$build/ci-fuzz.log"
[ "$memcheck" -eq 0 ] || { echo "the memcheck session or the soak failed"; exit 1; }
[ "$fuzzed" -eq 0 ] || { echo "the fuzzing failed"; exit 1; }

echo "== fault matrix"
# shellcheck disable=SC2086
/usr/bin/python3 tests/robustness/fault_table.py $records
