#!/bin/sh
# SPDX-License-Identifier: MIT
# The long runs, done once by hand rather than by scripts/test.sh (which keeps
# its short fuzzing and soak), and their report, docs/long-runs.md:
#  - the bitmap reader's fuzz target under ASan+UBSan on every core (libFuzzer
#    -jobs/-workers) from the committed corpus, for FUZZ_RUNS executions in all;
#  - a soak of scene 2 with the turn keys held for SOAK_SECONDS' worth of frames
#    (100 a second), judged by the program's own heap, with the whole heap and
#    VmRSS beside it;
#  - the start-up time and peak memory of broken pictures (bench/picture_startup.py)
#    under both SDL 1.2 libraries, as benchmarks: no figure is judged.
# It takes over 15 minutes, and all cores for the fuzzing part.
#   FUZZ_RUNS     executions in all (default 10000000)
#   SOAK_SECONDS  length of the soak (default 600)
#   PICTURE_RUNS  runs per picture case (default 5)
#   REPORT        where the report goes (default docs/long-runs.md)
set -eu
cd "$(dirname "$0")/.."
export PYTHONPATH="$PWD/tests"
root=$(pwd)
jobs=$(nproc)
fuzz_runs=${FUZZ_RUNS:-10000000}
soak_seconds=${SOAK_SECONDS:-600}
picture_runs=${PICTURE_RUNS:-5}
report=${REPORT:-docs/long-runs.md}
failed=0
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)

scripts/setup.sh --tests
scripts/build.sh
orvane=build/orvane
wm_delete=build/tests/e2e/wm_delete
out=build/long-runs
rm -rf "$out"
mkdir -p "$out/fuzz" "$out/corpus" "$out/minimal"

