#!/bin/sh
# SPDX-License-Identifier: MIT
# The one filter of what a run leaves out, as ctest arguments (none, or one -LE):
#   left_out.sh tests   the kit's own tests where ORVANE_KIT_TESTS=0
#   left_out.sh web     the same, and the labels in ORVANE_WEB_LEAVE_OUT
#                       (a second release's root: scripts/ci/release_inputs.sh)
set -eu
labels=""
[ "${ORVANE_KIT_TESTS:-1}" = 1 ] || labels="kit"
if [ "${1:-}" = web ]; then
  for label in ${ORVANE_WEB_LEAVE_OUT:-}; do labels="${labels:+$labels|}$label"; done
fi
[ -z "$labels" ] || echo "-LE ^($labels)\$"
