// SPDX-License-Identifier: MIT
// What the cloud does each frame: shift the histories and turn by the held
// keys, draw every point and its trail through GL.
#include "geometry/hypersphere.h"

#include <GL/gl.h>
#include <algorithm>

#include "geometry/projection_lanes.h"
#include "geometry/vec4_emit.h"
#include "geometry/view_angles.h"

// Entry k takes entry k-1, from the end down; one block move per history.
void Hypersphere::update()
{
    if (history_length >= 2) {
        std::copy_backward(angle1_history, angle1_history + history_length - 1, angle1_history + history_length);
        std::copy_backward(angle2_history, angle2_history + history_length - 1, angle2_history + history_length);
        std::copy_backward(angle3_history, angle3_history + history_length - 1, angle3_history + history_length);
    }
    turn_view_angles(angle1_history[0], angle2_history[0], angle3_history[0]);
}

// The vertices of all points are projected in groups, ahead of the
// primitives that take them. Trail vertices go out twice (P0, P1, P1, P2,
// ...) so that GL_LINES joins them into a polyline; the last one has no
// partner and draws nothing.
void Hypersphere::draw() const
{
    const unsigned per_point = drawn_vertices_per_point();
    std::size_t point = 0;
    unsigned j = 0;
    ProjectedInGroups vertices(points.size() * per_point, [&](ProjectionLanes& lanes, int lane) {
        const unsigned k = drawn_vertex_entry(j);
        lanes.set(lane, points.at(point), angle1_history[k], angle2_history[k], angle3_history[k]);
        if (++j == per_point) j = 0, ++point;
    });
    for (const Vec4& p : points) {
        glBegin(GL_POINTS);
        p.color_from_position(1.0f);
        emit_vertex(vertices.next());
        glEnd();
        glBegin(GL_LINES);
        emit_vertex(vertices.next());
        for_each_trail_sample(trail_step, history_length, [&](unsigned, float alpha) {
            p.color_from_position(alpha);
            emit_vertex(vertices.next());
            emit_vertex(vertices.next());
        });
        glEnd();
    }
    glColor4f(1, 1, 1, 1);
}
