#!/bin/sh
# SPDX-License-Identifier: MIT
# Sanitizer stage: builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize, checks that a report fails a
# run, then runs every test there. Any sanitizer report fails the stage.
# (The fuzzer, under the same sanitizers, is scripts/ci/fuzz.sh.)
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
jobs=$(nproc)

echo "== sanitizer build (build-sanitize)"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
# Built without sanitizers: it is preloaded into every process of the run.
cc -shared -fPIC -O2 -o build-sanitize/keep_loaded.so tests/robustness/keep_loaded.c

# Every report goes to stderr, ends the process and makes its status 86.
report_options="halt_on_error=1:exitcode=86:abort_on_error=0"
export ASAN_OPTIONS="$report_options:detect_leaks=1:verify_asan_link_order=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="$report_options:print_stacktrace=1"
# use_tls=0: reading the dynamic TLS of Mesa's threads kills the leak check
# now and then ("Tracer caught signal 11"); the program keeps nothing in TLS.
suppressed="suppressions=$root/tests/robustness/lsan.supp:print_suppressions=0:use_tls=0:exitcode=86"

echo "== a report fails the run"
canary=build-sanitize/tests/robustness/sanitizer_canary
for kind in overflow:AddressSanitizer undefined:"runtime error" leak:LeakSanitizer; do
  status=0
  LSAN_OPTIONS=$suppressed "$canary" "${kind%%:*}" >/dev/null 2>build-sanitize/canary.err || status=$?
  if [ "$status" -ne 86 ] || ! grep -q "${kind#*:}" build-sanitize/canary.err; then
    echo "sanitizer canary '${kind%%:*}' ended with status $status and did not report:"
    cat build-sanitize/canary.err
    exit 1
  fi
  echo "canary ${kind%%:*}: status 86, reported on stderr"
done
# The real program under an end-to-end test: without the suppressions the
# libraries' own leaks are reported, and the test must fail on its stderr.
# must_fail LOG PATTERN WHAT COMMAND...: the command, its output in LOG, must fail and say PATTERN there.
must_fail() {
  log=$1 pattern=$2 what=$3
  shift 3
  status=0
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ] || ! grep -q "$pattern" "$log"; then
    echo "an unsuppressed leak report did not fail $what:"
    cat "$log"
    exit 1
  fi
}
must_fail build-sanitize/canary-e2e.log "LeakSanitizer: detected memory leaks" "the end-to-end test" \
  env LSAN_OPTIONS="exitcode=86" PYTHONPATH=tests /usr/bin/python3 tests/robustness/test_fault_matrix.py \
  build-sanitize/orvane build-sanitize/tests/e2e/wm_delete QuitPaths.test_window_close_on_the_info_screen
echo "canary end-to-end: the library leaks' report on stderr fails the fault matrix"
must_fail build-sanitize/canary-startup.log "AssertionError: .* != ''" "the start-up test's empty-stderr check" \
  env LSAN_OPTIONS="exitcode=86" ctest --test-dir build-sanitize -L e2e -R '^e2e_startup$' --no-tests=error \
  --output-on-failure
echo "canary end-to-end: the same report fails the start-up test's empty-stderr check"

echo "== unit and end-to-end tests under the sanitizers"
scripts/lib/sdl12_library.sh build-sanitize/orvane
LSAN_OPTIONS=$suppressed LD_PRELOAD="$root/build-sanitize/keep_loaded.so" \
  ctest --preset sanitize -j"$jobs"
