// SPDX-License-Identifier: MIT
#pragma once

// The instruction sets the projections in groups are compiled for. A plain
// x86-64 build carries three and picks the widest this CPU runs, once, at
// the first group; a build for a newer target (-march=x86-64-v3) or another
// CPU (ARM64: NEON) has only its own. Every path gives the same bits.
#if defined(__x86_64__) && !defined(__AVX2__)
#define ORVANE_LANES_CHOSEN_AT_RUN_TIME 1
#else
#define ORVANE_LANES_CHOSEN_AT_RUN_TIME 0
#endif

enum class LanePath { build_target, avx2, avx512 };

inline constexpr LanePath kLanePaths[] = {LanePath::build_target, LanePath::avx2, LanePath::avx512};

// "sse2", "avx2", "avx512", "neon" or "generic".
const char* lane_path_name(LanePath path);
// Whether this program carries the path and this CPU runs it.
bool lane_path_runs(LanePath path);
// The path the models' groups take: the widest that runs here, or the one
// that the build fixed with ORVANE_LANES (for the tests of each path).
LanePath chosen_lane_path();
