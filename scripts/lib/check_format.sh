#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails when a C++ source under src/, tests/, bench/ or packaging/ differs from what
# clang-format makes of it with the repository's .clang-format.
set -eu
cd "$(dirname "$0")/../.."
find src tests bench packaging -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \) \
    -exec clang-format --dry-run --Werror {} +
echo "clang-format: sources are formatted"
