// SPDX-License-Identifier: MIT
// Written by tests/unit/pinned_bits.py from the Python reference of the
// mathematics (tests/testkit/math4d.py); the test pinned_bits_reference checks
// that it still is. Exact results that no C++ compiler had a say in.
#pragma once

#include <cstdint>

// A point, the three view angles and the bit patterns of the vertex it projects to.
struct PinnedProjection {
    const char* what;
    float point[4], angles[3];
    std::uint32_t vertex[3];
};

inline const PinnedProjection cancelling_projections[] = {
    {"dense cloud point 1399, q 62, w 26, e 51 frames: X cancels",
     {-0x1.555558p-2f, 0x1.f64d9p-1f, 0x1.f64d9p-1f, -0x1.66c252p+0f},
     {0x1.3d709ap-1f, 0x1.0a3d74p-2f, 0x1.051eb2p-1f},
     {0xb28cc723u, 0x3f43fb38u, 0x3f847963u}},
    {"a point just off the plane of e1, e3 and u: Y cancels",
     {1.5f, -0x1.d1b424p-4f, 0x1.56872cp+0f, 0x1.00418ap+0f},
     {0x1.51eb86p-2f, -0x1.99999ap-3f, -0x1.333334p-2f},
     {0x4020f06du, 0xb1fa6bd3u, 0x404d5a7cu}},
};

// A point, 8 sets of view angles and the bit patterns of the vertex under each.
inline constexpr int pinned_lanes = 8;
struct PinnedLanes {
    const char* what;
    float point[4], angles[pinned_lanes][3];
    std::uint32_t vertex[pinned_lanes][3];
};

