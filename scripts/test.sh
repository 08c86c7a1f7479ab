#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test headless; each end-to-end test starts
# its own Xvfb. Fails on the first stage that fails. The Debian 13 stage
# (scripts/ci/debian13.sh) never shares cores with the other stages' tests:
# with 12 cores or more it runs whole beside them on half of the cores (log:
# build-debian13/stage.log); with fewer it sets up its roots beside them (log:
# build-debian13/set-up.log) and runs its suite once they are done. Its
# summary comes at the end, then a table of the stages' seconds.
#   ORVANE_WEB=0        leave out the browser stage
#   ORVANE_DEBIAN13=0   leave out the Debian 13 stage
#   ORVANE_KIT_TESTS=0  leave out the kit's own tests (label kit), which the
#                       Debian 13 stage does: the run that started it ran them
#   ORVANE_LEAVE_OUT="STAGE..."  leave out these stages, and
#   ORVANE_WEB_LEAVE_OUT="LABEL..."  these browser tests: the Debian 13 root
#                       leaves out what has the same inputs as the host
#                       (scripts/ci/release_inputs.sh)
set -eu
cd "$(dirname "$0")/.."
started=$(date +%s)
times=""
cpu_file=$(mktemp)

# cpu: the CPU seconds (user and system) of this shell's finished children so
# far. The builtin runs in this shell and writes to a file: in a subshell it
# would count none.
cpu_seconds() {
  times >"$cpu_file"
  cpu=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%d", t }' "$cpu_file")
}

# stage NAME COMMAND...: one stage, its seconds and CPU seconds noted for the table, failed or not.
stage() {
  name=$1
  shift
  case " ${ORVANE_LEAVE_OUT:-} " in
    *" $name "*) echo "== stage $name: left out (ORVANE_LEAVE_OUT: the same inputs as the run that started this one)"; return 0 ;;
  esac
  stage_started=$(date +%s)
  cpu_seconds
  stage_cpu=$cpu
  stage_status=0
  "$@" || stage_status=$?
  cpu_seconds
  times="$times$name $(($(date +%s) - stage_started)) $((cpu - stage_cpu))
"
  [ "$stage_status" -eq 0 ] || { echo "== stage $name failed (status $stage_status)"; exit "$stage_status"; }
}

# The table of the stages that ran, also when one failed.
print_times() {
  [ -n "$times" ] || return 0
  echo "== stages (seconds, and the CPU seconds of their processes)"
  printf '%s' "$times" | awk '{ printf "%-26s %6d %6s\n", $1, $2, $3 }'
  cpu_seconds
  echo "total                      $(($(date +%s) - started)) $cpu"
}

debian13=""
# Ends a Debian 13 set-up still running, then closes the roots it left.
stop_debian13() {
  status=$?
  if [ -n "$debian13" ]; then
    kill "$debian13" 2>/dev/null || true
    wait "$debian13" 2>/dev/null || true
    scripts/ci/debian13.sh --close || true
  fi
  [ "$status" -eq 0 ] || print_times
  rm -f "$cpu_file"
}
trap stop_debian13 EXIT
trap 'exit 143' INT TERM

stage setup scripts/setup.sh --tests
# The kit's own tests run once: in this run's tests and browser stages (scripts/ci/left_out.sh).
skip_kit=$(scripts/ci/left_out.sh tests)
mkdir -p build-debian13
debian13_started=$(date +%s)
# The CPUs this run may use, one a line (the kernel gives ranges such as 2-14 or 0,1).
cpus=$(awk '/^Cpus_allowed_list/ {
  n = split($2, parts, ",")
  for (i = 1; i <= n; i++) { m = split(parts[i], r, "-"); for (c = r[1]; c <= r[m]; c++) print c }
}' /proc/self/status)
count=$(echo "$cpus" | wc -l)
if [ "$count" -ge 12 ] && scripts/ci/debian13.sh --needed; then
  beside=1
  here=$(echo "$cpus" | head -n $((count / 2)) | paste -sd, -)
  there=$(echo "$cpus" | tail -n +$((count / 2 + 1)) | paste -sd, -)
  taskset -pc "$here" $$ >/dev/null
  taskset -c "$there" scripts/ci/debian13.sh >build-debian13/stage.log 2>&1 &
  debian13=$!
  echo "== Debian 13 stage on CPUs $there beside this run's on $here (log: build-debian13/stage.log)"
else
  beside=0
  scripts/ci/debian13.sh --set-up >build-debian13/set-up.log 2>&1 &
  debian13=$!
  echo "== Debian 13 roots set up beside this run (log: build-debian13/set-up.log)"
fi

echo "== formatting"
stage format sh -c 'scripts/lib/check_format.sh && scripts/lib/check_layers.sh'
stage build scripts/build.sh

echo "== unit, end-to-end, install and package tests (ctest -L unit, e2e, install, package)"
scripts/lib/sdl12_library.sh build/orvane
rm -f build/faults-default.jsonl
stage tests env ORVANE_SDL12="$(scripts/lib/sdl12_library.sh --kind build/orvane)" \
  ORVANE_FAULT_REPORT="$PWD/build/faults-default.jsonl" \
  ctest --preset tests $skip_kit -j"$(nproc)"

echo "== benchmark smoke run (a handful of frames each, in an own Xvfb; no time is judged)"
stage bench-smoke sh -c 'scripts/bench.sh --smoke build/bench-smoke.md >/dev/null'
echo "benchmarks ran: build/bench-smoke.md"

stage sanitize scripts/ci/sanitize.sh
stage robustness scripts/ci/robustness.sh
stage builds scripts/ci/builds.sh
stage lanes scripts/ci/lanes.sh
stage package scripts/ci/package.sh
if [ "${ORVANE_WEB:-1}" = 0 ]; then
  echo "== browser stage: SKIPPED (ORVANE_WEB=0)"
else
  stage web scripts/ci/web.sh
fi
echo "== this release's stages passed in $(($(date +%s) - started)) s"

status=0
cpu_seconds
waited_cpu=$cpu
wait "$debian13" || status=$?
debian13=""
cpu_seconds
if [ "$beside" = 1 ]; then
  # Its seconds end at its log's last line; they ran beside the stages above.
  times="${times}(debian13) $(($(stat -c %Y build-debian13/stage.log) - debian13_started)) $((cpu - waited_cpu))
"
  cat build-debian13/stage.log
  [ "$status" -eq 0 ] || { echo "the Debian 13 stage failed (status $status)"; exit 1; }
else
  times="${times}(debian13-set-up) $(($(stat -c %Y build-debian13/set-up.log) - debian13_started)) $((cpu - waited_cpu))
"
  cat build-debian13/set-up.log
  [ "$status" -eq 0 ] || { echo "the Debian 13 set-up failed (status $status)"; exit 1; }
  stage debian13 scripts/ci/debian13.sh --run
fi
print_times
echo "== all stages passed in $(($(date +%s) - started)) s"
