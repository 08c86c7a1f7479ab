// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// The instruction sets the projections in groups are compiled for. Every
// path gives the same bits; the wider ones are faster.
enum class LanePath { sse2, avx2, avx512, neon, generic };

// The paths this build carries, narrowest first: every path its target can
// carry, each function of a path compiled with GCC's and clang's target
// attribute where the target lacks it. A plain x86-64 build carries SSE2,
// AVX2 and AVX-512, one for x86-64-v3 AVX2 and AVX-512; ARM64 has NEON, other
// targets (WebAssembly) generic vectors.
#if defined(__x86_64__) && defined(__AVX512F__)
inline constexpr LanePath kLanePaths[] = {LanePath::avx512};
#elif defined(__x86_64__) && defined(__AVX2__)
inline constexpr LanePath kLanePaths[] = {LanePath::avx2, LanePath::avx512};
#elif defined(__x86_64__)
inline constexpr LanePath kLanePaths[] = {LanePath::sse2, LanePath::avx2, LanePath::avx512};
#elif defined(__aarch64__)
inline constexpr LanePath kLanePaths[] = {LanePath::neon};
#else
inline constexpr LanePath kLanePaths[] = {LanePath::generic};
#endif

// Whether the models project their vertices in groups. WebAssembly without
// SIMD runs the lanes as scalar code, where groups gain nothing; there the
// models project one by one, and the compiler computes the two identical
// lanes of a trail sample's pair (Vec4::projected_pair) only once.
#if defined(__wasm__) && !defined(__wasm_simd128__)
#define ORVANE_PROJECTS_IN_GROUPS 0
#else
#define ORVANE_PROJECTS_IN_GROUPS 1
#endif

// The environment variable that names the widest path the program may take,
// for the tests and benchmarks of each path (e.g. ORVANE_LANES=avx2). It is
// read once, at the first call of lane_path_runs or chosen_lane_path; a path
// that this build does not carry or this CPU does not run is refused there
// with one line on standard output and exit status kLanePathRefused.
inline constexpr const char* kLanePathVariable = "ORVANE_LANES";
constexpr int kLanePathRefused = 4;

// "sse2", "avx2", "avx512", "neon" or "generic".
const char* lane_path_name(LanePath path);
// Whether this build carries the path, this CPU runs it and ORVANE_LANES
// does not narrow it away.
bool lane_path_runs(LanePath path);
// The path the models' groups take: the widest that runs, chosen at the first call.
LanePath chosen_lane_path();
