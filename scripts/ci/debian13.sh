#!/bin/sh
# SPDX-License-Identifier: MIT
# Debian 13 stage: builds a fresh Debian 13 (trixie) root with debootstrap,
# from the mirror of this machine's own apt sources, copies the tracked tree
# into it and runs the README's test command there (chroot, as root), less the
# checks whose inputs are the host's (scripts/ci/release_inputs.sh). Then it
# installs the .deb built there into a second fresh root, starts it through
# its desktop entry and purges it (scripts/lib/package_check.sh). On Debian 13
# itself there is nothing to nest: the stage says so and ends.
#   debian13.sh           the whole stage
#   debian13.sh --set-up  the roots only, left for --run (scripts/test.sh runs
#                         it beside its own stages, whose end-to-end tests
#                         then do not share the cores with the root's)
#   debian13.sh --run     the suite in the roots that --set-up made for the
#                         same caller, then the roots are closed
#   debian13.sh --close   closes the roots that --set-up made for the caller
#   debian13.sh --needed  exits 0 when the stage would run here, else 1
#   ORVANE_DEBIAN13=0     skip the stage
#   ORVANE_DEBIAN13_WEB=0 leave the browser stage out of the root
#   ORVANE_CI_CACHE       downloaded .debs kept between runs (default
#                         /var/cache/orvane-ci; apt checks each against the
#                         signed index before it uses it)
#   ORVANE_DEBIAN13_LOGS  where the logs go (default build-debian13)
#   ORVANE_DEBIAN13_COMMAND  what runs in the root's copy of the tree
#                         instead of scripts/test.sh (the package's root
#                         is then left out when it built no .deb)
set -eu
phase=${1:-all}
case "$phase" in
  all | --set-up | --run | --close | --needed) ;;
  *) echo "usage: $0 [--set-up | --run | --close | --needed]"; exit 2 ;;
esac
cd "$(dirname "$0")/../.."
started=$(date +%s)
suite=trixie

# Only the whole stage and --run say why the stage is skipped: the set-up's words would go
# to its log, and the run says the same at the end.
skip() {
  [ "$phase" != --needed ] || exit 1
  [ "$phase" != all ] && [ "$phase" != --run ] || echo "$1"
  exit 0
}
if [ "${ORVANE_DEBIAN13:-1}" = 0 ]; then
  skip "== Debian 13 stage: SKIPPED (ORVANE_DEBIAN13=0)"
fi
. /etc/os-release
if [ "${ID:-}" = debian ] && [ "${VERSION_ID:-}" = 13 ]; then
  skip "== Debian 13 stage: this is Debian 13 already ($PRETTY_NAME); the suite above ran here, no root is nested"
fi
if [ "${ID:-}" != debian ]; then
  skip "== Debian 13 stage: SKIPPED: needs a Debian host to read a Debian mirror from (this is ${PRETTY_NAME:-unknown})"
fi
[ "$phase" != --needed ] || exit 0
[ "$(id -u)" -eq 0 ] || { echo "the Debian 13 stage needs root (debootstrap, chroot, mount)"; exit 1; }
command -v debootstrap >/dev/null || { echo "debootstrap is missing (scripts/setup.sh --tests installs it)"; exit 1; }

cache=${ORVANE_CI_CACHE:-/var/cache/orvane-ci}/$suite
logs=${ORVANE_DEBIAN13_LOGS:-$PWD/build-debian13}
web=${ORVANE_DEBIAN13_WEB:-1}
mkdir -p "$cache/debootstrap" "$cache/apt-test" "$cache/apt-package" "$logs"
# One stage at a time uses the kept downloads (apt locks them inside a root).
lock_cache() {
  exec 9>"$cache/lock"
  if ! flock -n 9; then
    echo "== Debian 13 stage: waiting for another run's stage to release $cache"
    flock 9
  fi
}
# The roots belong to the process that keeps them between the phases: the
# caller of --set-up, or this process for the whole stage.
owner=$$
[ "$phase" = all ] || owner=$PPID
if [ "$phase" = all ] || [ "$phase" = --set-up ]; then
  work=$(mktemp -d /var/tmp/orvane-debian13.XXXXXX)
  echo "$owner" >"$work/owner"
  echo "$work" >"$logs/roots"
else
  work=$(cat "$logs/roots" 2>/dev/null || true)
  if [ -z "$work" ] || [ "$(cat "$work/owner" 2>/dev/null)" != "$owner" ]; then
    [ "$phase" = --close ] && exit 0
    echo "no roots of this caller's --set-up in $logs/roots"
    exit 1
  fi
fi

