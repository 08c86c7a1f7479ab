// SPDX-License-Identifier: MIT
#include "arithmetic/lane_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* lane_path_name(LanePath path)
{
    switch (path) {
    case LanePath::sse2: return "sse2";
    case LanePath::avx2: return "avx2";
    case LanePath::avx512: return "avx512";
    case LanePath::neon: return "neon";
    case LanePath::generic: break;
    }
    return "generic";
}

namespace {

// The place of the path in kLanePaths, or -1 where this build does not carry it.
int carried_index(LanePath path)
{
    for (std::size_t i = 0; i < sizeof kLanePaths / sizeof kLanePaths[0]; ++i)
        if (kLanePaths[i] == path) return int(i);
    return -1;
}

// Whether this CPU runs a path that this build carries.
bool cpu_runs(LanePath path)
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    // Both also ask whether the system saves the wider registers.
    if (path == LanePath::avx2) return __builtin_cpu_supports("avx2");
    if (path == LanePath::avx512) return __builtin_cpu_supports("avx512f");
#endif
    (void)path;
    return true;
}

// Ends the program: the path asked for cannot run here.
[[noreturn]] void refuse(const char* asked, const char* why)
{
    std::printf("%s=%s: %s (lane paths here:", kLanePathVariable, asked, why);
    for (LanePath path : kLanePaths)
        if (cpu_runs(path)) std::printf(" %s", lane_path_name(path));
    std::printf(")\n");
    std::fflush(stdout);
    std::exit(kLanePathRefused);
}

// The place in kLanePaths of the widest path allowed: the one ORVANE_LANES
// names, else the widest carried.
int widest_allowed()
{
    const char* asked = std::getenv(kLanePathVariable);
    if (!asked || !*asked) return int(sizeof kLanePaths / sizeof kLanePaths[0]) - 1;
    for (LanePath path : kLanePaths) {
        if (std::strcmp(asked, lane_path_name(path)) != 0) continue;
        if (!cpu_runs(path)) refuse(asked, "this CPU does not run that lane path");
        return carried_index(path);
    }
    refuse(asked, "this build has no lane path of that name");
}

} // namespace

bool lane_path_runs(LanePath path)
{
    static const int widest = widest_allowed();
    const int index = carried_index(path);
    return index >= 0 && index <= widest && cpu_runs(path);
}

// The widest path that runs. AVX-512 pays where the CPU has it: measured
// against AVX2 on AMD Zen 4, which splits its 512-bit operations in two, it
// still takes a fifth less.
static LanePath widest_running()
{
    if (lane_path_runs(LanePath::avx512)) return LanePath::avx512;
    if (lane_path_runs(LanePath::avx2)) return LanePath::avx2;
    return kLanePaths[0];
}

LanePath chosen_lane_path()
{
    static const LanePath chosen = widest_running();
    return chosen;
}
