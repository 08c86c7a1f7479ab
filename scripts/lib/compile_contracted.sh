#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a compile command without its -ffp-contract=off, so that the compiler
# fuses multiply-adds as it does by default (GCC for GNU dialects: across
# statements; clang: within an expression). The CI canaries build with it as
# CMAKE_CXX_COMPILER_LAUNCHER to show that the pinned tests catch contraction.
for argument do
  shift
  [ "$argument" = -ffp-contract=off ] || set -- "$@" "$argument"
done
exec "$@"
