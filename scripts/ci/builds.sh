#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds stage: the configurations that users and packagers build, each with
# warnings as errors, must compute the same bits as the main build.
#   gcc-v3     GCC -march=x86-64-v3       unit tests, scenes 1 to 3 end to end
#   clang      clang, default target      unit tests, scenes 1 to 3 end to end
#   clang-v3   clang -march=x86-64-v3     unit tests, scenes 1 to 3 end to end
#   arm64      aarch64-linux-gnu-g++      arithmetic tests under qemu-aarch64
# Canaries: the same compilers left to their default contraction must fail
# the pinned tests. gcc-v3 and clang build every target, so that each
# compiler's warnings cover all sources; clang-v3 builds what its tests run.
# An x86-64-v3 stage that this CPU cannot run is skipped, and says so. Each
# configuration is a preset of its name in CMakePresets.json.
set -eu
cd "$(dirname "$0")/../.."
jobs=$(nproc)
started=$(date +%s)
qemu="qemu-aarch64 -L /usr/aarch64-linux-gnu"

# Whether this CPU runs x86-64-v3 code: the loader's verdict where it gives
# one (it also checks that the system enables AVX), else /proc/cpuinfo.
loader=/lib64/ld-linux-x86-64.so.2
missing=""
for flag in avx avx2 bmi1 bmi2 f16c fma abm movbe xsave; do # abm: LZCNT
  grep -qw "$flag" /proc/cpuinfo || missing="$missing $flag"
done
no_v3=""
if "$loader" --help 2>/dev/null | grep -q 'x86-64-v2'; then
  "$loader" --help | grep -q 'x86-64-v3 (supported' ||
    no_v3="$loader does not list x86-64-v3 as supported${missing:+; /proc/cpuinfo lacks$missing}"
elif [ -n "$missing" ]; then
  no_v3="/proc/cpuinfo lacks$missing"
fi

e2e_builds=""
e2e_pids=""
# x86_stage NAME COMPILER FLAGS: the configure, build and test presets NAME (CMakePresets.json).
x86_stage() {
  name=$1 cxx=$2 flags=$3
  case "$flags" in
    *x86-64-v3*) if [ -n "$no_v3" ]; then
      echo "== $name: SKIPPED: this CPU cannot run x86-64-v3 code ($no_v3)"
      return 0
    fi ;;
  esac
  echo "== $name: $cxx ${flags:-(default flags)}, warnings as errors"
  cmake --preset "$name" >/dev/null
  cmake --build --preset "$name" -j"$jobs"
  "build-$name/tests/unit_tests" --gtest_brief=1
  ctest --preset "$name" >"build-$name/e2e.log" 2>&1 &
  e2e_builds="$e2e_builds $name"
  e2e_pids="$e2e_pids $!"
}

x86_stage gcc-v3 g++ "-march=x86-64-v3"
x86_stage clang clang++ ""
x86_stage clang-v3 clang++ "-march=x86-64-v3"

echo "== arm64: aarch64-linux-gnu-g++, arithmetic tests under $($qemu --version | head -n 1)"
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j"$jobs"
$qemu build-arm64/tests/arithmetic_tests --gtest_brief=1

# canary NAME RUNNER [cmake arguments]: the arithmetic built with the
# compiler's default contraction; each pinned test must fail.
pinned="MapLinear.RoundsTheProductBeforeTheSum Projection.MatchesTheReferenceBitForBitOverManyInputs
Projection.CancellingCoordinatesKeepTheRoundingOfEachProduct Hypercube.FaceColoursRunFromGreenToRed
Hypersphere.TurnedDenseCloudProjectsAsTheReference"
canary() {
  name=$1 runner=$2
  dir=build-canary-$name
  cmake --preset "canary-$name" >/dev/null
  cmake --build --preset "canary-$name" -j"$jobs" >/dev/null
  status=0
  $runner "$dir/tests/arithmetic_tests" >"$dir/run.log" 2>&1 || status=$?
  for test in $pinned; do
    if [ "$status" -eq 0 ] || ! grep -q "^\[  FAILED  \] $test " "$dir/run.log"; then
      echo "canary $name: a build with contraction passed $test (status $status):"
      cat "$dir/run.log"
      exit 1
    fi
  done
  echo "canary $name: contracted, all $(echo $pinned | wc -w) pinned tests fail"
}

echo "== canaries: contraction left on fails the pinned tests"
if [ -n "$no_v3" ]; then
  echo "canaries gcc-v3, clang-v3: SKIPPED: this CPU cannot run x86-64-v3 code ($no_v3)"
else
  canary gcc-v3 ""
  canary clang-v3 ""
fi
canary arm64 "$qemu"

echo "== scenes 1 to 3 end to end:$e2e_builds"
[ -z "$e2e_builds" ] || scripts/lib/sdl12_library.sh "build-${e2e_builds##* }/orvane"
failed=""
set -- $e2e_pids
for name in $e2e_builds; do
  # All three scenes must have run: a renamed one would leave the filter fewer.
  { wait "$1" && grep -q 'tests passed, 0 tests failed out of 3$' "build-$name/e2e.log"; } ||
    failed="$failed $name"
  shift
  grep -E '^[0-9]+/[0-9]+ Test' "build-$name/e2e.log" | sed "s/^/$name: /"
done
for name in $failed; do
  echo "== $name: end-to-end tests failed"
  cat "build-$name/e2e.log"
done
[ -z "$failed" ]
echo "== builds stage passed in $(($(date +%s) - started)) s"
