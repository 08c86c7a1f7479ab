// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "arithmetic/lane_path.h"
#include "arithmetic/vec4.h"

// Sixteen projections side by side: each lane performs the operations of
// Vec4::projected, in the same order, with its own sines, cosines and power
// of two, so each vertex has the same bits as one projected alone.
constexpr int kLanes = 16;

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

// The group's vertices, lane by lane.
struct LaneVertices {
    float x[kLanes], y[kLanes], z[kLanes];

    Vertex3 operator[](int lane) const { return {x[lane], y[lane], z[lane]}; }
};

// The group's vertices on the chosen path (arithmetic/lane_path.h).
void project_lanes(const ProjectionLanes& lanes, LaneVertices& vertices);

// The same on the given path, and its sines, cosines and powers of two
// alone, for the tests and benchmarks of each path. The path must run here.
void project_lanes(LanePath path, const ProjectionLanes& lanes, LaneVertices& vertices);
void lane_sines_cosines(LanePath path, const float (&angles)[kLanes], float (&sines)[kLanes],
                        float (&cosines)[kLanes]);
void lane_powers_of_two(LanePath path, const double (&depths)[kLanes], float (&powers)[kLanes]);

// The vertices of count projections, handed out one by one in the order
// they were asked for and computed kLanes at a time, just ahead of need:
// fill(lanes, lane) sets the inputs of the next projection in one lane. A
// last group's spare lanes are computed again and dropped.
template <class Fill>
class ProjectedInGroups {
public:
    ProjectedInGroups(std::size_t count, Fill fill) : left_(count), fill_(fill) {}

    Vertex3 next()
    {
        if (next_ == kLanes) {
            for (int lane = 0; lane < kLanes && left_ > 0; ++lane, --left_) fill_(lanes_, lane);
            project_lanes(lanes_, vertices_);
            next_ = 0;
        }
        return vertices_[next_++];
    }

private:
    std::size_t left_;
    Fill fill_;
    ProjectionLanes lanes_{};
    LaneVertices vertices_;
    int next_ = kLanes;
};