echo "== fuzzing the bitmap reader: $fuzz_runs executions on $jobs workers"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DORVANE_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz --target fuzz_bitmap -j"$jobs"
fuzzer=$root/build-fuzz/tests/fuzz/fuzz_bitmap
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
started=$(date +%s)
# Each job writes its log, fuzz-N.log, into the working directory; new inputs
# go to the scratch corpus, the committed seeds stay as they are.
(cd "$out/fuzz" && "$fuzzer" -jobs="$jobs" -workers="$jobs" -runs=$(((fuzz_runs + jobs - 1) / jobs)) \
  -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$root/$out/fuzz/" \
  "$root/$out/corpus" "$root/tests/fuzz/corpus") >"$out/fuzz.log" 2>&1 || true
fuzz_seconds=$(($(date +%s) - started))
executions=$(cat "$out"/fuzz/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
finished=$(grep -l '^stat::number_of_executed_units' "$out"/fuzz/fuzz-*.log | wc -l)
crashes=$(grep -lE 'ERROR: (libFuzzer|AddressSanitizer|UndefinedBehaviorSanitizer)|runtime error|deadly signal' \
  "$out"/fuzz/fuzz-*.log 2>/dev/null | wc -l)
leaks=$(grep -l 'ERROR: LeakSanitizer' "$out"/fuzz/fuzz-*.log 2>/dev/null | wc -l)
artifacts=$(find "$out/fuzz" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
  -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
peak_rss=$(cat "$out"/fuzz/fuzz-*.log | sed -n 's/^stat::peak_rss_mb: *//p' | sort -n | tail -n 1)
seeds=$(find tests/fuzz/corpus -type f | wc -l)
kept=$(find "$out/corpus" -type f | wc -l)
"$fuzzer" -merge=1 "$root/$out/minimal" "$root/$out/corpus" "$root/tests/fuzz/corpus" >"$out/merge.log" 2>&1
minimal=$(find "$out/minimal" -type f | wc -l)
minimal_bytes=$(find "$out/minimal" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')
echo "fuzzing: $executions executions in $fuzz_seconds s by $finished of $jobs jobs;" \
  "$crashes crashing jobs, $leaks leaking, $artifacts artifacts"
if [ "$executions" -lt "$fuzz_runs" ] || [ "$crashes" -ne 0 ] || [ "$leaks" -ne 0 ] || [ "$artifacts" -ne 0 ]; then
  failed=1
fi

echo "== soak: scene 2, turn keys held for $soak_seconds s, as it is and with a fixed mmap threshold"
# glibc raises its mmap threshold when a large mapped block is freed, and Mesa
# frees such blocks every frame: after a few minutes they come from the heap,
# which keeps them resident and grows in steps. The second soak, beside the
# first, fixes the threshold: the resident size steps under the first only,
# the program's own heap, which both judge, under neither.
soak_status=0 fixed_status=0
GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072 /usr/bin/python3 tests/robustness/soak.py \
  "$orvane" "$wm_delete" "$soak_seconds" 60 >"$out/soak-fixed.log" 2>&1 &
fixed=$!
/usr/bin/python3 tests/robustness/soak.py "$orvane" "$wm_delete" "$soak_seconds" 60 >"$out/soak.log" 2>&1 ||
  soak_status=$?
wait "$fixed" || fixed_status=$?
cat "$out/soak.log" "$out/soak-fixed.log"
[ "$soak_status" -eq 0 ] && [ "$fixed_status" -eq 0 ] || failed=1

echo "== start-up with broken pictures, $picture_runs runs each"
compat_dir=$(dirname "$(dpkg -L libsdl1.2-compat | grep '/libSDL-1.2.so.0$' | head -n 1)")
compat_path="$compat_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
default_sdl=$(scripts/lib/sdl12_library.sh "$orvane")
compat_sdl=$(LD_LIBRARY_PATH=$compat_path scripts/lib/sdl12_library.sh "$orvane")
/usr/bin/python3 bench/picture_startup.py "$orvane" "$wm_delete" "$picture_runs" >"$out/pictures-classic.md"
if [ "$default_sdl" = "$compat_sdl" ]; then
  echo "This release has one SDL 1.2 only; libsdl1.2-compat links to it, so it is not run a second time." \
    >"$out/pictures-compat.md"
else
  LD_LIBRARY_PATH=$compat_path \
    /usr/bin/python3 bench/picture_startup.py "$orvane" "$wm_delete" "$picture_runs" >"$out/pictures-compat.md"
fi
cat "$out/pictures-classic.md" "$out/pictures-compat.md"

{
  echo "# Long runs"
  echo
  echo "Written by \`scripts/long_runs.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), at commit" \
    "$(git rev-parse --short HEAD), on ${cpu:-a machine}, $jobs cores as nproc counts them, shared with other" \
    "work: load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after."
  echo
  echo "## Fuzzing the bitmap reader"
  echo
  echo "libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer (leak checking on), $jobs jobs on" \
    "$jobs workers, from the $seeds committed seeds, every header taken, the reader held to a texture size" \
    "limit of 16384."
  echo
  echo "| executions | time | jobs finished | crashes | leaks | artifacts | corpus | after merging | peak RSS of a job |"
  echo "|---|---|---|---|---|---|---|---|---|"
  echo "| $executions | $fuzz_seconds s | $finished of $jobs | $crashes | $leaks | $artifacts |" \
    "$seeds seeds + $kept new inputs | $minimal inputs, $minimal_bytes bytes | ${peak_rss:-?} MB |"
  echo
  echo "## Soak"
  echo
  echo "Scene 2 with q, w and e held, $soak_seconds s at the program's pace counted as its frames. The" \
    "program's own heap is what its own code allocated and has not freed at the end of a frame" \
    "(tests/robustness/own_heap.c); the whole heap (mallinfo2) and VmRSS, one reading each, are for the" \
    "record. The soak's verdict: status $soak_status (0 when the viewer ended with 0, nothing on stderr" \
    "and its own heap within 64 KiB and 64 blocks of the scene's first second)."
  echo
  sed 's/^/    /' "$out/soak.log"
  echo
  echo "With \`GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072\` (run beside it; verdict: status $fixed_status):"
  echo
  sed 's/^/    /' "$out/soak-fixed.log"
  echo
  echo "## Start-up with a broken upper picture"
  echo
  echo "The lower picture is the real \`img/info2.bmp\`. Time from the window's appearance (the report's" \
    "last line, printed once the window is mapped) to the second picture line, and VmHWM on the info" \
    "screen; $picture_runs runs per case, each with its own Xvfb, ended with key 1 and Escape."
  echo
  echo "The default SDL 1.2 ($default_sdl):"
  echo
  cat "$out/pictures-classic.md"
  echo
  echo "libsdl1.2-compat's SDL 1.2 ($compat_sdl):"
  echo
  cat "$out/pictures-compat.md"
} >"$report"
echo "report: $report"
exit "$failed"
