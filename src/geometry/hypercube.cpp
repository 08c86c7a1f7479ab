// SPDX-License-Identifier: MIT
#include "geometry/hypercube.h"

#include "geometry/map_linear.h"

// Builds edges and faces as indices into the vertices, which must be filled first, then serves
// them in drawing order.
Hypercube::Hypercube()
{
    for (int i = 0; i < 16; ++i) vertices.push_back(Vec4(std::uint8_t(i)));
    for (int a = 0; a < 15; ++a)
        for (int b = a + 1; b < 16; ++b)
            if (vertices.at(a).is_edge(vertices.at(b))) edges.push_back({std::uint8_t(a), std::uint8_t(b)});
    // Ascending indices test each set of four once and give the corner order the strip needs.
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b)
            for (int c = b + 1; c < 16; ++c)
                for (int d = c + 1; d < 16; ++d)
                    if (vertices.at(a).is_face(vertices.at(b), vertices.at(c), vertices.at(d)))
                        faces.push_back({{std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d)}});
}

const Vec4& Hypercube::drawn_vertex(std::size_t i) const
{
    const std::size_t edge_ends = 2 * edges.size();
    if (i < edge_ends) {
        const Edge& edge = edges.at(i / 2);
        return vertices.at(i % 2 ? edge.high : edge.low);
    }
    // With 32 edges, i = 70 lies 6 past the edge ends: face 1, corner 2.
    return vertices.at(faces.at((i - edge_ends) / 4).corners[(i - edge_ends) % 4]);
}

Color4 face_color(int j, int n)
{
    // Red and green add up to 2, so the middle faces come out yellow.
    const float red = float(map_linear(0, float(n - 1), 0, 2, float(j)));
    const float green = float(map_linear(0, float(n - 1), 2, 0, float(j)));
    return {red, green, 0, 0.1f};
}
