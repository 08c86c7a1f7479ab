// SPDX-License-Identifier: MIT
#include "arithmetic/hypercube_shape.h"

#include "arithmetic/map_linear.h"

// Finds edges and faces by exhaustive search, testing each ascending combination of the given
// vertices once. The results hold positions in that list, narrowed to 8 bits, so it may have at
// most 256 entries.
std::vector<Vec4> hypercube_vertices()
{
    std::vector<Vec4> vertices;
    for (int i = 0; i < 16; ++i) vertices.push_back(Vec4(std::uint8_t(i)));
    return vertices;
}

std::vector<Edge> hypercube_edges(const std::vector<Vec4>& vertices)
{
    std::vector<Edge> edges;
    const int n = int(vertices.size());
    for (int a = 0; a + 1 < n; ++a)
        for (int b = a + 1; b < n; ++b)
            if (vertices.at(a).is_edge(vertices.at(b))) edges.push_back({std::uint8_t(a), std::uint8_t(b)});
    return edges;
}

std::vector<Face> hypercube_faces(const std::vector<Vec4>& vertices)
{
    std::vector<Face> faces;
    const int n = int(vertices.size());
    // Strictly increasing indices visit each set of four once, 1820 candidates for 16 vertices.
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            for (int c = b + 1; c < n; ++c)
                for (int d = c + 1; d < n; ++d)
                    if (vertices.at(a).is_face(vertices.at(b), vertices.at(c), vertices.at(d)))
                        faces.push_back({{std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d)}});
    return faces;
}

Color4 face_color(int j, int n)
{
    // Needs n of at least 2, or the source range has zero width; n = 5, j = 1 gives red 0.5, green
    // 1.5.
    const float red = float(map_linear(0, float(n - 1), 0, 2, float(j)));
    const float green = float(map_linear(0, float(n - 1), 2, 0, float(j)));
    return {red, green, 0, 0.1f};
}
