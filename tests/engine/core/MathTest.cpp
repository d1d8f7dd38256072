/*
 * Checks the engine's scalar, vector and matrix helpers against answers that can be worked out by
 * hand, with angles in degrees. The inputs lean towards the edges: rounding ties, half turns,
 * remainders near zero, zero-length vectors and a last step longer than the distance left. Exact
 * comparison is used where a result must land on a given value, such as a target reached, and a
 * tolerance where float rounding is expected. The tests share no state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"

namespace hm {
namespace {

TEST(MathScalars, RoundHalfEven) {
    struct Case {
        float in, out;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. At 8388609 floats are 1
    // apart, and adding 0.5 before flooring would yield 8388610. Negative zero equals 0 here, so
    // the sign of a zero result is not checked.
    const Case cases[] = {{2.5f, 2},
                          {3.5f, 4},
                          {-2.5f, -2},
                          {-3.5f, -4},
                          {0.5f, 0},
                          {-0.5f, 0},
                          {1.5f, 2},
                          {92.5f, 92},
                          {2.4f, 2},
                          {2.6f, 3},
                          {-2.6f, -3},
                          {-2.4f, -2},
                          {0.0f, 0},
                          {7.0f, 7},
                          {-0.05f, 0},
                          {1e9f, 1e9f},
                          {8388609.0f, 8388609.0f},
                          {4194304.5f, 4194304.0f}};
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << "input " << c.in;
    // NaN compares unequal even to itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(RoundHalfEven(NAN)));
}

TEST(MathScalars, DeltaAngleIsShortestAndInHalfOpenRange) {
    struct Case {
        float current, target, delta;
    };
    // The range is (-180, 180]: a half turn is +180 in either direction, while 0 to 181 becomes
    // 181 - 360 = -179.
    const Case cases[] = {{0, 90, 90},   {90, 0, -90},  {350, 10, 20},  {10, 350, -20},
                          {0, 180, 180}, {180, 0, 180}, {0, -180, 180}, {720, 30, 30},
                          {-90, 270, 0}, {0, 540, 180}, {45, 45, 0},    {0, 181, -179}};
    for (const Case& c : cases)
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.delta, 1e-4f)
            << c.current << " -> " << c.target;
}

TEST(MathScalars, RepeatStaysInsideTheLength) {
    EXPECT_FLOAT_EQ(Repeat(-10, 360), 350);
    EXPECT_FLOAT_EQ(Repeat(370, 360), 10);
    EXPECT_FLOAT_EQ(Repeat(360, 360), 0);
    // A remainder a hair below zero must not come back as the length itself.
    const float r = Repeat(-1e-6f, 360);
    EXPECT_GE(r, 0.0f);
    // Floats just under 360 are about 0.00003 apart, so 360 - 0.000001 rounds to 360 itself.
    EXPECT_LT(r, 360.0f);
    // Negative zero passes a >= 0 check, so its sign bit is tested directly.
    EXPECT_FALSE(std::signbit(Repeat(-0.0f, 360)));
}

TEST(MathScalars, MoveTowardsArrivesWithoutOvershoot) {
    float v = 0;
    int steps = 0;
    // The step limit ends the loop if v never lands exactly on 1.
    while (v != 1.0f && steps < 100) {
        v = MoveTowards(v, 1.0f, 0.3f);
        EXPECT_LE(v, 1.0f);
        ++steps;
    }
    EXPECT_EQ(v, 1.0f);
    // Three steps reach about 0.9; the fourth has only 0.1 left and stops at 1.
    EXPECT_EQ(steps, 4);
    EXPECT_FLOAT_EQ(MoveTowards(5, -5, 2), 3);

    // Angles go the short way round and land on the target itself.
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 30), 10);
    // The result is not wrapped: 350 + 0.5 * 20 stays 360.
    EXPECT_FLOAT_EQ(LerpAngle(350, 10, 0.5f), 360);
}

TEST(MathVectors, MoveTowardsAlongTheLineWithoutOvershoot) {
    const Vec3 target{3, 0, 4};  // 5 m away
    Vec3 p = kVecZero;
    p = MoveTowards(p, target, 2);
    EXPECT_NEAR(p.x, 1.2f, 1e-6f);
    EXPECT_NEAR(p.z, 1.6f, 1e-6f);
    p = MoveTowards(p, target, 2);
    p = MoveTowards(p, target, 2);
    // After the first step 3 m remain, then 1 m, which is less than the step of 2, so the target
    // is returned exactly.
    EXPECT_EQ(p, target);
    EXPECT_EQ(MoveTowards(target, target, 1), target);
}

TEST(MathVectors, AngleBetweenVectors) {
    EXPECT_NEAR(Angle(kVecForward, kVecRight), 90, 1e-4f);
    EXPECT_NEAR(Angle(kVecForward, -kVecForward), 180, 1e-4f);
    EXPECT_NEAR(Angle(kVecForward, Vec3{0, 0, 7}), 0, 1e-4f);
    // A hundredth of a degree is still measured (acos of a float would read it as 0).
    const float small = 0.01f * kDeg2Rad;
    EXPECT_NEAR(Angle(kVecForward, Vec3{std::sin(small), 0, std::cos(small)}), 0.01f, 1e-5f);
    EXPECT_EQ(Angle(kVecZero, kVecUp), 0);
}

TEST(MathVectors, NormalizeAndProject) {
    EXPECT_EQ(Normalized(kVecZero), kVecZero);
    EXPECT_NEAR(Magnitude(Normalized(Vec3{3, -4, 12})), 1.0f, 1e-6f);
    // The normal has length 3, so the projection must allow for its length to remove all of y.
    const Vec3 flat = ProjectOnPlane(Vec3{1, 5, 2}, Vec3{0, 3, 0});
    EXPECT_NEAR(flat.x, 1, 1e-6f);
    EXPECT_NEAR(flat.y, 0, 1e-6f);
    EXPECT_NEAR(flat.z, 2, 1e-6f);
}

TEST(MathMatrices, TrsScalesThenRotatesThenMoves) {
    const Mat4 m = TRS({10, 0, 0}, AngleAxis(90, kVecUp), {2, 2, 2});
    // Forward is scaled to (0, 0, 2), turned to (2, 0, 0) and moved to x = 12; moving before
    // turning would give (2, 0, -10).
    const Vec3 p = TransformPoint(m, kVecForward);
    EXPECT_NEAR(p.x, 12, 1e-5f);
    EXPECT_NEAR(p.y, 0, 1e-5f);
    EXPECT_NEAR(p.z, 0, 1e-5f);
    const Vec3 v = TransformVector(m, kVecForward);  // no translation for directions
    EXPECT_NEAR(v.x, 2, 1e-5f);
    EXPECT_NEAR(v.z, 0, 1e-5f);
}

}  // namespace
}  // namespace hm
