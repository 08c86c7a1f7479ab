// SPDX-License-Identifier: MIT
#pragma once

// The clock and the statistics of the benchmarks.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

inline double now_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds taken by each of n calls of frame(), read back to back.
template <class Frame>
std::vector<double> time_frames(int n, Frame frame)
{
    std::vector<double> ms;
    ms.reserve(n > 0 ? n : 0);
    double before = now_ms();
    for (int i = 0; i < n; ++i) {
        frame();
        const double after = now_ms();
        ms.push_back(after - before);
        before = after;
    }
    return ms;
}

// Nearest-rank percentile q (0 to 100) of the samples.
inline double percentile(std::vector<double> samples, double q)
{
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    size_t rank = size_t(q / 100 * samples.size() + 0.999999);
    rank = std::min(std::max<size_t>(rank, 1), samples.size());
    return samples[rank - 1];
}

// One line per scene, in the key=value form that scripts/bench.sh reads.
inline void print_frame_times(const char* what, int scene, const std::vector<double>& ms)
{
    printf("%s scene=%d frames=%zu median_ms=%.3f p95_ms=%.3f\n", what, scene, ms.size(), percentile(ms, 50),
           percentile(ms, 95));
    fflush(stdout);
}
