// SPDX-License-Identifier: MIT
#include "geometry/hypercube.h"

#include <GL/gl.h>

#include "geometry/map_linear.h"
#include "geometry/view_angles.h"

Hypercube::Hypercube()
{
    for (int i = 0; i < 16; ++i) vertices.push_back(Vec4(std::uint8_t(i)));
    for (int a = 0; a < 15; ++a)
        for (int b = a + 1; b < 16; ++b)
            if (vertices.at(a).is_edge(vertices.at(b))) edges.push_back({std::uint8_t(a), std::uint8_t(b)});
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b)
            for (int c = b + 1; c < 16; ++c)
                for (int d = c + 1; d < 16; ++d)
                    if (vertices.at(a).is_face(vertices.at(b), vertices.at(c), vertices.at(d)))
                        faces.push_back({{std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d)}});
}

void Hypercube::update()
{
    turn_view_angles(angle1, angle2, angle3);
}

Color4 face_color(int j, int n)
{
    const float red = float(map_linear(0, float(n - 1), 0, 2, float(j)));
    const float green = float(map_linear(0, float(n - 1), 2, 0, float(j)));
    return {red, green, 0, 0.1f};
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
