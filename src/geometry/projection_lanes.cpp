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

// Copying with memcpy puts no alignment demand on the array and breaks no aliasing rule. It reads
// sizeof v bytes, so Float8 must hold exactly kLanes floats.
ROUNDED_MATH_INLINE Float8 loaded(const float (&values)[kLanes])
{
    Float8 v;
    std::memcpy(&v, values, sizeof v);
    return v;
}

// Every float is exactly representable as a double, so this step never rounds.
ROUNDED_MATH_INLINE Double8 widened(Float8 v)
{
    return __builtin_convertvector(v, Double8);
}

ROUNDED_MATH_INLINE void stored(Float8 v, float (&values)[kLanes])
{
    std::memcpy(values, &v, sizeof values);
}

// The sines and cosines of three groups of angles: one test of all of them
// for the rare lanes that take the slow path, each group on its own there.
ROUNDED_MATH_INLINE void sines_cosines(const ProjectionLanes& in, SinesCosines8 (&sc)[3])
{
    // The angles stay in float here because the slow path at the end starts again from them.
    const Float8 angles[3] = {loaded(in.angle1), loaded(in.angle2), loaded(in.angle3)};
    if (__builtin_expect(!any(irreducible(angles[0]) | irreducible(angles[1]) | irreducible(angles[2])), 1)) {
        Double8 sine[3], cosine[3];
        // Flags from all six result vectors gather here, so one branch after the loop decides for
        // the three groups together.
        Bits8 near = {};
        for (int k = 0; k < 3; ++k) {
            unrounded_sines_cosines(widened(angles[k]), sine[k], cosine[k]);
            near |= near_float_midpoints(sine[k]) | near_float_midpoints(cosine[k]);
        }
        if (__builtin_expect(!any(near), 1)) {
            // Narrowing is the only rounding to float, and it happens only once no lane is flagged
            // as near a midpoint between two floats, where a tiny error in the double could tip
            // the result to the wrong neighbour.
            for (int k = 0; k < 3; ++k)
                sc[k] = {__builtin_convertvector(sine[k], Float8), __builtin_convertvector(cosine[k], Float8)};
            return;
        }
    }
    // Reached when either test finds a single flagged lane; all three groups are then redone from
    // the angles and the doubles above are dropped. The qualifier is needed: a plain sines_cosines
    // would find only the function being defined here.
    for (int k = 0; k < 3; ++k) sc[k] = rounded_math::sines_cosines(angles[k]);
}

// Vec4::projected in each lane.
ROUNDED_MATH_INLINE void project(const ProjectionLanes& in, LaneVertices& out)
{
    SinesCosines8 sc[3];
    sines_cosines(in, sc);
    // The sines and cosines arrive already rounded to float and are widened again, as in
    // Vec4::projected; keeping the unrounded doubles would change the resulting bits.
    const Unscaled<Double8> u =
        unscaled(widened(sc[0].sine), widened(sc[0].cosine), widened(sc[1].sine), widened(sc[1].cosine),
                 widened(sc[2].sine), widened(sc[2].cosine), widened(loaded(in.x)), widened(loaded(in.y)),
                 widened(loaded(in.z)), widened(loaded(in.w)));
    // The power is a float widened to double, so each product below is formed in double and then
    // rounded to float. A depth of 1 gives scale 2, which turns an e1 of 0.5 into 1.
    const Double8 scale = widened(powers_of_two(u.depth));
    stored(__builtin_convertvector(scale * u.e1, Float8), out.x);
    stored(__builtin_convertvector(scale * u.e2, Float8), out.y);
    stored(__builtin_convertvector(scale * u.e3, Float8), out.z);
}

// Handles one group through the rounded_math function directly, so it does not pass through the
// combined three-group test that project uses.
ROUNDED_MATH_INLINE void sines_cosines_of(const float (&angles)[kLanes], float (&sines)[kLanes],
                                          float (&cosines)[kLanes])
{
    const SinesCosines8 sc = rounded_math::sines_cosines(loaded(angles));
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

// One constant table per path lets a caller pick the path once and reach its functions through
// plain pointers.
struct LaneFunctions {
    void (*project)(const ProjectionLanes&, LaneVertices&);
    void (*sines_cosines)(const float (&)[kLanes], float (&)[kLanes], float (&)[kLanes]);
    void (*powers_of_two)(const double (&)[kLanes], float (&)[kLanes]);
};

// One path: the three functions compiled with the given target attribute.
#define LANE_PATH(name, target)                                                                                   \
    target void project_##name(const ProjectionLanes& in, LaneVertices& out)                                      \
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

// The empty second argument adds no attribute, so these functions use the instruction set the
// build itself targets.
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
    // Without the run-time choice every path ends here, including avx2 and avx512.
    return build_target_functions;
}

} // namespace

void project_lanes(const ProjectionLanes& lanes, LaneVertices& vertices)
{
    // Initialised on the first call only, so the CPU is queried once and later calls cost just the
    // jump through the pointer.
    static const auto chosen = functions_of(chosen_lane_path()).project;
    chosen(lanes, vertices);
}

// The path is not checked against the CPU: the caller must have seen lane_path_runs(path) return
// true, or the call may hit an illegal instruction. The same holds for the two functions below.
void project_lanes(LanePath path, const ProjectionLanes& lanes, LaneVertices& vertices)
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
