// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

#include "arithmetic/hypercube_shape.h"

// Scene 1: the cube [-1, 1]^4 drawn as white edges and translucent faces.
class Hypercube {
public:
    std::vector<Vec4> vertices;
    std::vector<Edge> edges;
    std::vector<Face> faces;
    float angle1 = 0, angle2 = 0, angle3 = 0;

    // The corners, edges and faces of arithmetic/hypercube_shape.h, angles 0.
    Hypercube();
    // Turns the view angles by the held keys.
    void update();
    // Draws the edges, then the faces from green to red; leaves the colour white.
    void draw() const;

    // The vertices that draw projects, in the order it sends them: both
    // ends of each edge, then the four corners of each face.
    std::size_t drawn_vertex_count() const { return 2 * edges.size() + 4 * faces.size(); }
    const Vec4& drawn_vertex(std::size_t i) const;
};
