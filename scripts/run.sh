#!/bin/sh
# SPDX-License-Identifier: MIT
# Sets up, builds and starts the viewer from the repository root.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/orvane
