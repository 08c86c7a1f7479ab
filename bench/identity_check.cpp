// SPDX-License-Identifier: MIT
// Checks that the projection as built gives bit for bit what the formula as
// written gives: sin and cos apiece, pow(2, d), rounded where it says.
//
//   identity_check [--angles all|STRIDE] [--random N] [--program N] [--powers N]
//
// --angles: every float angle (or every STRIDE-th bit pattern), sincos
//   against sin and cos separately, both double results compared bitwise.
// --random: N projections of random points and angles against the formula.
// --program: N projections of the scenes' own points under angles that the
//   keys reach (sums of 0.01 steps from 0, as the models store them).
// --powers: 7 N depths around float midpoints of 2^d, pow against exp2.
// Prints the number of inputs compared and of mismatches; exit status 1 on any.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "geometry/hypercube.h"
#include "geometry/hypersphere.h"

// Called through pointers, so that the compiler cannot merge sin and cos of
// one angle into sincos or replace pow here: this is the formula as written.
static double (*volatile library_sin)(double) = std::sin;
static double (*volatile library_cos)(double) = std::cos;
static double (*volatile library_pow)(double, double) = std::pow;

static Vertex3 formula(const Vec4& p, float angle1, float angle2, float angle3)
{
    const double s1 = float(library_sin(double(angle1))), c1 = float(library_cos(double(angle1)));
    const double s2 = float(library_sin(double(angle2))), c2 = float(library_cos(double(angle2)));
    const double s3 = float(library_sin(double(angle3))), c3 = float(library_cos(double(angle3)));
    const double px = p.x, py = p.y, pz = p.z, pw = p.w;
    const double depth = s1 * px + c1 * s2 * py + c1 * c2 * s3 * pz + c1 * c2 * c3 * pw;
    const double scale = float(library_pow(2.0, depth));
    const double e1 = c1 * px - s1 * s2 * py - s1 * c2 * s3 * pz - s1 * c2 * c3 * pw;
    const double e2 = c2 * py - s2 * s3 * pz - s2 * c3 * pw;
    const double e3 = c3 * pz - s3 * pw;
    return {float(scale * e1), float(scale * e2), float(scale * e3)};
}

static bool same_bits(const Vertex3& a, const Vertex3& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

static unsigned thread_count()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n < 1 ? 1 : n > 4 ? 4 : n;
}

