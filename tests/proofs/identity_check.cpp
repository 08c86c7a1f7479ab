// SPDX-License-Identifier: MIT
// Checks that the projection as built gives bit for bit what the formula as
// written gives: sin and cos apiece, pow(2, d), rounded where it says.
//
//   identity_check [--threads N] [--angles all|STRIDE] [--midpoints all|STRIDE]
//                  [--depths N] [--random N] [--program N] [--lanes all|none|PATH]
//                  [--two-lanes yes|no]
//
// --angles: every float angle (or every STRIDE-th bit pattern): our sine and
//   cosine each against float(sin(double(a))) and float(cos(double(a))).
// --midpoints: every midpoint between two floats from 2^-8 to 2^8 (or every
//   STRIDE-th), at the 7 depths d nearest log2 of it: our power of two
//   against float(pow(2.0, d)).
// --depths: N random depths in [-8, 8], the same comparison.
// --random: N projections of random points and angles against the formula,
//   two side by side under different angles, every 8th pair also one alone.
// --program: the same for the scenes' own points under angles that the keys
//   reach (sums of 0.01 steps from 0, as the models store them).
// The sine, cosine and power checks feed both lanes of the two-lane functions.
// --lanes: the same inputs, sixteen at a time, through the projections in
//   groups and their sines, cosines and powers of two on each lane path that runs here (default all; or one path
//   by name).
// --two-lanes no: only the lanes, for a proof of one more lane path.
// Prints the number of inputs compared and of mismatches, how often the
// library was asked, and how far our unrounded values lay from the library's;
// exit status 1 on any mismatch. At most --threads threads (default 4). The
// first line names the lane paths the build carries, those checked and the
// one the models take; ORVANE_LANES narrows them, and a path this CPU does
// not run is refused there (status 4).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gnu/libc-version.h>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "arithmetic/hypercube_shape.h"
#include "arithmetic/hypersphere_shape.h"
#include "arithmetic/projection_lanes.h"
#include "arithmetic/rounded_math.h"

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

// Taken by value: clang gives no address of a vector's lane.
static bool same_bits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The lane paths that --lanes asks for; each counts its own mismatches.
static std::vector<LanePath> lane_paths;
// Whether the one- and two-lane forms are checked too.
static bool two_lanes = true;

struct LaneCounts {
    std::uint64_t compared = 0, bad[3] = {};
    void add(const LaneCounts& other)
    {
        compared += other.compared;
        for (int k = 0; k < 3; ++k) bad[k] += other.bad[k];
    }
};

static int path_index(LanePath path)
{
    return int(path);
}

// What every thread's lanes counted, section by section.
static std::mutex lane_totals_lock;

static void add_lane_counts(LaneCounts& total, const LaneCounts& mine)
{
    const std::lock_guard<std::mutex> hold(lane_totals_lock);
    total.add(mine);
}

// One line per lane path; true when any of them differed.
static bool report_lanes(const char* what, const LaneCounts& counts)
{
    bool bad = false;
    for (LanePath path : lane_paths) {
        printf("  lanes %s: %s: %llu compared, %llu mismatches\n", lane_path_name(path), what,
               (unsigned long long)counts.compared, (unsigned long long)counts.bad[path_index(path)]);
        bad = bad || counts.bad[path_index(path)];
    }
    return bad;
}

// A group of depths through each lane path against pow; the first counted of them count.
static void check_lane_powers(const double (&d)[kLanes], int counted, LaneCounts& counts)
{
    float want[kLanes];
    for (int lane = 0; lane < kLanes; ++lane) want[lane] = float(library_pow(2.0, d[lane]));
    counts.compared += counted;
    for (LanePath path : lane_paths) {
        float got[kLanes];
        lane_powers_of_two(path, d, got);
        for (int lane = 0; lane < kLanes; ++lane)
            if (!same_bits(got[lane], want[lane]) && counts.bad[path_index(path)]++ < 2)
                printf("  lanes %s: power of two differs at %a\n", lane_path_name(path), d[lane]);
    }
}

