#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building and testing Orvane need.
# Only what is missing is installed; run as root or with sudo available.
set -eu

packages="g++ cmake make pkg-config libsdl1.2-dev libgl1-mesa-dev libglu1-mesa-dev
libgl1-mesa-dri libglx-mesa0 libx11-dev googletest libgtest-dev xvfb xauth xdotool
x11-utils apitrace imagemagick fonts-dejavu-core python3"

# With "--tests", also the tools of the test suite only.
if [ "${1:-}" = "--tests" ]; then
  packages="$packages clang libclang-rt-dev valgrind libsdl1.2-compat libbenchmark-dev clang-format libxdamage-dev"
  # The Debian package's build, lint and validators (scripts/ci/package.sh).
  packages="$packages build-essential dpkg-dev debhelper lintian desktop-file-utils appstream man-db groff-base"
  # The ARM64 cross compiler and the user-mode emulator that runs its tests.
  packages="$packages g++-aarch64-linux-gnu qemu-user"
  # The Debian 13 stage's root (scripts/ci/debian13.sh).
  packages="$packages debootstrap iproute2"
fi
# With "--web", also the browser build's compiler and the browsers its tests run in: Chromium, Firefox
# ESR and WebKitGTK's MiniBrowser with its WebDriver (the same names on Debian 12 and 13); ffmpeg checks the clips.
case " $* " in *" --web "*) packages="$packages emscripten node-acorn chromium python3-websocket firefox-esr
libwebkit2gtk-4.1-0 webkit2gtk-driver ffmpeg" ;; esac

# With "--emulator", also the browser tests' emulated headset (the npm package iwer, MIT), for the test page
# only, where its pinned version is not there yet: npm, unless Node.js came with its own.
iwer=2.5.0
emulator="$(dirname "$0")/../build-emulator"
with_emulator=0
case " $* " in *" --emulator "*)
  grep -qs "\"version\": \"$iwer\"" "$emulator/node_modules/iwer/package.json" || with_emulator=1 ;;
esac
[ "$with_emulator" = 1 ] && ! command -v npm >/dev/null && packages="$packages npm"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  $sudo apt-get install -y -q --no-install-recommends $missing
fi

# The emulator at its pinned version, apart from the pages and never in the tree's history (build-emulator/ is
# ignored); only the browser tests serve it, to the test page (tests/testkit/headset.py).
if [ "$with_emulator" = 1 ]; then
  mkdir -p "$emulator"
  npm install --prefix "$emulator" --no-save --no-package-lock --ignore-scripts --no-audit --no-fund \
    "iwer@$iwer" >/dev/null
fi
