// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <vector>

// Column-major, as GL keeps and takes matrices.
using Matrix4d = std::array<double, 16>;

// One of GL's matrix stacks: the current matrix on top of the pushed ones, at
// most max_depth in all. The matrices stay in double, and WebGL takes them
// rounded to float.
class MatrixStack {
public:
    explicit MatrixStack(int max_depth);
    const Matrix4d& top() const { return matrices.back(); }
    int depth() const { return int(matrices.size()); }
    int max_depth() const { return limit; }
    // False where GL reports a stack overflow, and leaves the stack as it is.
    bool push();
    // False where GL reports a stack underflow: only the current matrix is left.
    bool pop();
    void load_identity();
    // The current matrix times m.
    void multiply(const Matrix4d& m);
    // The current matrix times a translation by (x, y, z).
    void translate(double x, double y, double z);

private:
    std::vector<Matrix4d> matrices;
    int limit;
};
