// SPDX-License-Identifier: MIT
// What the hypercube does each frame: turn by the held keys, draw through GL.
#include "geometry/hypercube.h"

#include <GL/gl.h>

#include "geometry/vec4_emit.h"
#include "geometry/view_angles.h"

void Hypercube::update()
{
    turn_view_angles(angle1, angle2, angle3);
}

// The faces are blended over the edges in list order, which shows in the picture.
void Hypercube::draw() const
{
    for (const Edge& edge : edges) {
        glBegin(GL_LINES);
        vertices.at(edge.low).project_vertex(angle1, angle2, angle3);
        vertices.at(edge.high).project_vertex(angle1, angle2, angle3);
        glEnd();
    }
    const int n = int(faces.size());
    for (int j = 0; j < n; ++j) {
        const Color4 c = face_color(j, n);
        glColor4f(c.r, c.g, c.b, c.a);
        glBegin(GL_TRIANGLE_STRIP);
        for (std::uint8_t corner : faces.at(j).corners) vertices.at(corner).project_vertex(angle1, angle2, angle3);
        glEnd();
    }
    glColor4f(1, 1, 1, 1);
}
