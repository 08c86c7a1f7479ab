#!/bin/sh
# SPDX-License-Identifier: MIT
# Configures and builds Orvane (Release) into build/.
set -eu
cd "$(dirname "$0")/.."
cmake --preset release -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" >/dev/null
cmake --build --preset release -j"$(nproc)"
