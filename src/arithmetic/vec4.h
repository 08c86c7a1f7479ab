// SPDX-License-Identifier: MIT
#pragma once

#include <cfloat>
#include <cstdint>

// The exact results need every float and double operation rounded to its own
// type, in the order written: no x87 excess precision (32-bit x86 without
// SSE), no -ffast-math. The build turns off contraction into fused multiply-adds.
static_assert(FLT_EVAL_METHOD == 0, "floating point must be evaluated in its own type (x87 is not supported)");
#ifdef __FAST_MATH__
#error "-ffast-math reorders floating-point operations; the viewer's results must not depend on that"
#endif

// Where project_vertex puts a point: the three floats handed to glVertex3f.
struct Vertex3 {
    float x, y, z;
};

// The sines and cosines of a view's three angles, each the float the C
// library's would round to, held in double: what a projection computes of its
// angles before the point comes in, the same for every point of one view.
struct AngleSines {
    double s1, c1, s2, c2, s3, c3;
};
AngleSines angle_sines(float angle1, float angle2, float angle3);

// A colour as handed to glColor4f.
struct Color4 {
    float r, g, b, a;
};

// A point of four-dimensional space.
struct Vec4 {
    float x, y, z, w;

    Vec4(float x, float y, float z, float w);
    // Corner n of the cube [-1, 1]^4: bits 0..3 of n pick x, y, z, w.
    explicit Vec4(std::uint8_t corner);

    // True when this point and q differ in exactly one coordinate.
    bool is_edge(const Vec4& q) const;
    // True when this point, q, r and s share exactly two coordinates.
    bool is_face(const Vec4& q, const Vec4& r, const Vec4& s) const;

    // The vertex this point projects to along the view direction of the three angles.
    Vertex3 projected(float angle1, float angle2, float angle3) const;
    // The same vertex, from the angles' angle_sines.
    Vertex3 projected(const AngleSines& sines) const;
    // The vertices of this point under the angles a and under the angles b,
    // computed side by side, each as projected computes it.
    void projected_pair(float a1, float a2, float a3, float b1, float b2, float b3, Vertex3& first,
                        Vertex3& second) const;
    // Emits the projected vertex with one glVertex3f (scenes/vec4_emit.h).
    inline void project_vertex(float angle1, float angle2, float angle3) const;
    // Two project_vertex calls in a row with the same angles, each vertex
    // projected on its own, side by side: two glVertex3f (scenes/vec4_emit.h).
    inline void project_vertex_twice(float angle1, float angle2, float angle3) const;

    // The colour of this point: 1 minus x, y and z, with the given alpha.
    Color4 color(float alpha) const
    {
        return {float(1.0 - double(x)), float(1.0 - double(y)), float(1.0 - double(z)), alpha};
    }
    // Sets that colour with one glColor4f (scenes/vec4_emit.h).
    inline void color_from_position(float alpha) const;
};
