// SPDX-License-Identifier: MIT
#include "web/gl/matrix_stack.h"

// Does column-major matrix arithmetic in place on a fixed array, with the current matrix at index
// count - 1. A push copies the top before raising count, and a pop just lowers it.
static const Matrix4d identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

MatrixStack::MatrixStack(int max_depth) : limit(max_depth < room ? max_depth : room)
{
    matrices[0] = identity;
}

bool MatrixStack::push()
{
    if (count >= limit) return false;
    matrices[std::size_t(count)] = current();
    ++count;
    return true;
}

bool MatrixStack::pop()
{
    if (count <= 1) return false;
    --count;
    return true;
}

void MatrixStack::load_identity()
{
    current() = identity;
}

// Each element's sum is formed in double from left to right, the bits every browser gives.
void MatrixStack::multiply(const Matrix4d& m)
{
    // out is the current matrix itself, so its old elements must be copied before being
    // overwritten.
    const Matrix4d a = current();
    Matrix4d& out = current();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            out[4 * j + i] =
                m[4 * j] * a[i] + m[4 * j + 1] * a[4 + i] + m[4 * j + 2] * a[8 + i] + m[4 * j + 3] * a[12 + i];
}

void MatrixStack::translate(double x, double y, double z)
{
    Matrix4d& a = current();
    // Only the last column changes: from the identity, (2, 3, 4) gives 2, 3, 4, 1.
    for (int i = 0; i < 4; ++i) a[12 + i] = a[i] * x + a[4 + i] * y + a[8 + i] * z + a[12 + i];
}
