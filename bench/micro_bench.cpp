// SPDX-License-Identifier: MIT
// Micro-benchmarks of the models' hot spots, without a window.
#include <benchmark/benchmark.h>

#include <string>

#include "arithmetic/projection_lanes.h"
#include "bench_scenes.h"

// The projection of one vertex: the points of scene 2 in turn, under angles
// that change from call to call as they do along a trail.
static void projection_per_vertex(benchmark::State& state)
{
    const Hypersphere cloud(12, 5, 21);
    float angles[64];
    for (int i = 0; i < 64; ++i) angles[i] = float(0.37 * i - 11.0);
    size_t i = 0;
    for (auto _ : state) {
        const Vec4& p = cloud.points[i % cloud.points.size()];
        benchmark::DoNotOptimize(p.projected(angles[i % 64], angles[(i + 21) % 64], angles[(i + 42) % 64]));
        ++i;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(projection_per_vertex);

// The same vertices two at a time, as a trail sample's pair is drawn: the
// time per vertex is the time per iteration over 2.
static void projection_pair(benchmark::State& state)
{
    const Hypersphere cloud(12, 5, 21);
    float angles[64];
    for (int i = 0; i < 64; ++i) angles[i] = float(0.37 * i - 11.0);
    size_t i = 0;
    Vertex3 first, second;
    for (auto _ : state) {
        const Vec4& p = cloud.points[i % cloud.points.size()];
        const float a1 = angles[i % 64], a2 = angles[(i + 21) % 64], a3 = angles[(i + 42) % 64];
        p.projected_pair(a1, a2, a3, a1, a2, a3, first, second);
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(second);
        ++i;
    }
    state.SetItemsProcessed(2 * int64_t(state.iterations()));
}
BENCHMARK(projection_pair);

// The same vertices sixteen at a time on each lane path that runs here, as
// the models project them: the time per vertex is the time per iteration over 16.
static void projection_lanes(benchmark::State& state, LanePath path)
{
    const Hypersphere cloud(12, 5, 21);
    float angles[64];
    for (int i = 0; i < 64; ++i) angles[i] = float(0.37 * i - 11.0);
    // The groups of one pass through the points, filled beforehand: the
    // divisions that pick the inputs would take longer than the arithmetic.
    std::vector<ProjectionLanes> groups(cloud.points.size() / kLanes);
    for (size_t i = 0; i < groups.size() * kLanes; ++i)
        groups[i / kLanes].set(int(i % kLanes), cloud.points[i], angles[i % 64], angles[(i + 21) % 64],
                               angles[(i + 42) % 64]);
    size_t g = 0;
    LaneVertices vertices;
    for (auto _ : state) {
        project_lanes(path, groups[g], vertices);
        g = g + 1 == groups.size() ? 0 : g + 1;
        benchmark::DoNotOptimize(vertices);
    }
    state.SetItemsProcessed(kLanes * int64_t(state.iterations()));
}

static const bool lane_benchmarks = [] {
    for (LanePath path : kLanePaths)
        if (lane_path_runs(path))
            benchmark::RegisterBenchmark((std::string("projection_lanes/") + lane_path_name(path)).c_str(),
                                         projection_lanes, path);
    return true;
}();

// One frame's update of scene 3: three histories of 1001 angles shifted, keys applied.
static void hypersphere_update_1001(benchmark::State& state)
{
    hold_turn_keys();
    Hypersphere cloud(3, 10, 1001);
    for (auto _ : state) {
        cloud.update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(hypersphere_update_1001);

static void construct_hypercube(benchmark::State& state)
{
    for (auto _ : state) {
        Hypercube cube;
        benchmark::DoNotOptimize(cube.faces.data());
    }
}
BENCHMARK(construct_hypercube);

static void construct_hypersphere(benchmark::State& state)
{
    const auto resolution = std::uint8_t(state.range(0));
    const auto trail_step = std::uint8_t(state.range(1));
    const auto history_length = std::uint16_t(state.range(2));
    for (auto _ : state) {
        Hypersphere cloud(resolution, trail_step, history_length);
        benchmark::DoNotOptimize(cloud.points.data());
    }
}
BENCHMARK(construct_hypersphere)->Args({12, 5, 21})->Args({3, 10, 1001});

BENCHMARK_MAIN();
