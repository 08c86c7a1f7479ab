// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "geometry/lane_path.h"
#include "geometry/vec4.h"

// Eight projections side by side: each lane performs the operations of
// Vec4::projected, in the same order, with its own sines, cosines and power
// of two, so each vertex has the same bits as one projected alone.
constexpr int kLanes = 8;

// The inputs of a group, lane by lane.
struct ProjectionLanes {
    float x[kLanes], y[kLanes], z[kLanes], w[kLanes];
    float angle1[kLanes], angle2[kLanes], angle3[kLanes];

    void set(int lane, const Vec4& p, float a1, float a2, float a3)
    {
        x[lane] = p.x, y[lane] = p.y, z[lane] = p.z, w[lane] = p.w;
        angle1[lane] = a1, angle2[lane] = a2, angle3[lane] = a3;
    }
};

// The group's vertices on the chosen path (geometry/lane_path.h).
void project_lanes(const ProjectionLanes& lanes, Vertex3 (&vertices)[kLanes]);

// The same on the given path, and its sines, cosines and powers of two
// alone, for the tests and benchmarks of each path. The path must run here.
void project_lanes(LanePath path, const ProjectionLanes& lanes, Vertex3 (&vertices)[kLanes]);
void lane_sines_cosines(LanePath path, const float (&angles)[kLanes], float (&sines)[kLanes],
                        float (&cosines)[kLanes]);
void lane_powers_of_two(LanePath path, const double (&depths)[kLanes], float (&powers)[kLanes]);

// Projects count calls in groups of kLanes: fill(lanes, lane) sets the
// inputs of the next call in one lane, emit(vertex) takes the vertices back
// in the same order. A last group's spare lanes are computed and dropped.
template <class Fill, class Emit>
void project_in_groups(std::size_t count, Fill fill, Emit emit)
{
    ProjectionLanes lanes{};
    Vertex3 vertices[kLanes];
    for (std::size_t first = 0; first < count; first += kLanes) {
        const int used = count - first < std::size_t(kLanes) ? int(count - first) : kLanes;
        for (int lane = 0; lane < used; ++lane) fill(lanes, lane);
        project_lanes(lanes, vertices);
        for (int lane = 0; lane < used; ++lane) emit(vertices[lane]);
    }
}