// Projections gathered kLanes at a time with the formula's vertices, then
// projected in lanes on each path and compared.
class LaneBatch {
public:
    void add(const Vec4& p, const float (&a)[3], const Vertex3& want)
    {
        lanes_.set(used_, p, a[0], a[1], a[2]);
        want_[used_] = want;
        if (++used_ < kLanes) return;
        used_ = 0;
        counts.compared += kLanes;
        for (LanePath path : lane_paths) {
            LaneVertices got;
            project_lanes(path, lanes_, got);
            for (int lane = 0; lane < kLanes; ++lane)
                if (!same_bits(got[lane], want_[lane]) && counts.bad[path_index(path)]++ < 2)
                    printf("  lanes %s differ at (%a %a %a %a) %a %a %a\n", lane_path_name(path), lanes_.x[lane],
                           lanes_.y[lane], lanes_.z[lane], lanes_.w[lane], lanes_.angle1[lane],
                           lanes_.angle2[lane], lanes_.angle3[lane]);
        }
    }
    LaneCounts counts;

private:
    ProjectionLanes lanes_{};
    Vertex3 want_[kLanes];
    int used_ = 0;
};

// Two projections side by side and, every 8th time, one alone, against the
// formula; counts the mismatches and the projections compared. Both go to
// the lanes too.
static void check_projections(const Vec4& p, const float (&a)[3], const float (&b)[3], std::uint64_t i,
                              std::uint64_t& bad, std::uint64_t& compared, LaneBatch& batch)
{
    const Vertex3 want_first = formula(p, a[0], a[1], a[2]), want_second = formula(p, b[0], b[1], b[2]);
    if (!lane_paths.empty()) batch.add(p, a, want_first), batch.add(p, b, want_second);
    compared += 2;
    if (!two_lanes) return;
    Vertex3 first, second;
    p.projected_pair(a[0], a[1], a[2], b[0], b[1], b[2], first, second);
    const bool alone = i % 8 == 0;
    const bool same = same_bits(first, want_first) && same_bits(second, want_second) &&
                      (!alone || same_bits(p.projected(a[0], a[1], a[2]), want_first));
    compared += alone;
    if (!same && bad++ < 2)
        printf("  differs at (%a %a %a %a) %a %a %a / %a %a %a\n", p.x, p.y, p.z, p.w, a[0], a[1], a[2], b[0],
               b[1], b[2]);
}

static unsigned max_threads = 4;

static unsigned thread_count()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n < 1 ? 1 : n > max_threads ? max_threads : n;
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

// Distance in double ulps between two doubles of one sign.
static std::uint64_t ulps_apart(double a, double b)
{
    std::int64_t ab, bb;
    std::memcpy(&ab, &a, sizeof ab);
    std::memcpy(&bb, &b, sizeof bb);
    return std::uint64_t(ab > bb ? ab - bb : bb - ab);
}

// Keeps the largest value that any thread reports.
static void raise_to(std::atomic<std::uint64_t>& high, std::uint64_t v)
{
    std::uint64_t seen = high;
    while (v > seen && !high.compare_exchange_weak(seen, v)) {
    }
}

struct AngleFigures {
    std::uint64_t inputs = 0, library = 0, farthest = 0, smallest_reduced_exponent = 0;
};

