// SPDX-License-Identifier: MIT
#include "geometry/vec4.h"

#include <GL/gl.h>

// Colours a point by its position: red is 1 - x, so x = -1 gives an unclamped 2.
Color4 Vec4::color(float alpha) const
{
    return {float(1.0 - double(x)), float(1.0 - double(y)), float(1.0 - double(z)), alpha};
}

void Vec4::color_from_position(float alpha) const
{
    const Color4 c = color(alpha);
    glColor4f(c.r, c.g, c.b, c.a);
}
