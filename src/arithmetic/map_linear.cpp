// SPDX-License-Identifier: MIT
#include "arithmetic/map_linear.h"

// Evaluates the line through (a, c) and (b, d) at e; a must differ from b.
double map_linear(float a, float b, float c, float d, float e)
{
    const double slope = (double(c) - double(d)) / (double(a) - double(b));
    return double(c) + slope * (double(e) - double(a));
}