// Every float angle (every stride-th bit pattern), in both lanes: lane 0
// takes the pattern i, lane 1 the pattern i * 0x9e3779b1, which runs through
// every pattern too, with an unrelated partner. Both values against the
// library's, separately. Also counts the values for which the library was
// asked, the largest distance between our unrounded value and the library's
// double, and the smallest reduced angle (as -log2), which bounds the
// reduction's absolute error in relative terms.
static std::uint64_t check_angles(std::uint64_t stride, AngleFigures& figures)
{
    figures.inputs = ((std::uint64_t(1) << 32) + stride - 1) / stride;
    std::atomic<std::uint64_t> library{0}, farthest{0}, smallest{0};
    const std::uint64_t bad = on_threads([&, stride](unsigned t, unsigned threads) {
        std::uint64_t bad = 0, asked = 0, far = 0;
        double least = 1;
        for (std::uint64_t i = t * stride; i < (std::uint64_t(1) << 32); i += threads * stride) {
            const std::uint32_t bits[2] = {std::uint32_t(i), std::uint32_t(i) * 0x9e3779b1u};
            float angle[2];
            std::memcpy(angle, bits, sizeof angle);
            const auto ours = rounded_math::sines_cosines_in_lanes<rounded_math::Double2>(
                rounded_math::Float2{angle[0], angle[1]});
            double library[2][2];
            for (int lane = 0; lane < 2; ++lane) {
                library[lane][0] = library_sin(double(angle[lane]));
                library[lane][1] = library_cos(double(angle[lane]));
                const float s = float(library[lane][0]), c = float(library[lane][1]);
                if (!same_bits(ours.sine[lane], s) && bad++ < 2)
                    printf("  sine differs at angle %a\n", double(angle[lane]));
                if (!same_bits(ours.cosine[lane], c) && bad++ < 2)
                    printf("  cosine differs at angle %a\n", double(angle[lane]));
            }
            // The figures of the reducible lanes; a lane that is not reducible
            // takes 1 for its partner's sake and is not counted.
            const bool counted[2] = {rounded_math::reducible(angle[0]), rounded_math::reducible(angle[1])};
            const rounded_math::Double2 a = {counted[0] ? angle[0] : 1.0, counted[1] ? angle[1] : 1.0};
            rounded_math::Double2 sine, cosine;
            rounded_math::unrounded_sines_cosines(a, sine, cosine);
            rounded_math::Bits2 quadrant;
            const rounded_math::Double2 reduced = rounded_math::reduced_angles(a, quadrant);
            for (int lane = 0; lane < 2; ++lane) {
                if (!counted[lane]) continue;
                asked += rounded_math::near_float_midpoint(sine[lane]) +
                         rounded_math::near_float_midpoint(cosine[lane]);
                far = std::max(far, std::max(ulps_apart(sine[lane], library[lane][0]),
                                             ulps_apart(cosine[lane], library[lane][1])));
                if (std::fabs(a[lane]) > 0.785 && std::fabs(reduced[lane]) < least)
                    least = std::fabs(reduced[lane]);
            }
        }
        library += asked;
        raise_to(farthest, far);
        raise_to(smallest, std::uint64_t(-std::ilogb(least)));
        return bad;
    });
    figures.library = library;
    figures.farthest = farthest;
    figures.smallest_reduced_exponent = smallest;
    return bad;
}

// Every float angle (every stride-th group of kLanes patterns) in the lanes
// of each lane path, each against the library: group g takes the patterns
// kLanes g to kLanes g + kLanes - 1, turned by g across the lanes, so each
// lane meets every pattern's last bits beside neighbours of mostly the same
// kind (reducible or not), as the models' angles are.
static void check_lane_angles(std::uint64_t stride, LaneCounts& total)
{
    on_threads([&, stride](unsigned t, unsigned threads) {
        LaneCounts mine;
        for (std::uint64_t g = t * stride; g < (std::uint64_t(1) << 32) / kLanes; g += threads * stride) {
            float angles[kLanes], sines[kLanes], cosines[kLanes];
            for (int lane = 0; lane < kLanes; ++lane) {
                const std::uint32_t bits = std::uint32_t(kLanes * g + (lane + g) % kLanes);
                std::memcpy(&angles[lane], &bits, sizeof bits);
                sines[lane] = float(library_sin(double(angles[lane])));
                cosines[lane] = float(library_cos(double(angles[lane])));
            }
            mine.compared += kLanes;
            for (LanePath path : lane_paths) {
                float s[kLanes], c[kLanes];
                lane_sines_cosines(path, angles, s, c);
                for (int lane = 0; lane < kLanes; ++lane)
                    if ((!same_bits(s[lane], sines[lane]) || !same_bits(c[lane], cosines[lane])) &&
                        mine.bad[path_index(path)]++ < 2)
                        printf("  lanes %s: sine or cosine differs at angle %a\n", lane_path_name(path),
                               double(angles[lane]));
            }
        }
        add_lane_counts(total, mine);
        return std::uint64_t(0);
    });
}