# Ends what still runs inside a root (only processes whose root is one of
# ours), then unmounts it and removes it.
close_root() {
  r=$1
  [ -d "$r" ] || return 0
  for link in /proc/[0-9]*/root; do
    [ "$(readlink "$link" 2>/dev/null)" = "$r" ] || continue
    pid=${link#/proc/}
    kill -9 "${pid%/root}" 2>/dev/null || true
  done
  if mountpoint -q "$r"; then
    umount -R "$r" 2>/dev/null || { sleep 1; umount -R -l "$r"; }
  fi
  if grep -q " $r/" /proc/self/mountinfo; then
    echo "still mounted below $r; left in place"
    return 1
  fi
  rm -rf --one-file-system "$r"
}
cleanup() {
  status=$?
  trap - EXIT INT TERM
  # A set-up that succeeded leaves its roots to --run.
  [ "$phase" != --set-up ] || [ "$status" -ne 0 ] || exit 0
  # Its own lines may find the output gone too.
  trap '' PIPE
  close_root "$work/test" || status=1
  close_root "$work/package" || status=1
  rm -f "$work/owner" "$logs/roots"
  rmdir "$work" 2>/dev/null || true
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' INT TERM HUP
# The output may go to a pipe that ends first: the next write's SIGPIPE would
# kill the stage with its roots mounted, so it ends through its cleanup instead.
trap 'exit 141' PIPE
[ "$phase" != --close ] || exit 0

# A stage killed outright (SIGKILL) leaves its roots: those of stages whose
# process is gone are closed now.
close_stale_roots() {
  for old in /var/tmp/orvane-debian13.*; do
    [ "$old" != "$work" ] && [ -f "$old/owner" ] || continue
    pid=$(cat "$old/owner")
    [ -n "$pid" ] && ! tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qE '(debian13|test)\.sh' || continue
    echo "== Debian 13 stage: closing the roots of a stage that ended without closing them ($old)"
    close_root "$old/test" && close_root "$old/package" && rm -f "$old/owner" && rmdir "$old" || true
  done
}

# make_root DIR APT_CACHE: a fresh minimal Debian 13 with this machine's
# mirror, and the mounts a test run needs: /proc, /sys, its own /dev with
# /dev/pts and /dev/shm, a fresh /tmp, and the kept .debs.
make_root() {
  r=$1
  debootstrap --variant=minbase --cache-dir="$cache/debootstrap" "$suite" "$r" "$archive" \
    >"$logs/debootstrap-$(basename "$r").log" 2>&1 ||
    { tail -n 30 "$logs/debootstrap-$(basename "$r").log"; return 1; }
  # A root that lives for one run needs no sync of each file that dpkg unpacks.
  echo force-unsafe-io >"$r/etc/dpkg/dpkg.cfg.d/unsafe-io"
  {
    echo "deb $archive $suite main"
    echo "deb $archive $suite-updates main"
    [ -z "$security" ] || echo "deb $security $suite-security main"
  } >"$r/etc/apt/sources.list"
  rm -f "$r"/var/cache/apt/archives/*.deb
  # Every mount below the root stays private to it.
  mount --bind "$r" "$r"
  mount --make-rprivate "$r"
  mount -t proc proc "$r/proc"
  mount -t sysfs sysfs "$r/sys"
  mount -t tmpfs -o mode=0755,nosuid dev "$r/dev"
  for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
    name=${node%%:*} numbers=${node#*:}
    mknod -m 0666 "$r/dev/$name" c "${numbers%:*}" "${numbers#*:}"
  done
  mkdir "$r/dev/pts" "$r/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$r/dev/pts"
  ln -s pts/ptmx "$r/dev/ptmx"
  ln -s /proc/self/fd "$r/dev/fd"
  ln -s /proc/self/fd/0 "$r/dev/stdin"
  ln -s /proc/self/fd/1 "$r/dev/stdout"
  ln -s /proc/self/fd/2 "$r/dev/stderr"
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$r/dev/shm"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$r/tmp"
  mount --bind "$2" "$r/var/cache/apt/archives"
  echo "$(basename "$r"): $(. "$r/etc/os-release" && echo "$PRETTY_NAME") from $archive, kernel $(uname -r)"
}

# in_root DIR COMMAND: runs a shell command in the root, as root, with a
# clean environment. With "--no-net" first, in a network namespace of its
# own with only the loopback: X servers listen on abstract sockets, which
# belong to the network namespace, so a test's Xvfb in the root and one on
# the host could otherwise take the same display number and their clients
# meet the other's server.
in_root() {
  net=1
  [ "$1" != --no-net ] || { net=0; shift; }
  r=$1 command=$2
  set -- chroot "$r" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ORVANE_WEB="$web" ORVANE_KIT_TESTS=0 \
    ORVANE_LEAVE_OUT="${leave_out:-}" ORVANE_WEB_LEAVE_OUT="${web_leave_out:-}" /bin/sh -c "$command"
  [ "$net" = 1 ] || set -- unshare --net sh -c 'ip link set lo up && exec "$@"' sh "$@"
  "$@"
}

# The roots, set up with what the suite installs, while the host's stages run.
set_up() {
  close_stale_roots
  mirror=$(scripts/lib/apt_mirror.sh)
  archive=$(echo "$mirror" | awk '$1 == "archive" { print $2 }')
  security=$(echo "$mirror" | awk '$1 == "security" { print $2 }')
  lock_cache
  echo "== Debian 13 stage: roots in $work, logs in $logs, cached .debs in $cache"
  make_root "$work/test" "$cache/apt-test"
  # The tracked files as they are now, edits included (stash create makes a
  # commit of them without touching the tree or the index; none when clean).
  mkdir "$work/test/root/orvane"
  tree=$(git -c user.name=ci -c user.email=ci@localhost stash create)
  git archive --format=tar "${tree:-HEAD}" | tar -x -C "$work/test/root/orvane"
  echo "test: copied $(git rev-parse --short "${tree:-HEAD}")${tree:+ (HEAD $(git rev-parse --short HEAD) with edits)}"
  [ "$web" = 1 ] || echo "test: the browser stage is left out (ORVANE_DEBIAN13_WEB=0)"
  # The tests' emulated headset is an npm package, the same on both releases: fetched here and copied in,
  # since the root neither reaches the registry as this machine does nor has a network in its suite.
  if [ "$web" = 1 ]; then
    scripts/setup.sh --emulator
    cp -a build-emulator "$work/test/root/orvane/"
  fi

  # What the suite installs first, done while the host's stages run.
  setup="scripts/setup.sh --tests"
  [ "$web" != 1 ] || setup="$setup && scripts/setup.sh --web"
  echo "test: $setup in the root (log: $logs/setup.log)"
  in_root "$work/test" "cd /root/orvane && $setup" >"$logs/setup.log" 2>&1 || { tail -n 30 "$logs/setup.log"; exit 1; }
  echo "test: $(grep -c '^Setting up' "$logs/setup.log") packages installed"

  # The package's root gets the test kit's tools only (the frame watch
  # reads the X server's damage with libXdamage); the rest comes with the
  # package's dependencies.
  make_root "$work/package" "$cache/apt-package"
  in_root "$work/package" 'apt-get update -q && apt-get install -y -q --no-install-recommends python3 xvfb xauth xdotool libxdamage1 apitrace imagemagick' \
    >"$logs/package-root.log" 2>&1 || { tail -n 30 "$logs/package-root.log"; exit 1; }
  echo "package: the test kit's tools installed, ready after $(($(date +%s) - started)) s"
}

if [ "$phase" != --run ]; then
  set_up
  [ "$phase" = all ] || exit 0
  # The kept downloads are free again until the package's dependencies are fetched.
  exec 9>&-
fi

# What runs in the root: the checks whose inputs differ from the host's, read now from both.
echo "== Debian 13: what differs from the host (log: $logs/inputs.log)"
scripts/ci/release_inputs.sh "$work/test" >"$logs/inputs.log"
grep -v '^\(stages\|web\):' "$logs/inputs.log"
leave_out=$(sed -n 's/^stages://p' "$logs/inputs.log")
web_leave_out=$(sed -n 's/^web://p' "$logs/inputs.log")
echo "the root leaves out: stages${leave_out:- none};${web_leave_out:+ browser tests labelled$web_leave_out;} the host ran them on the same inputs"

command=${ORVANE_DEBIAN13_COMMAND:-scripts/test.sh}
echo "== Debian 13: $command in the root (log: $logs/test.log)"
test_started=$(date +%s)
test_status=0
# Everything the suite installs is there already, so it runs without a network.
in_root --no-net "$work/test" "cd /root/orvane && $command" >"$logs/test.log" 2>&1 &
test_pid=$!
wait "$test_pid" || test_status=$?
echo "== Debian 13: $command ended with status $test_status after $(($(date +%s) - test_started)) s; its stages:"
grep -E '^(== |SDL 1\.2|lintian|appstreamcli|canary|reproducible|purged|benchmarks ran|[0-9]+% tests passed|Total Test time)' \
  "$logs/test.log" || true
echo "== Debian 13: its stages' seconds"
sed -n '/^== stages (seconds/,/^total /p' "$logs/test.log" | tail -n +2
if [ "$test_status" -ne 0 ]; then
  echo "== Debian 13: the last 80 lines of $logs/test.log"
  tail -n 80 "$logs/test.log"
  exit 1
fi

echo "== Debian 13: the package in a second fresh root"
deb=$(ls "$work"/test/root/orvane/build-package/orvane_*.deb 2>/dev/null || true)
if [ -z "$deb" ] && { [ -n "${ORVANE_DEBIAN13_COMMAND:-}" ] || case " $leave_out " in *" package "*) true ;; *) false ;; esac; }; then
  echo "no .deb from $command: the package's root is left out"
  exit 0
fi
mkdir "$work/package/root/orvane"
cp "$deb" "$work/package/root/"
cp "$deb" "$logs/"
tar -C "$work/test/root/orvane" -cf - scripts/lib/package_check.sh scripts/lib/sdl12_library.sh tests/package tests/testkit | tar -x -C "$work/package/root/orvane"
# Its dependencies are fetched first, so that the check runs without a network.
lock_cache
in_root "$work/package" "apt-get install -y -q --no-install-recommends --download-only /root/$(basename "$deb")" \
  >>"$logs/package-root.log" 2>&1 || { tail -n 30 "$logs/package-root.log"; exit 1; }
in_root --no-net "$work/package" "cd /root/orvane && scripts/lib/package_check.sh /root/$(basename "$deb")"
echo "== Debian 13 stage passed in $(($(date +%s) - started)) s"
