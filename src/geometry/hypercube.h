// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/vec4.h"

// An edge between two vertices, low < high.
struct Edge {
    std::uint8_t low, high;
};

// A square face; in ascending order corners 0 and 3 are diagonally opposite,
// so the four drawn as one triangle strip cover the square.
struct Face {
    std::uint8_t corners[4];
};

// Scene 1: the cube [-1, 1]^4 drawn as white edges and translucent faces.
class Hypercube {
public:
    std::vector<Vec4> vertices;
    std::vector<Edge> edges;
    std::vector<Face> faces;
    float angle1 = 0, angle2 = 0, angle3 = 0;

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

// The colour of face j of n: red rises from 0 to 2, green falls from 2 to 0.
Color4 face_color(int j, int n);
