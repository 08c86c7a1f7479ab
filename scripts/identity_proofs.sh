#!/bin/bash
# SPDX-License-Identifier: MIT
# The full identity proofs of the projection's arithmetic (a few minutes on 8
# threads): every float angle's sine and cosine, the power of two next to
# every float midpoint from 2^-8 to 2^8 and at 10^9 random depths, and 10^9
# projections each of random points and of the scenes' points, all against
# the C library; each of them also through the projections in groups, on
# every lane path this CPU runs (SSE2, AVX2, AVX-512). CI runs a short
# version as the projection_identity test.
#
#   scripts/identity_proofs.sh [THREADS] [LANES]    (default 8 threads, all lane paths)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j8 --target identity_check >/dev/null
ldd --version | sed -n 1p
exec "$build/tests/proofs/identity_check" --threads "${1:-8}" --angles all --midpoints all \
    --depths 1000000000 --random 1000000000 --program 1000000000 --lanes "${2:-all}"