inline const PinnedLanes lane_projections[] = {
    {"dense cloud point 1399 along its trail: X cancels at the head",
     {-0x1.555558p-2f, 0x1.f64d9p-1f, 0x1.f64d9p-1f, -0x1.66c252p+0f},
     {{0x1.3d709ap-1f, 0x1.0a3d74p-2f, 0x1.051eb2p-1f},
      {0x1.2e1472p-1f, 0x1.d70a44p-3f, 0x1.eb8514p-2f},
      {0x1.1eb84ap-1f, 0x1.99999ep-3f, 0x1.ccccc4p-2f},
      {0x1.0f5c22p-1f, 0x1.5c28f8p-3f, 0x1.ae1474p-2f},
      {0x1.fffff4p-2f, 0x1.1eb852p-3f, 0x1.8f5c24p-2f},
      {0x1.e147a4p-2f, 0x1.c28f5ap-4f, 0x1.70a3d4p-2f},
      {0x1.c28f54p-2f, 0x1.47ae14p-4f, 0x1.51eb84p-2f},
      {0x1.a3d704p-2f, 0x1.99999ap-5f, 0x1.333334p-2f}},
     {{0xb28cc723u, 0x3f43fb38u, 0x3f847963u},
      {0x3c8b9f48u, 0x3f3aab77u, 0x3f797a91u},
      {0x3cf554a9u, 0x3f310052u, 0x3f6a6349u},
      {0x3d1fec75u, 0x3f271e22u, 0x3f5bc487u},
      {0x3d370e37u, 0x3f1d2592u, 0x3f4db165u},
      {0x3d419424u, 0x3f133349u, 0x3f4038b2u},
      {0x3d4101bbu, 0x3f095fc0u, 0x3f336522u},
      {0x3d36ce23u, 0x3eff7e81u, 0x3f273dabu}}},
    {"a point just off the plane of e1, e3 and u, turned through every quadrant: Y cancels at the head",
     {1.5f, -0x1.d1b424p-4f, 0x1.56872cp+0f, 0x1.00418ap+0f},
     {{0x1.51eb86p-2f, -0x1.99999ap-3f, -0x1.333334p-2f},
      {2.0f, -2.5f, 4.0f},
      {-0x1.333334p+0f, 3.5f, -5.0f},
      {5.5f, 0x1.b33334p+0f, -0x1.ccccccp-1f},
      {-3.0f, -0x1.19999ap+2f, 0x1.19999ap+1f},
      {0x1.ccccccp-1f, 0x1.333334p-1f, 0x1.a66666p+1f},
      {-0x1.99999ap-2f, 0x1.4cccccp+1f, -0x1.666666p+1f},
      {0x1.f33334p+1f, -0x1.19999ap+0f, 6.0f}},
     {{0x4020f06du, 0xb1fa6bd3u, 0x404d5a7cu},
      {0xc050d4cau, 0xbfc73a99u, 0xbe4dbd37u},
      {0xbe55a4bbu, 0x3e322027u, 0xbe1d8c25u},
      {0x3ef443e3u, 0x3e50d6a3u, 0x3f4110a0u},
      {0xbfc8fc37u, 0xbee53e59u, 0xbfd2e776u},
      {0x40215215u, 0x3f5623a7u, 0xbfd57af4u},
      {0x40207ec7u, 0x3f8f7199u, 0xbfa2eec3u},
      {0xbeae0161u, 0x3e4467cdu, 0x3f22ceddu}}},
    {"sines and cosines that take the library's values",
     {0x1.8p-1f, -0x1.4p+0f, 0.5f, 1.5f},
     {{0.0f, 0.0f, 0.0f},
      {-0.0f, 1.0f, 0.5f},
      {0x1.16c2p-133f, -0x1.333334p-2f, 0x1.99999ap-3f},
      {3000000.0f, 0x1.99999ap-4f, -0x1.99999ap-4f},
      {0x1.440c3ap-1f, 0x1.99999ap-3f, 0x1.333334p-2f},
      {0x1.99999ap-2f, 0x1.0d67a4p+0f, -0.5f},
      {0x1.99999ap-4f, 0x1.99999ap-3f, -0x1.41f49cp+0f},
      {0x1.93e594p+99f, -2.0f, 1.0f}},
     {{0x4007c3b6u, 0xc0624630u, 0x3fb504f3u},
      {0x3f25dde4u, 0xbfdb78feu, 0xbe780059u},
      {0x402f4d62u, 0xc02ab6dau, 0x3f338974u},
      {0x3fbce752u, 0xbfada6deu, 0x3f21fb25u},
      {0xbeed59f9u, 0xc08a9718u, 0x3dc62c0eu},
      {0x3f479231u, 0xbfab3f9du, 0x3f7f1bbcu},
      {0x3f2ddfe2u, 0xbf8996f0u, 0x3fb1f6c1u},
      {0x3c92a71fu, 0x3f55862eu, 0xbf012fd6u}}},
    {"powers of two next to a float midpoint",
     {0.5f, -0x1.8p-1f, 0x1.4p+0f, 0x1.41dfaep-1f},
     {{0x1.333334p-2f, -0x1.ccccccp-2f, 0x1.333334p-1f},
      {0x1.47ae14p-7f, 0x1.47ae14p-6f, 0x1.eb851ep-6f},
      {0x1.333334p-2f, 0x1.99999ap-3f, 0x1.99999ap-4f},
      {0.5f, 0x1.99999ap-2f, 0x1.333334p-2f},
      {-0x1.47ae14p-6f, 0x1.47ae14p-7f, 0.0f},
      {0x1.666666p-1f, -0x1.333334p-1f, 0.5f},
      {0.0f, 0.0f, 0.0f},
      {0x1.99999ap-3f, 0x1.333334p-2f, -0x1.99999ap-2f}},
     {{0x3e21d6f9u, 0xbed06fccu, 0x3ff73161u},
      {0x3f4703ddu, 0xbf99e467u, 0x3ff82562u},
      {0x3efe91afu, 0xbfb8da26u, 0x3ff6eca7u},
      {0x3e8328dau, 0xbfe8d1b2u, 0x3fdbb760u},
      {0x3f4850a6u, 0xbf93d83au, 0x3ff45f23u},
      {0xbfa67fefu, 0x3da3d134u, 0x4003d726u},
      {0x3f45e785u, 0xbf946da4u, 0x3ff76166u},
      {0x3f0161c1u, 0xbf3a4aaau, 0x3faed876u}}},
    {"a far point: depths beyond the evaluated range of the power",
     {3.0f, 0.5f, -0x1.p-2f, -125.0f},
     {{0x1.47ae14p-7f, 0x1.47ae14p-6f, 0x1.eb851ep-6f},
      {0x1.333334p-2f, 0x1.99999ap-3f, 0x1.99999ap-4f},
      {0.5f, 0x1.99999ap-2f, 0x1.333334p-2f},
      {-0x1.47ae14p-6f, 0x1.47ae14p-7f, 0.0f},
      {0x1.666666p-1f, -0x1.333334p-1f, 0.5f},
      {0.0f, 0.0f, 0.0f},
      {0x1.99999ap-3f, 0x1.333334p-2f, -0x1.99999ap-2f},
      {0x1.333334p-2f, -0x1.ccccccp-2f, 0x1.333334p-1f}},
     {{0x0213c237u, 0x01d09047u, 0x01f364c5u},
      {0x085ccbdau, 0x080f2f0bu, 0x078af56cu},
      {0x12e0e4a9u, 0x12bf1800u, 0x12953e94u},
      {0x007ddb8cu, 0x015c5637u, 0x803ef47cu},
      {0x209ff9dbu, 0xa0a1e468u, 0x209cef3bu},
      {0x01c00000u, 0x00800000u, 0x80400000u},
      {0x0c4aae84u, 0x0c8d2f94u, 0x8cc84dc4u},
      {0x15d557b1u, 0x961bfd56u, 0x1676c508u}}},
};

// The view angles after holding q for 62 frames, w for 26 and e for 51.
inline constexpr float turned_view[3] = {0x1.3d709ap-1f, 0x1.0a3d74p-2f, 0x1.051eb2p-1f};

// The vertices of Projection.MatchesTheReferenceBitForBitOverManyInputs, x, y, z each.
inline constexpr std::uint64_t many_inputs_digest = 0xc244a3f2647a081eu;

// The points of the sparse cloud (resolution 3), x, y, z, w each.
inline constexpr std::uint64_t sparse_cloud_digest = 0x5953eb47e04ab76du;

// The points of the dense cloud (resolution 12), x, y, z, w each.
inline constexpr std::uint64_t dense_cloud_digest = 0xbf113a3e3c76e2f1u;

// The dense cloud's vertices at turned_view, x, y, z each.
inline constexpr std::uint64_t turned_dense_cloud_digest = 0xadf5b43d19a1dd81u;

// The alphas of the sparse cloud's trail samples (trail step 10, history 1001).
inline constexpr std::uint64_t sparse_trail_digest = 0x454626db940f2f4fu;
