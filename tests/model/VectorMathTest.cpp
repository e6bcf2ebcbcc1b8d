/*
 * Checks the vector and 3x3 matrix helpers against results worked out by hand. Multiply,
 * Transpose, Invert and Normalize change their object in place, so the tests copy a matrix first
 * when they still need the old one.
 */
#include "model/VectorMath.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace velmora;

TEST(VectorMath, VectorOperations) {
    Vector3 z{0, 0, 0};
    Normalize(z);
    EXPECT_EQ(z, (Vector3{0, 0, 0}));
    Vector3 v{3, 0, 4};
    Normalize(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    EXPECT_EQ(Cross({1, 0, 0}, {0, 1, 0}), (Vector3{0, 0, 1}));
    EXPECT_DOUBLE_EQ(Dot({1, 2, 3}, {4, 5, 6}), 32);
}

TEST(VectorMath, MultiplyIsNotCommutative) {
    Matrix3 a = Matrix3::Identity();
    const Matrix3 b(1, 2, 3, 4, 5, 6, 7, 8, 10);
    a.Multiply(b);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(a.m[i], b.m[i]);
    // This matrix swaps two axes. Multiplied on one side it swaps the first two columns of b, on
    // the other its first two rows, so the first element is 2 in one product and 4 in the other.
    Matrix3 c(0, 1, 0, 1, 0, 0, 0, 0, 1);
    Matrix3 bc = b;
    bc.Multiply(c);
    Matrix3 cb = c;
    cb.Multiply(b);
    EXPECT_NE(bc.m[0], cb.m[0]);
    EXPECT_DOUBLE_EQ(b.Determinant(), -3.0);
}

TEST(VectorMath, InvertRotationIsTranspose) {
    Matrix3 r = EulerMatrix(0.3, 0.7, -1.1);
    Matrix3 t = r;
    t.Transpose();
    r.Invert();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(r.m[i], t.m[i], 1e-6);
}

TEST(VectorMath, EulerMatrix) {
    const Matrix3 id = EulerMatrix(0, 0, 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(id.m[i], (i % 4 == 0) ? 1.f : 0.f);
    const Matrix3 q = EulerMatrix(std::numbers::pi / 2, 0, 0);
    EXPECT_NEAR(q.m[0], 0, 1e-7);
    EXPECT_NEAR(q.m[1], 1, 1e-7);
    EXPECT_NEAR(q.m[2], 0, 1e-7);
}

TEST(VectorMath, AxisMatrixTable) {
    const Matrix3 view = AxisMatrix(AxisMode::View, ViewPane::YZView);
    // Each row holds a single 1 or -1, so the matrix only reorders and flips axes and can be
    // compared exactly, without a tolerance.
    const float expectView[9] = {0, 0, -1, 1, 0, 0, 0, 1, 0};
    const Matrix3 world = AxisMatrix(AxisMode::World, ViewPane::XZView);
    const float expectWorld[9] = {-1, 0, 0, 0, 0, 1, 0, -1, 0};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(view.m[i], expectView[i]);
        EXPECT_EQ(world.m[i], expectWorld[i]);
    }
    const Matrix3 local = AxisMatrix(AxisMode::Local, ViewPane::CameraView);
    EXPECT_EQ(local.m[0], 1);
    EXPECT_EQ(local.m[1], 0);
}
