// SPDX-License-Identifier: MIT
#include "web/gl/matrix_stack.h"

static const Matrix4d identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

MatrixStack::MatrixStack(int max_depth) : matrices(1, identity), limit(max_depth)
{
    matrices.reserve(std::size_t(max_depth));
}

bool MatrixStack::push()
{
    if (depth() >= limit) return false;
    matrices.push_back(matrices.back());
    return true;
}

bool MatrixStack::pop()
{
    if (depth() <= 1) return false;
    matrices.pop_back();
    return true;
}

void MatrixStack::load_identity()
{
    matrices.back() = identity;
}

// Each element's sum is formed in double from left to right, the bits every browser gives.
void MatrixStack::multiply(const Matrix4d& m)
{
    const Matrix4d a = matrices.back();
    Matrix4d& out = matrices.back();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            out[4 * j + i] =
                m[4 * j] * a[i] + m[4 * j + 1] * a[4 + i] + m[4 * j + 2] * a[8 + i] + m[4 * j + 3] * a[12 + i];
}

void MatrixStack::translate(double x, double y, double z)
{
    Matrix4d& a = matrices.back();
    for (int i = 0; i < 4; ++i) a[12 + i] = a[i] * x + a[4 + i] * y + a[8 + i] * z + a[12 + i];
}
