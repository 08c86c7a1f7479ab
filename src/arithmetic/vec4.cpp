// SPDX-License-Identifier: MIT
#include "arithmetic/vec4.h"

#include "arithmetic/map_linear.h"

Vec4::Vec4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

// map_linear(0, 1, -1, 1, bit) gives exactly -1 or +1.
static float corner_coordinate(std::uint8_t corner, int bit)
{
    return float(map_linear(0, 1, -1, 1, float((corner >> bit) & 1)));
}

Vec4::Vec4(std::uint8_t corner)
    : x(corner_coordinate(corner, 0)), y(corner_coordinate(corner, 1)), z(corner_coordinate(corner, 2)),
      w(corner_coordinate(corner, 3))
{
}

// A NaN on either side never compares equal, so it counts as a difference.
bool Vec4::is_edge(const Vec4& q) const
{
    const int differences = !(x == q.x) + !(y == q.y) + !(z == q.z) + !(w == q.w);
    return differences == 1;
}

bool Vec4::is_face(const Vec4& q, const Vec4& r, const Vec4& s) const
{
    const int common = (x == q.x && x == r.x && x == s.x) + (y == q.y && y == r.y && y == s.y) +
                       (z == q.z && z == r.z && z == s.z) + (w == q.w && w == r.w && w == s.w);
    return common == 2;
}
