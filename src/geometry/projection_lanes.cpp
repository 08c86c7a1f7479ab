// SPDX-License-Identifier: MIT
// The projections in groups, compiled once per CPU path: the same source in
// the widest registers of each. Everything the paths share is inlined into
// them, so each is whole in its own instruction set.
#include "geometry/projection_lanes.h"

#include "geometry/projection_formula.h"

// As in rounded_math.h: every function of vectors here is inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

using namespace rounded_math;

ROUNDED_MATH_INLINE Float8 loaded(const float (&values)[kLanes])
{
    Float8 v;
    std::memcpy(&v, values, sizeof v);
    return v;
}

ROUNDED_MATH_INLINE Double8 widened(Float8 v)
{
    return __builtin_convertvector(v, Double8);
}

// Vec4::projected in each lane.
ROUNDED_MATH_INLINE void project(const ProjectionLanes& in, Vertex3 (&out)[kLanes])
{
    const SinesCosines8 sc1 = sines_cosines(loaded(in.angle1));
    const SinesCosines8 sc2 = sines_cosines(loaded(in.angle2));
    const SinesCosines8 sc3 = sines_cosines(loaded(in.angle3));
    const Unscaled<Double8> u =
        unscaled(widened(sc1.sine), widened(sc1.cosine), widened(sc2.sine), widened(sc2.cosine), widened(sc3.sine),
                 widened(sc3.cosine), widened(loaded(in.x)), widened(loaded(in.y)), widened(loaded(in.z)),
                 widened(loaded(in.w)));
    const Double8 scale = widened(powers_of_two(u.depth));
    const Float8 vx = __builtin_convertvector(scale * u.e1, Float8);
    const Float8 vy = __builtin_convertvector(scale * u.e2, Float8);
    const Float8 vz = __builtin_convertvector(scale * u.e3, Float8);
    for (int lane = 0; lane < kLanes; ++lane) out[lane] = {vx[lane], vy[lane], vz[lane]};
}

ROUNDED_MATH_INLINE void sines_cosines_of(const float (&angles)[kLanes], float (&sines)[kLanes],
                                          float (&cosines)[kLanes])
{
    const SinesCosines8 sc = sines_cosines(loaded(angles));
    std::memcpy(sines, &sc.sine, sizeof sines);
    std::memcpy(cosines, &sc.cosine, sizeof cosines);
}

ROUNDED_MATH_INLINE void powers_of_two_of(const double (&depths)[kLanes], float (&powers)[kLanes])
{
    Double8 d;
    std::memcpy(&d, depths, sizeof d);
    const Float8 p = powers_of_two(d);
    std::memcpy(powers, &p, sizeof powers);
}

struct LaneFunctions {
    void (*project)(const ProjectionLanes&, Vertex3 (&)[kLanes]);
    void (*sines_cosines)(const float (&)[kLanes], float (&)[kLanes], float (&)[kLanes]);
    void (*powers_of_two)(const double (&)[kLanes], float (&)[kLanes]);
};

// One path: the three functions compiled with the given target attribute.
#define LANE_PATH(name, target)                                                                                   \
    target void project_##name(const ProjectionLanes& in, Vertex3(&out)[kLanes])                                  \
    {                                                                                                             \
        project(in, out);                                                                                         \
    }                                                                                                             \
    target void sines_cosines_##name(const float(&a)[kLanes], float(&s)[kLanes], float(&c)[kLanes])               \
    {                                                                                                             \
        sines_cosines_of(a, s, c);                                                                                \
    }                                                                                                             \
    target void powers_of_two_##name(const double(&d)[kLanes], float(&p)[kLanes])                                 \
    {                                                                                                             \
        powers_of_two_of(d, p);                                                                                   \
    }                                                                                                             \
    constexpr LaneFunctions name##_functions = {project_##name, sines_cosines_##name, powers_of_two_##name};

LANE_PATH(build_target, )
#if ORVANE_LANES_CHOSEN_AT_RUN_TIME
LANE_PATH(avx2, __attribute__((target("avx2"))))
LANE_PATH(avx512, __attribute__((target("avx512f"))))
#endif

const LaneFunctions& functions_of(LanePath path)
{
#if ORVANE_LANES_CHOSEN_AT_RUN_TIME
    if (path == LanePath::avx2) return avx2_functions;
    if (path == LanePath::avx512) return avx512_functions;
#endif
    (void)path;
    return build_target_functions;
}

} // namespace

void project_lanes(const ProjectionLanes& lanes, Vertex3 (&vertices)[kLanes])
{
    static const auto chosen = functions_of(chosen_lane_path()).project;
    chosen(lanes, vertices);
}

void project_lanes(LanePath path, const ProjectionLanes& lanes, Vertex3 (&vertices)[kLanes])
{
    functions_of(path).project(lanes, vertices);
}

void lane_sines_cosines(LanePath path, const float (&angles)[kLanes], float (&sines)[kLanes],
                        float (&cosines)[kLanes])
{
    functions_of(path).sines_cosines(angles, sines, cosines);
}

void lane_powers_of_two(LanePath path, const double (&depths)[kLanes], float (&powers)[kLanes])
{
    functions_of(path).powers_of_two(depths, powers);
}
