#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs a built orvane .deb with apt (which brings its dependencies),
# starts the installed viewer through the Exec line of its desktop entry
# (tests/package), purges it and checks that none of its files remain.
# Needs root; run from the tree's root.
#   package_check.sh DEB
set -eu
deb=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DEBIAN_FRONTEND=noninteractive
# Another apt or dpkg may hold the lock for a while; wait for it.
wait_lock="-o DPkg::Lock::Timeout=300"

echo "== apt-get install $(basename "$deb"), then the installed viewer started through its desktop entry"
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends $wait_lock "$deb" >"$work/install.out" 2>&1 ||
  { cat "$work/install.out"; exit 1; }
grep -E '^(Setting up|Unpacking) orvane' "$work/install.out" || true
dpkg-query -L orvane >"$work/files"
if command -v man >/dev/null; then
  [ "$(man -w 6 orvane)" = /usr/share/man/man6/orvane.6.gz ] || { echo "man does not find orvane(6)"; exit 1; }
fi
scripts/lib/sdl12_library.sh /usr/libexec/orvane/orvane | sed "s/^/the installed viewer loads /"
# Through CTest where a build is at hand; the package's own root (the Debian 13 stage) has none.
if [ -f "${BUILD_DIR:-build}/CTestTestfile.cmake" ]; then
  ORVANE_PACKAGE_INSTALLED=1 ctest --test-dir "${BUILD_DIR:-build}" -L package --no-tests=error --output-on-failure
else
  ORVANE_PACKAGE_INSTALLED=1 PYTHONPATH=tests /usr/bin/python3 tests/package/test_installed_package.py
fi

echo "== purge, then none of its files may remain"
# shellcheck disable=SC2086
apt-get purge -y -q $wait_lock orvane >"$work/purge.out" 2>&1 || { cat "$work/purge.out"; exit 1; }
if dpkg-query -W -f='${Status}\n' orvane 2>/dev/null | grep -q "installed"; then
  echo "orvane is still installed"
  exit 1
fi
left=0
while IFS= read -r path; do
  [ "$path" = /. ] && continue
  [ -e "$path" ] || continue
  # A directory may stay only when another package owns it too.
  if [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then continue; fi
  echo "left behind: $path"
  left=1
done <"$work/files"
[ "$left" -eq 0 ] || exit 1
echo "purged: none of its $(wc -l <"$work/files") paths remain outside directories shared with other packages"
