#!/bin/sh
# SPDX-License-Identifier: MIT
# Names the SDL 1.2 that a program loads, with the LD_LIBRARY_PATH it runs
# with: the library file, its package and version, and which implementation
# it is (classic SDL 1.2, or sdl12-compat over the SDL2 it names).
#   sdl12_library.sh PROGRAM          one line for the log
#   sdl12_library.sh --file PROGRAM   the library's real path only
#   sdl12_library.sh --kind PROGRAM   "classic" or "sdl12-compat"
set -eu
mode=line
case "$1" in --file | --kind) mode=${1#--}; shift ;; esac
linked=$(ldd "$1" | awk '/libSDL-1\.2\.so/ { print $3; exit }')
[ -n "$linked" ] || { echo "sdl12_library.sh: $1 loads no libSDL-1.2" >&2; exit 1; }
file=$(realpath "$linked")
package=$(dpkg-query -S "$file" 2>/dev/null | head -n 1 | cut -d: -f1)
source=$(dpkg-query -W -f='${source:Package}' "$package" 2>/dev/null || true)
case "$source" in
  sdl12-compat) kind=sdl12-compat ;;
  *) kind=classic ;;
esac
case "$mode" in
  file) echo "$file" ;;
  kind) echo "$kind" ;;
  line)
    what="classic SDL 1.2"
    if [ "$kind" = sdl12-compat ]; then
      sdl2=$(ldconfig -p | awk '/libSDL2-2\.0\.so\.0 / { print $NF; exit }')
      sdl2_package=$(dpkg-query -S "$(realpath "$sdl2")" 2>/dev/null | head -n 1 | cut -d: -f1)
      what="sdl12-compat over $(dpkg-query -W -f='${Package} ${Version}' "$sdl2_package" 2>/dev/null || echo SDL2)"
    fi
    echo "SDL 1.2: $file, $(dpkg-query -W -f='${Package} ${Version}' "$package" 2>/dev/null || echo "no package"): $what" ;;
esac
