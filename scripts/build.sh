#!/bin/sh
# SPDX-License-Identifier: MIT
# Configures and builds Orvane (Release) into build/.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" >/dev/null
cmake --build build -j"$(nproc)"
