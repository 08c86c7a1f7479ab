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

// The vertices are projected in groups, then sent one by one as each edge's
// and face's primitive takes them. The faces are blended over the edges in
// list order, which shows in the picture.
void Hypercube::draw() const
{
    const std::size_t edge_ends = 2 * edges.size();
    std::size_t filled = 0, sent = 0;
    project_in_groups(
        drawn_vertex_count(),
        [&](ProjectionLanes& lanes, int lane) { lanes.set(lane, drawn_vertex(filled++), angle1, angle2, angle3); },
        [&](const Vertex3& v) {
            const std::size_t i = sent++;
            if (i < edge_ends) {
                if (i % 2 == 0) glBegin(GL_LINES);
                emit_vertex(v);
                if (i % 2 == 1) glEnd();
                return;
            }
            const std::size_t face = (i - edge_ends) / 4, corner = (i - edge_ends) % 4;
            if (corner == 0) {
                const Color4 c = face_color(int(face), int(faces.size()));
                glColor4f(c.r, c.g, c.b, c.a);
                glBegin(GL_TRIANGLE_STRIP);
            }
            emit_vertex(v);
            if (corner == 3) glEnd();
        });
    glColor4f(1, 1, 1, 1);
}
