/*
 * Checks the 4x4 matrix helpers: multiplication, including into one of its own inputs or a null
 * output, building perspective, screen and view matrices, inversion, and the dot product. Matrices
 * act on row vectors with translation in elements 12 to 14, as the local Transform helper applies
 * them.
 */
#include "layer/softrender/polygons/matrix.h"

#include <gtest/gtest.h>

#include <numbers>

namespace layer {
namespace {

Matrix44 Sequence(float start) {
    Matrix44 m;
    for (int i = 0; i < 16; ++i) {
        // Element i is start + 0.5i - (i % 3), which gives 16 distinct values (start 1 gives 1,
        // 0.5, 0, 2.5 for the first four), so a swapped index changes the product.
        m.m[i] = start + static_cast<float>(i) * 0.5f - static_cast<float>(i % 3);
    }
    return m;
}

void ExpectMatrixNear(const Matrix44& actual, const Matrix44& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
    }
}

Vector3 Transform(const Vector3& v, const Matrix44& m) {
    // Treats v as a row vector with w = 1: x' is v times column 0 plus m[12], and likewise for y
    // and z.
    return {v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8] + m.m[12],
            v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9] + m.m[13],
            v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10] + m.m[14]};
}

TEST(MatrixTest, MultiplyIntoAnInputOrNowhere) {
    const Matrix44 a = Sequence(1);
    const Matrix44 b = Sequence(-3);
    Matrix44 separate;
    ASSERT_EQ(MultiplyMatrix44(&separate, a, b), 0);
    // Element 0 is row 0 of a times column 0 of b, so the result is a * b.
    EXPECT_FLOAT_EQ(separate.m[0],
                    a.m[0] * b.m[0] + a.m[1] * b.m[4] + a.m[2] * b.m[8] + a.m[3] * b.m[12]);
    Matrix44 in_place = a;
    // Writing into the first input must match a separate output to zero tolerance.
    MultiplyMatrix44(&in_place, in_place, b);
    ExpectMatrixNear(in_place, separate, 0);
    // A null output still returns 0.
    EXPECT_EQ(MultiplyMatrix44(nullptr, a, b), 0);
    Matrix44 identity;
    FillIdentityMatrix(&identity);
    Matrix44 same;
    MultiplyMatrix44(&same, a, identity);
    ExpectMatrixNear(same, a, 0);
}

TEST(MatrixTest, PerspectiveRefusesNarrowDepthAndZeroAngle) {
    Matrix44 out = Sequence(7);
    const Matrix44 before = out;
    // Near 1 and far 1.005 is too narrow a depth range, and a zero angle is refused too; neither
    // failure touches the output.
    EXPECT_EQ(BuildPerspectiveMatrix(&out, 1.0f, 1.0f, 1.005f, 0.75f, 640, 480), -1);
    EXPECT_EQ(BuildPerspectiveMatrix(&out, 0.0f, 1.0f, 101.0f, 0.75f, 640, 480), -1);
    ExpectMatrixNear(out, before, 0);
}

TEST(MatrixTest, PerspectiveOfAQuarterTurn) {
    for (float aspect : {0.75f, -1.0f}) {
        Matrix44 out;
        // At a quarter turn m[5] is cot(pi / 4) = 1, and the depth terms are 101 / 100 = 1.01 and
        // -(1 * 101) / 100 = -1.01. The negative aspect must give the same 0.75, which equals 480
        // / 640 from the given size.
        ASSERT_EQ(
            BuildPerspectiveMatrix(&out, std::numbers::pi_v<float> / 2, 1, 101, aspect, 640, 480),
            0);
        Matrix44 expected{};
        expected.m[0] = 0.75f;
        expected.m[5] = 1;
        expected.m[10] = 1.01f;
        expected.m[11] = 1;
        expected.m[14] = -1.01f;
        ExpectMatrixNear(out, expected, 1e-6f);
    }
}

TEST(MatrixTest, ScreenMatrixMapsTheCornersAndInvertsBack) {
    Matrix44 screen;
    // Maps normalised coordinates to a 640 by 480 screen with y flipped: (-1, 1) goes to (0, 0)
    // and (1, -1) to (640, 480).
    BuildScreenMatrix(&screen, 320, 240, 640, 480);
    const Vector3 top_left = Transform({-1, 1, 0}, screen);
    EXPECT_FLOAT_EQ(top_left.x, 0);
    EXPECT_FLOAT_EQ(top_left.y, 0);
    const Vector3 bottom_right = Transform({1, -1, 0}, screen);
    EXPECT_FLOAT_EQ(bottom_right.x, 640);
    EXPECT_FLOAT_EQ(bottom_right.y, 480);

    Matrix44 inverse = screen;
    // Inverted in place, then multiplied back onto the original, the result must be identity
    // within 1e-6.
    ASSERT_EQ(InvertMatrix44(&inverse, inverse), 0);
    Matrix44 product;
    MultiplyMatrix44(&product, inverse, screen);
    Matrix44 identity;
    FillIdentityMatrix(&identity);
    ExpectMatrixNear(product, identity, 1e-6f);
}

TEST(MatrixTest, ViewFromBehindTheOrigin) {
    Matrix44 view;
    // An eye at z = -10 looking at the origin with y up needs only a z translation of +10, which
    // moves the eye to the origin.
    ASSERT_EQ(BuildViewMatrix(&view, {0, 0, -10}, {0, 0, 0}, {0, 1, 0}), 0);
    Matrix44 expected;
    FillIdentityMatrix(&expected);
    expected.m[14] = 10;
    ExpectMatrixNear(view, expected, 0);
}

TEST(MatrixTest, DotProduct) {
    // 1 * 4 + 2 * (-5) + 3 * 6 = 4 - 10 + 18 = 12.
    EXPECT_FLOAT_EQ(DotVector3({1, 2, 3}, {4, -5, 6}), 12);
}

}  // namespace
}  // namespace layer
