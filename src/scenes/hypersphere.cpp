// SPDX-License-Identifier: MIT
// Scenes 2 and 3: built from the cloud's points; each frame they shift the
// histories and turn by the held keys, and draw every point and its trail
// through GL.
#include "scenes/hypersphere.h"

#include <GL/gl.h>
#include <algorithm>
#include <memory>
#include <vector>

#include "arithmetic/projection_lanes.h"
#include "scenes/vec4_emit.h"
#include "scenes/view_angles.h"

Hypersphere::Hypersphere(std::uint8_t resolution, std::uint8_t trail_step, std::uint16_t history_length)
    : resolution(resolution), trail_step(trail_step), history_length(history_length),
      points(hypersphere_points(resolution)), angle1_history(nullptr), angle2_history(nullptr),
      angle3_history(nullptr)
{
    std::unique_ptr<float[]> h1(new float[history_length]());
    std::unique_ptr<float[]> h2(new float[history_length]());
    std::unique_ptr<float[]> h3(new float[history_length]());
    angle1_history = h1.release();
    angle2_history = h2.release();
    angle3_history = h3.release();
}

Hypersphere::~Hypersphere()
{
    delete[] angle1_history;
    delete[] angle2_history;
    delete[] angle3_history;
}

unsigned Hypersphere::drawn_vertices_per_point() const
{
    unsigned samples = 0;
    for_each_trail_sample(trail_step, history_length, [&](unsigned, float) { ++samples; });
    return 2 + 2 * samples;
}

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

namespace {

// The primitives of draw. vertex(p, k) and vertex_twice(p, k) hand GL the
// vertex of point p under history entry k, once and twice. Trail vertices go
// out twice (P0, P1, P1, P2, ...) so that GL_LINES joins them into a
// polyline; the last one has no partner and draws nothing.
template <class Vertex, class VertexTwice>
void draw_cloud(const Hypersphere& cloud, Vertex vertex, VertexTwice vertex_twice)
{
    for (const Vec4& p : cloud.points) {
        glBegin(GL_POINTS);
        p.color_from_position(1.0f);
        vertex(p, 0);
        glEnd();
        glBegin(GL_LINES);
        vertex(p, 0);
        for_each_trail_sample(cloud.trail_step, cloud.history_length, [&](unsigned k, float alpha) {
            p.color_from_position(alpha);
            vertex_twice(p, k);
        });
        glEnd();
    }
    glColor4f(1, 1, 1, 1);
}

#if !ORVANE_PROJECTS_IN_GROUPS
// The cloud projected one by one from each history entry k's sines[k]. Apart from the vector that holds them,
// so that its GL calls need no way to unwind it (WebAssembly routes such calls through JavaScript).
__attribute__((noinline)) void draw_one_by_one(const Hypersphere& cloud, const AngleSines* sines)
{
    draw_cloud(
        cloud, [&](const Vec4& p, unsigned k) { emit_vertex(p.projected(sines[k])); },
        [&](const Vec4& p, unsigned k) {
            const Vertex3 v = p.projected(sines[k]);
            emit_vertex(v);
            emit_vertex(v);
        });
}
#endif

} // namespace

// Where the build has SIMD lanes, the vertices of all points are projected
// in groups, ahead of the primitives that take them, in the same order.
void Hypersphere::draw() const
{
#if ORVANE_PROJECTS_IN_GROUPS
    const unsigned per_point = drawn_vertices_per_point();
    std::size_t point = 0;
    unsigned j = 0;
    ProjectedInGroups vertices(points.size() * per_point, [&](ProjectionLanes& lanes, int lane) {
        const unsigned k = drawn_vertex_entry(j);
        lanes.set(lane, points.at(point), angle1_history[k], angle2_history[k], angle3_history[k]);
        if (++j == per_point) j = 0, ++point;
    });
    draw_cloud(
        *this, [&](const Vec4&, unsigned) { emit_vertex(vertices.next()); },
        [&](const Vec4&, unsigned) {
            emit_vertex(vertices.next());
            emit_vertex(vertices.next());
        });
#else
    // One by one, each history entry's sines and cosines computed once for this draw: every point's
    // projection under entry k starts from the same ones, and a trail sample's two vertices are one.
    std::vector<AngleSines> sines(history_length);
    sines.at(0) = angle_sines(angle1_history[0], angle2_history[0], angle3_history[0]);
    for_each_trail_sample(trail_step, history_length, [&](unsigned k, float) {
        sines[k] = angle_sines(angle1_history[k], angle2_history[k], angle3_history[k]);
    });
    draw_one_by_one(*this, sines.data());
#endif
}
