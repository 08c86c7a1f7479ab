// SPDX-License-Identifier: MIT
// What the hypercube does each frame: turn by the held keys, draw through GL.
#include "geometry/hypercube.h"

#include <GL/gl.h>

#include "geometry/projection_lanes.h"
#include "geometry/vec4_emit.h"
#include "geometry/view_angles.h"

void Hypercube::update()
{
    turn_view_angles(angle1, angle2, angle3);
}

// The vertices are projected in groups, ahead of the primitives that take
// them. The faces are blended over the edges in list order, which shows in
// the picture.
void Hypercube::draw() const
{
    std::size_t filled = 0;
    ProjectedInGroups vertices(drawn_vertex_count(), [&](ProjectionLanes& lanes, int lane) {
        lanes.set(lane, drawn_vertex(filled++), angle1, angle2, angle3);
    });
    for (std::size_t i = 0; i < edges.size(); ++i) {
        glBegin(GL_LINES);
        emit_vertex(vertices.next());
        emit_vertex(vertices.next());
        glEnd();
    }
    const int n = int(faces.size());
    for (int j = 0; j < n; ++j) {
        const Color4 c = face_color(j, n);
        glColor4f(c.r, c.g, c.b, c.a);
        glBegin(GL_TRIANGLE_STRIP);
        for (int corner = 0; corner < 4; ++corner) emit_vertex(vertices.next());
        glEnd();
    }
    glColor4f(1, 1, 1, 1);
}
