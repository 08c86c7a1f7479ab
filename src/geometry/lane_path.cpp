// SPDX-License-Identifier: MIT
#include "geometry/lane_path.h"

const char* lane_path_name(LanePath path)
{
    switch (path) {
    case LanePath::avx2: return "avx2";
    case LanePath::avx512: return "avx512";
    case LanePath::build_target: break;
    }
#if defined(__AVX512F__)
    return "avx512";
#elif defined(__AVX2__)
    return "avx2";
#elif defined(__SSE2__)
    return "sse2";
#elif defined(__aarch64__)
    return "neon";
#else
    return "generic";
#endif
}

bool lane_path_runs(LanePath path)
{
    if (path == LanePath::build_target) return true;
#if ORVANE_LANES_CHOSEN_AT_RUN_TIME
    __builtin_cpu_init();
    // Both also ask whether the system saves the wider registers.
    return path == LanePath::avx2 ? __builtin_cpu_supports("avx2") : __builtin_cpu_supports("avx512f");
#else
    return false;
#endif
}

LanePath chosen_lane_path()
{
#ifdef ORVANE_LANES_FORCED
    static_assert(ORVANE_LANES_CHOSEN_AT_RUN_TIME || LanePath::ORVANE_LANES_FORCED == LanePath::build_target,
                  "only a plain x86-64 build carries more than its own lane path");
    return LanePath::ORVANE_LANES_FORCED;
#else
    // AVX-512 pays where the CPU has it: measured against AVX2 on AMD Zen 4,
    // which splits its 512-bit operations in two, it still takes a fifth less.
    if (lane_path_runs(LanePath::avx512)) return LanePath::avx512;
    if (lane_path_runs(LanePath::avx2)) return LanePath::avx2;
    return LanePath::build_target;
#endif
}
