#!/bin/sh
# SPDX-License-Identifier: MIT
# Which checks a second release's root must run again: those whose inputs
# differ from the host's. Each line of the table below is a stage of
# scripts/test.sh, or a set of browser tests (by CTest label), and the Debian
# packages its outcome can depend on; the versions are read at run time, on
# the host and in the root (dpkg-query), and compared without their Debian
# revision (156.0.8078.159-1~deb12u1 and 156.0.8078.159-1~deb13u1 are one
# build of one version). A check runs in the root when any of its packages
# differs or is missing on either side.
#   release_inputs.sh ROOT   prints the comparison, then two lines:
#                            "stages: NAME..." and "web: LABEL..." that the
#                            root leaves out (scripts/test.sh reads them
#                            through ORVANE_LEAVE_OUT and ORVANE_WEB_LEAVE_OUT)
set -eu
root=$1

# What each check depends on beyond the sources. Chromium draws with its own SwiftShader, headless;
# Firefox and WebKitGTK draw WebGL with Mesa's llvmpipe in Xvfb. The page is Emscripten's output:
# Chromium's runs of the modules that run in every engine are label chromium_every; its
# engine-free modules (ENGINES = ("chromium",)) check the page's own build.
table='format clang-format
build g++ cmake libsdl1.2-dev libgl-dev
tests g++ cmake libsdl1.2debian libsdl1.2-compat libgl1-mesa-dri xvfb python3
bench-smoke g++ libsdl1.2debian libgl1-mesa-dri xvfb python3
sanitize g++ clang libsdl1.2debian libsdl1.2-compat libgl1-mesa-dri xvfb
robustness g++ valgrind libsdl1.2debian libsdl1.2-compat libgl1-mesa-dri xvfb
builds g++ clang g++-aarch64-linux-gnu qemu-user
lanes g++
package dpkg-dev debhelper lintian appstream
web:chromium_every chromium
web:chromium chromium emscripten binaryen
web:firefox firefox-esr libgl1-mesa-dri xvfb emscripten binaryen
web:webkit webkit2gtk-driver libwebkit2gtk-4.1-0 libgl1-mesa-dri xvfb emscripten binaryen'

# upstream VERSION: the version without epoch and Debian revision.
upstream() {
  echo "$1" | sed -e 's/^[0-9]*://' -e 's/-[^-]*$//'
}

stages=""
web=""
echo "$table" | {
  while read -r check packages; do
    differs=""
    for package in $packages; do
      here=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null || true)
      there=$(chroot "$root" dpkg-query -W -f='${Version}' "$package" 2>/dev/null || true)
      if [ -z "$here" ] || [ -z "$there" ] || [ "$(upstream "$here")" != "$(upstream "$there")" ]; then
        differs="$differs $package ${here:-none}/${there:-none}"
      fi
    done
    if [ -n "$differs" ]; then
      echo "runs       $check:$differs"
    else
      echo "left out   $check: the same $packages"
      case "$check" in
        web:*) web="$web ${check#web:}" ;;
        *) stages="$stages $check" ;;
      esac
    fi
  done
  # The later stages test build/: it is left out only with all of them.
  case "$stages" in *" build "*) [ "$(echo $stages | wc -w)" -eq "$(echo "$table" | grep -vc "^web:")" ] || stages=$(echo "$stages" | sed 's/ build / /') ;; esac
  echo "stages:$stages"
  echo "web:$web"
}
