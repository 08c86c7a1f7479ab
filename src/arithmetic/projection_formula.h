// SPDX-License-Identifier: MIT
#pragma once

#include "arithmetic/rounded_math.h"

// The depth d = u . p and the screen coordinates e . p before scaling: the
// same operations in double or in each lane of a vector, the point's
// coordinates one for all lanes (P double) or one per lane (P a vector).
template <class T>
struct Unscaled {
    T depth, e1, e2, e3;
};

template <class T, class P>
ROUNDED_MATH_INLINE Unscaled<T> unscaled(T s1, T c1, T s2, T c2, T s3, T c3, P px, P py, P pz, P pw)
{
    return {s1 * px + c1 * s2 * py + c1 * c2 * s3 * pz + c1 * c2 * c3 * pw,
            c1 * px - s1 * s2 * py - s1 * c2 * s3 * pz - s1 * c2 * c3 * pw, c2 * py - s2 * s3 * pz - s2 * c3 * pw,
            c3 * pz - s3 * pw};
}