// Random points and angles until n projections are compared.
static std::uint64_t check_random(std::uint64_t n, std::uint64_t& compared, LaneCounts& lanes)
{
    std::atomic<std::uint64_t> count{0};
    const std::uint64_t bad = on_threads([&, n](unsigned t, unsigned threads) {
        std::mt19937_64 random(1000 + t);
        std::uniform_real_distribution<float> coordinate(-4, 4), angle(-20, 20);
        std::uint64_t bad = 0, mine = 0;
        LaneBatch batch;
        for (std::uint64_t i = 0; mine < n / threads; ++i) {
            const Vec4 p(coordinate(random), coordinate(random), coordinate(random), coordinate(random));
            const float a[3] = {angle(random), angle(random), angle(random)};
            const float b[3] = {angle(random), angle(random), angle(random)};
            check_projections(p, a, b, i, bad, mine, batch);
        }
        count += mine;
        add_lane_counts(lanes, batch.counts);
        return bad;
    });
    compared = count;
    return bad;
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

// The scenes' points under reachable angles until n projections are compared.
static std::uint64_t check_program(std::uint64_t n, std::uint64_t& compared, LaneCounts& lanes)
{
    std::vector<Vec4> points = hypercube_vertices();
    for (const std::vector<Vec4>& cloud : {hypersphere_points(12), hypersphere_points(3)})
        points.insert(points.end(), cloud.begin(), cloud.end());
    const std::vector<float> angles = reachable_angles(2000);
    std::atomic<std::uint64_t> count{0};
    const std::uint64_t bad = on_threads([&, n](unsigned t, unsigned threads) {
        std::mt19937_64 random(2000 + t);
        std::uniform_int_distribution<size_t> pick(0, angles.size() - 1);
        std::uint64_t bad = 0, mine = 0;
        LaneBatch batch;
        for (std::uint64_t i = t; mine < n / threads; i += threads) {
            const Vec4& p = points[i % points.size()];
            // Every other round of the points turns all three angles together,
            // as the benchmarks' held keys do, and projects the same angles in
            // both lanes, as a trail sample is drawn twice.
            const bool held = (i / points.size()) % 2 == 0;
            const float a1 = angles[pick(random)];
            const float a[3] = {a1, held ? a1 : angles[pick(random)], held ? a1 : angles[pick(random)]};
            float b[3] = {a[0], a[1], a[2]};
            if (!held)
                for (float& angle : b) angle = angles[pick(random)];
            check_projections(p, a, b, i, bad, mine, batch);
        }
        count += mine;
        add_lane_counts(lanes, batch.counts);
        return bad;
    });
    compared = count;
    return bad;
}

struct PowerFigures {
    std::uint64_t inputs = 0, library = 0, farthest = 0, alone_differs = 0;
};

// Our powers of two against the library's at the depths of both lanes; counts into figures.
static bool same_powers(double d0, double d1, PowerFigures& figures)
{
    const rounded_math::Double2 d = {d0, d1};
    const rounded_math::Float2 ours = rounded_math::powers_of_two_in_lanes(d);
    const rounded_math::Double2 unrounded = rounded_math::unrounded_powers_of_two(d);
    bool same = true;
    for (int lane = 0; lane < 2; ++lane) {
        const double p = library_pow(2.0, d[lane]);
        const float want = float(p);
        same = same && same_bits(ours[lane], want);
        if (std::fabs(d[lane]) <= rounded_math::kPowerLimit) {
            figures.library += rounded_math::near_float_midpoint(unrounded[lane]);
            figures.alone_differs += float(unrounded[lane]) != want;
            figures.farthest = std::max(figures.farthest, ulps_apart(unrounded[lane], p));
        }
        ++figures.inputs;
    }
    return same;
}

static std::uint64_t sum_powers(std::atomic<std::uint64_t> (&sums)[4], const PowerFigures& mine)
{
    sums[0] += mine.inputs;
    sums[1] += mine.library;
    sums[2] += mine.alone_differs;
    raise_to(sums[3], mine.farthest);
    return 0;
}

// Every stride-th float from 2^-8 up to 2^8 (the scenes' depths lie within
// -2 and 2, random points' within -8 and 8), and at the midpoint above it
// the 7 depths nearest log2 of that midpoint, in both lanes: where a power
// rounds either way.
static std::uint64_t check_midpoints(std::uint64_t stride, PowerFigures& figures, LaneCounts& lanes)
{
    std::atomic<std::uint64_t> sums[4] = {};
    const std::uint32_t first = 0x3b800000u, last = 0x43800000u; // 2^-8, 2^8
    const std::uint64_t bad = on_threads([&, stride](unsigned t, unsigned threads) {
        PowerFigures mine;
        LaneCounts mine_in_lanes;
        std::uint64_t bad = 0;
        for (std::uint64_t bits = first + t * stride; bits < last; bits += threads * stride) {
            const std::uint32_t low_bits = std::uint32_t(bits);
            float low;
            std::memcpy(&low, &low_bits, sizeof low);
            const double midpoint = (double(low) + double(std::nextafter(low, INFINITY))) / 2;
            // The 7 depths in lane 0 upwards and in lane 1 downwards.
            double d[7];
            d[3] = std::log2(midpoint);
            for (int step = 1; step <= 3; ++step) {
                d[3 - step] = std::nextafter(d[4 - step], -INFINITY);
                d[3 + step] = std::nextafter(d[2 + step], INFINITY);
            }
            for (int step = 0; step < 7; ++step) {
                if (two_lanes && !same_powers(d[step], d[6 - step], mine) && bad++ < 2)
                    printf("  power of two differs at %a or %a\n", d[step], d[6 - step]);
            }
            // In lanes the 7 depths and the nearest again.
            if (!lane_paths.empty())
                check_lane_powers({d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[3]}, 7, mine_in_lanes);
        }
        sum_powers(sums, mine);
        add_lane_counts(lanes, mine_in_lanes);
        return bad;
    });
    figures = {sums[0], sums[1], sums[3], sums[2]};
    return bad;
}

// n random depths in [-8, 8], two at a time (n rounded up to even).
static std::uint64_t check_depths(std::uint64_t n, PowerFigures& figures, LaneCounts& lanes)
{
    std::atomic<std::uint64_t> sums[4] = {};
    const std::uint64_t bad = on_threads([&, n](unsigned t, unsigned threads) {
        std::mt19937_64 random(3000 + t);
        std::uniform_real_distribution<double> depth(-8, 8);
        PowerFigures mine;
        LaneCounts mine_in_lanes;
        double in_lanes[kLanes];
        std::uint64_t bad = 0;
        for (std::uint64_t i = 2 * t; i < n; i += 2 * threads) {
            const double d0 = depth(random), d1 = depth(random);
            if (two_lanes && !same_powers(d0, d1, mine) && bad++ < 2)
                printf("  power of two differs at %a or %a\n", d0, d1);
            // Each kLanes / 2 pairs fill the lanes.
            const int lane = int(i / (2 * threads) % (kLanes / 2)) * 2;
            in_lanes[lane] = d0, in_lanes[lane + 1] = d1;
            if (lane == kLanes - 2 && !lane_paths.empty()) check_lane_powers(in_lanes, kLanes, mine_in_lanes);
        }
        sum_powers(sums, mine);
        add_lane_counts(lanes, mine_in_lanes);
        return bad;
    });
    figures = {sums[0], sums[1], sums[3], sums[2]};
    return bad;
}

static std::uint64_t stride_argument(const char* text)
{
    const std::uint64_t stride = strcmp(text, "all") ? strtoull(text, nullptr, 10) : 1;
    return stride ? stride : 1;
}

int main(int argc, char** argv)
{
    std::uint64_t angle_stride = 65537, midpoint_stride = 4099, depths = 100000, random = 100000, program = 100000;
    const char* lanes_argument = "all";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--threads")) max_threads = unsigned(strtoul(argv[i + 1], nullptr, 10));
        if (!strcmp(argv[i], "--angles")) angle_stride = stride_argument(argv[i + 1]);
        if (!strcmp(argv[i], "--midpoints")) midpoint_stride = stride_argument(argv[i + 1]);
        if (!strcmp(argv[i], "--depths")) depths = strtoull(argv[i + 1], nullptr, 10);
        if (!strcmp(argv[i], "--random")) random = strtoull(argv[i + 1], nullptr, 10);
        if (!strcmp(argv[i], "--program")) program = strtoull(argv[i + 1], nullptr, 10);
        if (!strcmp(argv[i], "--lanes")) lanes_argument = argv[i + 1];
        if (!strcmp(argv[i], "--two-lanes")) two_lanes = strcmp(argv[i + 1], "no") != 0;
    }
    // A path that ORVANE_LANES asks for and this CPU cannot run is refused before anything is printed.
    const LanePath models_path = chosen_lane_path();
    for (LanePath path : kLanePaths) {
        const bool asked = !strcmp(lanes_argument, "all") || !strcmp(lanes_argument, lane_path_name(path));
        if (asked && lane_path_runs(path)) lane_paths.push_back(path);
    }
    if (strcmp(lanes_argument, "all") && strcmp(lanes_argument, "none") && lane_paths.empty()) {
        printf("no lane path %s runs here\n", lanes_argument);
        return 2;
    }
    if (max_threads < 1) max_threads = 1;
    const auto u = [](std::uint64_t v) { return (unsigned long long)v; };
    printf("C library: glibc %s, %u threads; lane paths carried:", gnu_get_libc_version(), thread_count());
    for (LanePath path : kLanePaths) printf(" %s", lane_path_name(path));
    printf("; checked:");
    for (LanePath path : lane_paths) printf(" %s", lane_path_name(path));
    printf(" (the models take %s)%s\n", lane_path_name(models_path),
           two_lanes ? "" : "; the one- and two-lane forms are not checked: their lines count nothing");

    AngleFigures angles;
    const std::uint64_t bad_angles = two_lanes ? check_angles(angle_stride, angles) : 0;
    printf(
        "sine and cosine against float(sin(a)) and float(cos(a)): %llu float angles in each of two lanes, %llu"
        " mismatches;"
        " library asked for %llu values near a float midpoint; ours at most %llu ulps from the library's double;"
        " smallest reduced angle above 2^-%llu\n",
        u(angles.inputs), u(bad_angles), u(angles.library), u(angles.farthest),
        u(angles.smallest_reduced_exponent));
    LaneCounts lane_angles, lane_midpoints, lane_depths, lane_random, lane_program;
    check_lane_angles(angle_stride, lane_angles);
    bool bad_lanes = report_lanes("sine and cosine of float angles", lane_angles);
    PowerFigures near, spread;
    const std::uint64_t bad_midpoints = check_midpoints(midpoint_stride, near, lane_midpoints);
    printf("power of two next to float midpoints, 2^-8 to 2^8: %llu comparisons (7 depths per float, each in both"
           " lanes), %llu mismatches;"
           " library asked for %llu;"
           " ours at most %llu ulps from pow's double; ours alone would round %llu of them to another float\n",
           u(near.inputs), u(bad_midpoints), u(near.library), u(near.farthest), u(near.alone_differs));
    bad_lanes = report_lanes("power of two next to float midpoints", lane_midpoints) || bad_lanes;
    const std::uint64_t bad_depths = check_depths(depths, spread, lane_depths);
    printf("power of two at random depths in [-8, 8]: %llu depths, %llu mismatches; library asked for %llu;"
           " ours at most %llu ulps from pow's double\n",
           u(spread.inputs), u(bad_depths), u(spread.library), u(spread.farthest));
    bad_lanes = report_lanes("power of two at random depths", lane_depths) || bad_lanes;
    std::uint64_t random_compared = 0, program_compared = 0;
    const std::uint64_t bad_random = check_random(random, random_compared, lane_random);
    printf("projection of random points (two side by side, every 8th pair also one alone): %llu projections,"
           " %llu mismatches\n",
           u(random_compared), u(bad_random));
    bad_lanes = report_lanes("projection of random points", lane_random) || bad_lanes;
    const std::uint64_t bad_program = check_program(program, program_compared, lane_program);
    printf("projection of the scenes' points (likewise): %llu projections, %llu mismatches\n", u(program_compared),
           u(bad_program));
    bad_lanes = report_lanes("projection of the scenes' points", lane_program) || bad_lanes;
    return bad_angles || bad_midpoints || bad_depths || bad_random || bad_program || bad_lanes ? 1 : 0;
}
