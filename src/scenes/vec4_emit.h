// SPDX-License-Identifier: MIT
// The two thin functions that hand a point's projection and colour to GL. They
// live apart from the arithmetic so that it builds and runs without any GL, and
// inline so that the models' loops call the arithmetic directly.
#pragma once

#include <GL/gl.h>

#include "arithmetic/vec4.h"

// A vertex projected elsewhere (arithmetic/projection_lanes.h), with one glVertex3f.
inline void emit_vertex(const Vertex3& v)
{
    glVertex3f(v.x, v.y, v.z);
}

inline void Vec4::project_vertex(float angle1, float angle2, float angle3) const
{
    emit_vertex(projected(angle1, angle2, angle3));
}

inline void Vec4::project_vertex_twice(float angle1, float angle2, float angle3) const
{
    Vertex3 first, second;
    projected_pair(angle1, angle2, angle3, angle1, angle2, angle3, first, second);
    emit_vertex(first);
    emit_vertex(second);
}

inline void Vec4::color_from_position(float alpha) const
{
    const Color4 c = color(alpha);
    glColor4f(c.r, c.g, c.b, c.a);
}
