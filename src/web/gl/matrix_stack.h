// SPDX-License-Identifier: MIT
#pragma once

#include <array>

// Column-major, as GL keeps and takes matrices.
using Matrix4d = std::array<double, 16>;

// One of GL's matrix stacks: the current matrix on top of the pushed ones, at
// most max_depth in all. The matrices stay in double, and WebGL takes them
// rounded to float.
class MatrixStack {
public:
    // The deepest stack GL 1.x asks for: the modelview's 32.
    static constexpr int room = 32;

    explicit MatrixStack(int max_depth);
    const Matrix4d& top() const { return matrices[std::size_t(count - 1)]; }
    int depth() const { return count; }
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
    Matrix4d& current() { return matrices[std::size_t(count - 1)]; }

    std::array<Matrix4d, room> matrices;
    int count = 1;
    int limit;
};
