// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "arithmetic/vec4.h"

// An edge between two vertices, low < high.
struct Edge {
    std::uint8_t low, high;
};

// A square face; in ascending order corners 0 and 3 are diagonally opposite,
// so the four drawn as one triangle strip cover the square.
struct Face {
    std::uint8_t corners[4];
};

// The 16 corners of the cube [-1, 1]^4: vertex i is the one of corner number i.
std::vector<Vec4> hypercube_vertices();
// Every pair of the vertices that is_edge, in ascending order of (low, high).
std::vector<Edge> hypercube_edges(const std::vector<Vec4>& vertices);
// Every four of the vertices that is_face, in ascending order of their numbers.
std::vector<Face> hypercube_faces(const std::vector<Vec4>& vertices);

// The colour of face j of n: red rises from 0 to 2, green falls from 2 to 0.
Color4 face_color(int j, int n);
