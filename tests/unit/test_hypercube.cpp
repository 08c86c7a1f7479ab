// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "arithmetic/hypercube_shape.h"

// Pins down the four-dimensional cube's shape: sixteen corners numbered 0 to 15, the 32 edges and
// 24 faces found among them, and a face's colour by its number. The edge and face builders take
// the vertex list and give back corner numbers, so the order checked first is what the later
// tables rest on. Those tables fix the order of the results too, while the counts per corner hold
// in whatever order they come.
TEST(Hypercube, VerticesAreTheCornersByNumber)
{
    const std::vector<Vec4> vertices = hypercube_vertices();
    ASSERT_EQ(vertices.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        const Vec4 corner{std::uint8_t(i)};
        const Vec4& v = vertices[i];
        EXPECT_TRUE(v.x == corner.x && v.y == corner.y && v.z == corner.z && v.w == corner.w) << i;
    }
}

TEST(Hypercube, EdgesInTheOrderConstructionFindsThem)
{
    // The two numbers of a pair differ in one bit, as 5 and 13 do by 8, which makes 16 * 4 / 2 =
    // 32 pairs.
    const std::vector<std::pair<int, int>> expected = {
        {0, 1},  {0, 2},  {0, 4},  {0, 8},   {1, 3},   {1, 5},   {1, 9},   {2, 3},   {2, 6},   {2, 10}, {3, 7},
        {3, 11}, {4, 5},  {4, 6},  {4, 12},  {5, 7},   {5, 13},  {6, 7},   {6, 14},  {7, 15},  {8, 9},  {8, 10},
        {8, 12}, {9, 11}, {9, 13}, {10, 11}, {10, 14}, {11, 15}, {12, 13}, {12, 14}, {13, 15}, {14, 15}};
    std::vector<std::pair<int, int>> got;
    for (const Edge& e : hypercube_edges(hypercube_vertices())) got.push_back({e.low, e.high});
    EXPECT_EQ(got, expected);
}

TEST(Hypercube, FacesInTheOrderConstructionFindsThem)
{
    // Two bits vary within a face and the other two stay: {2, 6, 10, 14} keeps 2 and varies 4 and
    // 8. Six pairs of bits times four settings of the rest make 24.
    const std::vector<std::vector<int>> expected = {
        {0, 1, 2, 3},   {0, 1, 4, 5},   {0, 1, 8, 9},    {0, 2, 4, 6},    {0, 2, 8, 10},    {0, 4, 8, 12},
        {1, 3, 5, 7},   {1, 3, 9, 11},  {1, 5, 9, 13},   {2, 3, 6, 7},    {2, 3, 10, 11},   {2, 6, 10, 14},
        {3, 7, 11, 15}, {4, 5, 6, 7},   {4, 5, 12, 13},  {4, 6, 12, 14},  {5, 7, 13, 15},   {6, 7, 14, 15},
        {8, 9, 10, 11}, {8, 9, 12, 13}, {8, 10, 12, 14}, {9, 11, 13, 15}, {10, 11, 14, 15}, {12, 13, 14, 15}};
    std::vector<std::vector<int>> got;
    for (const Face& f : hypercube_faces(hypercube_vertices()))
        got.push_back({f.corners[0], f.corners[1], f.corners[2], f.corners[3]});
    EXPECT_EQ(got, expected);
}

TEST(Hypercube, EveryVertexLiesOnFourEdgesAndSixFaces)
{
    const std::vector<Vec4> vertices = hypercube_vertices();
    int edges[16] = {}, faces[16] = {};
    for (const Edge& e : hypercube_edges(vertices)) ++edges[e.low], ++edges[e.high];
    for (const Face& f : hypercube_faces(vertices))
        for (int c : f.corners) ++faces[c];
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(edges[i], 4) << i;
        EXPECT_EQ(faces[i], 6) << i;
    }
}

TEST(Hypercube, FaceColoursRunFromGreenToRed)
{
    struct Case {
        int face;
        float red, green;
    };
    // Red is 2 * face / 23 and green is what remains to 2: face 11 has 22/23 and 24/23.
    const Case cases[] = {
        {0, 0, 2}, {11, float(22.0 / 23), float(24.0 / 23)}, {12, float(24.0 / 23), float(22.0 / 23)}, {23, 2, 0}};
    for (const Case& c : cases) {
        const Color4 colour = face_color(c.face, 24);
        EXPECT_EQ(colour.r, c.red) << c.face;
        EXPECT_EQ(colour.g, c.green) << c.face;
        EXPECT_EQ(colour.b, 0.0f);
        EXPECT_EQ(colour.a, 0.1f);
    }
}
