#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package (dpkg-buildpackage -us -uc -b) from this tree's
# tracked files, copied into build-package/, where the .deb lands; the tree
# itself is not written to. Installs what the build needs from Debian first.
# Prints the path of the .deb as its last line; the build log is
# build-package/build.log.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
area=$root/build-package
umask 022

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
need=""
for p in dpkg-dev debhelper; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need="$need $p"
done
if [ -n "$need" ]; then
  echo "Installing:$need"
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  $sudo apt-get install -y -q --no-install-recommends $need
fi

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
upstream=${version%-*}
arch=$(dpkg --print-architecture)
src=$area/orvane-$upstream
mkdir -p "$area"
rm -rf "$src"
rm -f "$area"/orvane_"$version"_* "$area"/orvane-dbgsym_"$version"_*
mkdir "$src"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # The tracked files as they are now, edits included (stash create makes a
  # commit of them without touching the tree or the index; none when clean).
  tree=$(git -C "$root" -c user.name=package.sh -c user.email=package.sh@localhost stash create)
  git -C "$root" archive --format=tar "${tree:-HEAD}" | tar -x --no-same-permissions -C "$src"
else
  tar -C "$root" --exclude='./build*' --exclude=./.git -cf - . | tar -x --no-same-permissions -C "$src"
fi

if ! (cd "$src" && dpkg-checkbuilddeps) 2>/dev/null; then
  echo "Installing the build dependencies"
  $sudo apt-get update -q
  $sudo apt-get build-dep -y -q --no-install-recommends "$src"
fi

# Reproducible: file dates from the changelog (dpkg-buildpackage would take
# the same), and the same build path every time.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l debian/changelog -S Timestamp)
export SOURCE_DATE_EPOCH
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$jobs}"
echo "== building orvane $version in $src (log: $area/build.log)"
if ! (cd "$src" && dpkg-buildpackage -us -uc -b) >"$area/build.log" 2>&1; then
  tail -n 60 "$area/build.log"
  echo "dpkg-buildpackage failed; the whole log is $area/build.log"
  exit 1
fi
deb=$area/orvane_${version}_$arch.deb
[ -f "$deb" ] || { echo "no $deb after the build"; exit 1; }
echo "$deb"
