// SPDX-License-Identifier: MIT
// The projections in groups, compiled once per CPU path: the same source in
// the widest registers of each. Everything the paths share is inlined into
// them, so each is whole in its own instruction set.
#include "arithmetic/projection_lanes.h"

#include "arithmetic/projection_formula.h"

namespace {

using namespace rounded_math;

template <class F>
ROUNDED_MATH_INLINE F loaded(const float* values)
{
    F v;
    std::memcpy(&v, values, sizeof v);
    return v;
}

template <class F>
ROUNDED_MATH_INLINE void stored(F v, float* values)
{
    std::memcpy(values, &v, sizeof v);
}

// The sines and cosines of three groups of angles: one test of all of them
// for the rare lanes that take the slow path, each group on its own there.
template <class D>
ROUNDED_MATH_INLINE void sines_cosines(const FloatOf<D> (&angles)[3], SinesCosinesOf<D> (&sc)[3])
{
    if (__builtin_expect(!any(irreducible<D>(angles[0]) | irreducible<D>(angles[1]) | irreducible<D>(angles[2])),
                         1)) {
        D sine[3], cosine[3];
        BitsOf<D> near = {};
        for (int k = 0; k < 3; ++k) {
            unrounded_sines_cosines(__builtin_convertvector(angles[k], D), sine[k], cosine[k]);
            near |= near_float_midpoints(sine[k]) | near_float_midpoints(cosine[k]);
        }
        if (__builtin_expect(!any(near), 1)) {
            for (int k = 0; k < 3; ++k)
                sc[k] = {__builtin_convertvector(sine[k], FloatOf<D>),
                         __builtin_convertvector(cosine[k], FloatOf<D>)};
            return;
        }
    }
    for (int k = 0; k < 3; ++k) sc[k] = sines_cosines_in_lanes<D>(angles[k]);
}

// The float lanes v as the double lanes D.
template <class D>
ROUNDED_MATH_INLINE D widened(FloatOf<D> v)
{
    return __builtin_convertvector(v, D);
}

// Vec4::projected in each lane of D, for the lanes from first on.
template <class D>
ROUNDED_MATH_INLINE void project(const ProjectionLanes& in, int first, LaneVertices& out)
{
    typedef FloatOf<D> F;
    const F angles[3] = {loaded<F>(in.angle1 + first), loaded<F>(in.angle2 + first), loaded<F>(in.angle3 + first)};
    SinesCosinesOf<D> sc[3];
    sines_cosines<D>(angles, sc);
    const Unscaled<D> u = unscaled(widened<D>(sc[0].sine), widened<D>(sc[0].cosine), widened<D>(sc[1].sine),
                                   widened<D>(sc[1].cosine), widened<D>(sc[2].sine), widened<D>(sc[2].cosine),
                                   widened<D>(loaded<F>(in.x + first)), widened<D>(loaded<F>(in.y + first)),
                                   widened<D>(loaded<F>(in.z + first)), widened<D>(loaded<F>(in.w + first)));
    const D scale = widened<D>(powers_of_two_in_lanes(u.depth));
    stored(__builtin_convertvector(scale * u.e1, F), out.x + first);
    stored(__builtin_convertvector(scale * u.e2, F), out.y + first);
    stored(__builtin_convertvector(scale * u.e3, F), out.z + first);
}

template <class D>
ROUNDED_MATH_INLINE void sines_cosines_of(const float (&angles)[kLanes], float (&sines)[kLanes],
                                          float (&cosines)[kLanes])
{
    constexpr int n = sizeof(D) / 8;
    for (int first = 0; first < kLanes; first += n) {
        const SinesCosinesOf<D> sc = sines_cosines_in_lanes<D>(loaded<FloatOf<D>>(angles + first));
        stored(sc.sine, sines + first);
        stored(sc.cosine, cosines + first);
    }
}

template <class D>
ROUNDED_MATH_INLINE void powers_of_two_of(const double (&depths)[kLanes], float (&powers)[kLanes])
{
    constexpr int n = sizeof(D) / 8;
    for (int first = 0; first < kLanes; first += n) {
        D d;
        std::memcpy(&d, depths + first, sizeof d);
        stored(powers_of_two_in_lanes(d), powers + first);
    }
}

// All kLanes lanes in vectors of D, one after the other.
template <class D>
ROUNDED_MATH_INLINE void project_all(const ProjectionLanes& in, LaneVertices& out)
{
    for (int first = 0; first < kLanes; first += int(sizeof(D) / 8)) project<D>(in, first, out);
}

struct LaneFunctions {
    void (*project)(const ProjectionLanes&, LaneVertices&);
    void (*sines_cosines)(const float (&)[kLanes], float (&)[kLanes], float (&)[kLanes]);
    void (*powers_of_two)(const double (&)[kLanes], float (&)[kLanes]);
};

// One path: the three functions compiled with the given target attribute,
// in vectors of D: sixteen lanes where AVX-512 keeps them in two registers
// each, so that two chains of dependent operations run side by side; eight
// or four elsewhere, as many as the path's registers hold without spilling
// (SSE2 has 16 of two lanes, NEON 32, AVX2 16 of four).
#define LANE_PATH(name, target, D)                                                                                \
    target void project_##name(const ProjectionLanes& in, LaneVertices& out)                                      \
    {                                                                                                             \
        project_all<D>(in, out);                                                                                  \
    }                                                                                                             \
    target void sines_cosines_##name(const float(&a)[kLanes], float(&s)[kLanes], float(&c)[kLanes])               \
    {                                                                                                             \
        sines_cosines_of<D>(a, s, c);                                                                             \
    }                                                                                                             \
    target void powers_of_two_##name(const double(&d)[kLanes], float(&p)[kLanes])                                 \
    {                                                                                                             \
        powers_of_two_of<D>(d, p);                                                                                \
    }                                                                                                             \
    constexpr LaneFunctions name##_functions = {project_##name, sines_cosines_##name, powers_of_two_##name};

// The paths of kLanePaths (arithmetic/lane_path.h), in its order.
#if defined(__x86_64__) && defined(__AVX512F__)
LANE_PATH(avx512, , Double16)
constexpr LaneFunctions kFunctions[] = {avx512_functions};
#elif defined(__x86_64__) && defined(__AVX2__)
LANE_PATH(avx2, , Double8)
LANE_PATH(avx512, __attribute__((target("avx512f"))), Double16)
constexpr LaneFunctions kFunctions[] = {avx2_functions, avx512_functions};
#elif defined(__x86_64__)
LANE_PATH(sse2, , Double4)
LANE_PATH(avx2, __attribute__((target("avx2"))), Double8)
LANE_PATH(avx512, __attribute__((target("avx512f"))), Double16)
constexpr LaneFunctions kFunctions[] = {sse2_functions, avx2_functions, avx512_functions};
#elif defined(__aarch64__)
LANE_PATH(neon, , Double8)
constexpr LaneFunctions kFunctions[] = {neon_functions};
#else
LANE_PATH(generic, , Double4)
constexpr LaneFunctions kFunctions[] = {generic_functions};
#endif
static_assert(sizeof kFunctions / sizeof kFunctions[0] == sizeof kLanePaths / sizeof kLanePaths[0],
              "one set of functions for each path that the build carries");

// The functions of a path this build carries; for another, those of the
// narrowest, which every CPU of the target runs.
const LaneFunctions& functions_of(LanePath path)
{
    for (std::size_t i = 0; i < sizeof kLanePaths / sizeof kLanePaths[0]; ++i)
        if (kLanePaths[i] == path) return kFunctions[i];
    return kFunctions[0];
}

} // namespace

void project_lanes(const ProjectionLanes& lanes, LaneVertices& vertices)
{
    static const auto chosen = functions_of(chosen_lane_path()).project;
    chosen(lanes, vertices);
}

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
