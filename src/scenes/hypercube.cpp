// SPDX-License-Identifier: MIT
// Scene 1: built from the cube's shape; each frame it turns by the held keys
// and draws through GL.
#include "scenes/hypercube.h"

#include <GL/gl.h>

#include "arithmetic/projection_lanes.h"
#include "scenes/vec4_emit.h"
#include "scenes/view_angles.h"

Hypercube::Hypercube()
    : vertices(hypercube_vertices()), edges(hypercube_edges(vertices)), faces(hypercube_faces(vertices))
{
}

const Vec4& Hypercube::drawn_vertex(std::size_t i) const
{
    const std::size_t edge_ends = 2 * edges.size();
    if (i < edge_ends) {
        const Edge& edge = edges.at(i / 2);
        return vertices.at(i % 2 ? edge.high : edge.low);
    }
    return vertices.at(faces.at((i - edge_ends) / 4).corners[(i - edge_ends) % 4]);
}

void Hypercube::update()
{
    turn_view_angles(angle1, angle2, angle3);
}

namespace {

// The primitives of draw; vertex(p) hands GL the vertex of corner p. The
// faces are blended over the edges in list order, which shows in the picture.
template <class Vertex>
void draw_cube(const Hypercube& cube, Vertex vertex)
{
    for (const Edge& edge : cube.edges) {
        glBegin(GL_LINES);
        vertex(cube.vertices.at(edge.low));
        vertex(cube.vertices.at(edge.high));
        glEnd();
    }
    const int n = int(cube.faces.size());
    for (int j = 0; j < n; ++j) {
        const Color4 c = face_color(j, n);
        glColor4f(c.r, c.g, c.b, c.a);
        glBegin(GL_TRIANGLE_STRIP);
        for (std::uint8_t corner : cube.faces.at(j).corners) vertex(cube.vertices.at(corner));
        glEnd();
    }
    glColor4f(1, 1, 1, 1);
}

} // namespace

// Where the build has SIMD lanes, the vertices are projected in groups,
// ahead of the primitives that take them, in the same order.
void Hypercube::draw() const
{
#if ORVANE_PROJECTS_IN_GROUPS
    std::size_t filled = 0;
    ProjectedInGroups vertices(drawn_vertex_count(), [&](ProjectionLanes& lanes, int lane) {
        lanes.set(lane, drawn_vertex(filled++), angle1, angle2, angle3);
    });
    draw_cube(*this, [&](const Vec4&) { emit_vertex(vertices.next()); });
#else
    draw_cube(*this, [&](const Vec4& p) { p.project_vertex(angle1, angle2, angle3); });
#endif
}
