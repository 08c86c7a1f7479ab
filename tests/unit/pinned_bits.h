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