// Runs work(thread, threads) on every thread and sums what they return.
template <class Work>
static std::uint64_t on_threads(Work work)
{
    const unsigned threads = thread_count();
    std::atomic<std::uint64_t> total{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back([&, t] { total += work(t, threads); });
    for (std::thread& thread : pool) thread.join();
    return total;
}

static std::uint64_t check_angles(std::uint64_t stride, std::uint64_t& inputs)
{
    inputs = ((std::uint64_t(1) << 32) + stride - 1) / stride;
    return on_threads([stride](unsigned t, unsigned threads) {
        std::uint64_t bad = 0;
        for (std::uint64_t i = t * stride; i < (std::uint64_t(1) << 32); i += threads * stride) {
            const std::uint32_t bits = std::uint32_t(i);
            float angle;
            std::memcpy(&angle, &bits, sizeof angle);
            double s, c;
            sincos(double(angle), &s, &c);
            const double s0 = library_sin(double(angle)), c0 = library_cos(double(angle));
            if (std::memcmp(&s, &s0, sizeof s) || std::memcmp(&c, &c0, sizeof c)) {
                if (bad++ < 2) printf("  sincos differs at angle %a\n", double(angle));
            }
        }
        return bad;
    });
}

static std::uint64_t check_random(std::uint64_t n)
{
    return on_threads([n](unsigned t, unsigned threads) {
        std::mt19937_64 random(1000 + t);
        std::uniform_real_distribution<float> coordinate(-4, 4), angle(-20, 20);
        std::uint64_t bad = 0;
        for (std::uint64_t i = t; i < n; i += threads) {
            const Vec4 p(coordinate(random), coordinate(random), coordinate(random), coordinate(random));
            const float a1 = angle(random), a2 = angle(random), a3 = angle(random);
            if (!same_bits(p.projected(a1, a2, a3), formula(p, a1, a2, a3))) {
                if (bad++ < 2) printf("  differs at (%a %a %a %a) %a %a %a\n", p.x, p.y, p.z, p.w, a1, a2, a3);
            }
        }
        return bad;
    });
}

// The angles that turning keys reach: n steps of 0.01 up or down from 0, each
// sum stored back into a float as the models do.
static std::vector<float> reachable_angles(int steps)
{
    std::vector<float> angles{0.0f};
    float up = 0, down = 0;
    for (int i = 0; i < steps; ++i) {
        up = float(up + 0.01);
        down = float(down - 0.01);
        angles.push_back(up);
        angles.push_back(down);
    }
    return angles;
}

static std::uint64_t check_program(std::uint64_t n)
{
    std::vector<Vec4> points;
    const Hypercube cube;
    const Hypersphere dense(12, 5, 21), sparse(3, 10, 1001);
    for (const auto* list : {&cube.vertices, &dense.points, &sparse.points})
        points.insert(points.end(), list->begin(), list->end());
    const std::vector<float> angles = reachable_angles(2000);
    return on_threads([&, n](unsigned t, unsigned threads) {
        std::mt19937_64 random(2000 + t);
        std::uniform_int_distribution<size_t> pick(0, angles.size() - 1);
        std::uint64_t bad = 0;
        for (std::uint64_t i = t; i < n; i += threads) {
            const Vec4& p = points[i % points.size()];
            // Every other round of the points turns all three angles together,
            // as the benchmarks' held keys do.
            const bool held = (i / points.size()) % 2 == 0;
            const float a1 = angles[pick(random)];
            const float a2 = held ? a1 : angles[pick(random)];
            const float a3 = held ? a1 : angles[pick(random)];
            if (!same_bits(p.projected(a1, a2, a3), formula(p, a1, a2, a3))) {
                if (bad++ < 2) printf("  differs at (%a %a %a %a) %a %a %a\n", p.x, p.y, p.z, p.w, a1, a2, a3);
            }
        }
        return bad;
    });
}

// The projection takes exp2 for pow(2, d) except within 4 ulps of a float
// midpoint, which is exact as long as the two never lie more than 4 ulps apart.
// Checked where it matters, at depths whose power lies next to a midpoint
// between two floats, for powers from 1/16 to 16 (the scenes' depths lie
// within -2 and 2); also counts how often exp2 alone would have rounded to
// another float than pow.
static std::uint64_t check_powers(std::uint64_t n, std::uint64_t& inputs, std::uint64_t& alone_differs)
{
    std::atomic<std::uint64_t> differs{0}, count{0};
    const std::uint64_t bad = on_threads([&, n](unsigned t, unsigned threads) {
        std::mt19937_64 random(3000 + t);
        std::uniform_int_distribution<std::uint32_t> power(0x3d800000u, 0x417fffffu);
        std::uint64_t far = 0, mine = 0, tried = 0;
        for (std::uint64_t i = t; i < n; i += threads) {
            const std::uint32_t bits = power(random);
            float low;
            std::memcpy(&low, &bits, sizeof low);
            const double midpoint = (double(low) + double(std::nextafter(low, INFINITY))) / 2;
            double d = std::nextafter(std::log2(midpoint), -INFINITY);
            d = std::nextafter(std::nextafter(d, -INFINITY), -INFINITY);
            for (int step = 0; step < 7; ++step, d = std::nextafter(d, INFINITY)) {
                const double p = library_pow(2.0, d), e = std::exp2(d);
                std::int64_t pb, eb;
                std::memcpy(&pb, &p, sizeof p);
                std::memcpy(&eb, &e, sizeof e);
                if (pb - eb > 4 || eb - pb > 4) {
                    if (far++ < 2) printf("  pow and exp2 more than 4 ulps apart at %a\n", d);
                }
                mine += float(p) != float(e);
                ++tried;
            }
        }
        differs += mine;
        count += tried;
        return far;
    });
    inputs = count;
    alone_differs = differs;
    return bad;
}

int main(int argc, char** argv)
{
    std::uint64_t stride = 65537, random = 100000, program = 100000, powers = 100000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--angles"))
            stride = strcmp(argv[i + 1], "all") ? strtoull(argv[i + 1], nullptr, 10) : 1;
        if (!strcmp(argv[i], "--random")) random = strtoull(argv[i + 1], nullptr, 10);
        if (!strcmp(argv[i], "--program")) program = strtoull(argv[i + 1], nullptr, 10);
        if (!strcmp(argv[i], "--powers")) powers = strtoull(argv[i + 1], nullptr, 10);
    }
    if (stride == 0) stride = 1;
    std::uint64_t angles = 0;
    const std::uint64_t bad_angles = check_angles(stride, angles);
    printf("sincos against sin and cos: %llu float angles, %llu mismatches\n", (unsigned long long)angles,
           (unsigned long long)bad_angles);
    const std::uint64_t bad_random = check_random(random);
    printf("projection of random points: %llu inputs, %llu mismatches\n", (unsigned long long)random,
           (unsigned long long)bad_random);
    const std::uint64_t bad_program = check_program(program);
    printf("projection of the scenes' points: %llu inputs, %llu mismatches\n", (unsigned long long)program,
           (unsigned long long)bad_program);
    std::uint64_t depths = 0, alone_differs = 0;
    const std::uint64_t bad_powers = check_powers(powers, depths, alone_differs);
    printf("pow against exp2 next to float midpoints: %llu depths, %llu more than 4 ulps apart"
           " (exp2 alone would round %llu of them to another float)\n",
           (unsigned long long)depths, (unsigned long long)bad_powers, (unsigned long long)alone_differs);
    return bad_angles || bad_random || bad_program || bad_powers ? 1 : 0;
}
