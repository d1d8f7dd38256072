#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace hm {
namespace {

void ExpectVecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same angle, allowing for the wrap at 360.
void ExpectAngleNear(float actual, float expected, float tolerance) {
    EXPECT_NEAR(DeltaAngle(expected, actual), 0.0f, tolerance)
        << "angle " << actual << ", expected " << expected;
}

// The rotation matrices of the three axes, written out on their own in double precision:
// an oracle that does not go through quaternions at all.
using Mat3d = glm::dmat3;
Mat3d AxisMatrix(int axis, double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // glm::dmat3 takes columns.
    switch (axis) {
        case 0:
            return Mat3d(1, 0, 0, 0, c, s, 0, -s, c);
        case 1:
            return Mat3d(c, 0, -s, 0, 1, 0, s, 0, c);
        default:
            return Mat3d(c, s, 0, -s, c, 0, 0, 0, 1);
    }
}

TEST(Rotation, BasisVectorsTurnTheLeftHandedWay) {
    // Yaw +90 looks right; pitch +90 looks down; roll +90 turns right into up.
    ExpectVecNear(Rotate(AngleAxis(90, kVecUp), kVecForward), kVecRight);
    ExpectVecNear(Rotate(AngleAxis(90, kVecRight), kVecForward), Vec3{0, -1, 0});
    ExpectVecNear(Rotate(AngleAxis(90, kVecForward), kVecRight), kVecUp);
    ExpectVecNear(Rotate(EulerToQuat({0, 90, 0}), kVecForward), kVecRight);
    ExpectVecNear(Rotate(EulerToQuat({90, 0, 0}), kVecForward), Vec3{0, -1, 0});
    // The axis need not be of unit length.
    ExpectVecNear(Rotate(AngleAxis(90, Vec3{0, 5, 0}), kVecForward), kVecRight);
}

TEST(Rotation, EulerAppliesZThenXThenY) {
    // x first would pitch forward down and yaw would leave it there; y first gives right.
    ExpectVecNear(Rotate(EulerToQuat({90, 90, 0}), kVecForward), Vec3{0, -1, 0});
    // z first turns up into left, and y then turns left into forward.
    ExpectVecNear(Rotate(EulerToQuat({0, 90, 90}), kVecUp), kVecForward);

    const Vec3 angles[] = {{10, 20, 30}, {-45, 200, 75}, {89, -33, 181}, {300, 12, -170}};
    const Vec3 probes[] = {kVecForward, kVecUp, kVecRight, Vec3{0.3f, -0.5f, 0.8f}};
    for (const Vec3& e : angles) {
        const Mat3d r = AxisMatrix(1, e.y) * AxisMatrix(0, e.x) * AxisMatrix(2, e.z);
        for (const Vec3& p : probes)
            ExpectVecNear(Rotate(EulerToQuat(e), p), Vec3(r * glm::dvec3(p)));
    }
}

TEST(Rotation, EulerReadBackCases) {
    struct Case {
        Vec3 written, readBack;
    };
    const Case cases[] = {
        {{180, 0, 0}, {0, 180, 180}},
        {{-90, 0, 0}, {270, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 359.95f, 0}, {0, 359.95f, 0}},
        // Pitched straight up or down, roll folds into yaw.
        {{90, 30, 45}, {90, 345, 0}},
        {{-90, 30, 45}, {270, 75, 0}},
        {{0, 0, -0.5f}, {0, 0, 359.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "written (" << c.written.x << ", " << c.written.y << ", "
                                        << c.written.z << ")");
        const Vec3 e = QuatToEuler(EulerToQuat(c.written));
        ExpectAngleNear(e.x, c.readBack.x, 1e-3f);
        ExpectAngleNear(e.y, c.readBack.y, 1e-3f);
        ExpectAngleNear(e.z, c.readBack.z, 1e-3f);
    }
    // Close to 360, not wrapped round to 0: the caller decides what a hair below 360 means.
    EXPECT_NEAR(QuatToEuler(AngleAxis(359.95f, kVecUp)).y, 359.95f, 1e-3f);
}

TEST(Rotation, EulerRoundTripsAsTheSameRotation) {
    const float values[] = {-270, -180,   -90, -89.999f, -45, -0.01f, 0,   0.01f,
                            30,   89.99f, 90,  90.001f,  135, 180,    270, 359.99f};
    for (float x : values) {
        for (float y : values) {
            for (float z : values) {
                const Quat q = EulerToQuat({x, y, z});
                const Vec3 e = QuatToEuler(q);
                for (float a : {e.x, e.y, e.z}) {
                    EXPECT_GE(a, 0.0f);
                    EXPECT_LT(a, 360.0f);
                }
                ASSERT_LT(Angle(q, EulerToQuat(e)), 2e-3f) << x << ", " << y << ", " << z;
            }
        }
    }
}

TEST(Rotation, EulerReadsBackItsOwnAnglesAwayFromTheGimbal) {
    // With x strictly inside (-90, 90) the three angles are unique.
    for (float x = -85; x <= 85; x += 17) {
        for (float y = -350; y < 360; y += 37) {
            for (float z = -350; z < 360; z += 41) {
                const Vec3 e = QuatToEuler(EulerToQuat({x, y, z}));
                ExpectAngleNear(e.x, x, 1e-3f);
                ExpectAngleNear(e.y, y, 1e-3f);
                ExpectAngleNear(e.z, z, 1e-3f);
            }
        }
    }
}

TEST(Rotation, LookRotationPointsForwardWithUpKeptUpward) {
    struct Case {
        Vec3 forward, up;
    };
    const Case cases[] = {
        {{1, 0, 0}, kVecUp},
        {{0, 0, -1}, kVecUp},
        {{1, 1, 1}, kVecUp},
        {{0, -3, 1}, kVecUp},
        {{0, 0, 1}, {1, 0, 0}},
        {{2, 0, 1}, {0, 1, 1}},
        // Up along forward, or no up at all: still a proper rotation looking forward.
        {{0, 1, 0}, kVecUp},
        {{0, -2, 0}, kVecUp},
        {{0, 0, 1}, kVecZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "forward (" << c.forward.x << ", " << c.forward.y << ", "
                                        << c.forward.z << ")");
        const Quat q = LookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        ExpectVecNear(Rotate(q, kVecForward), Normalized(c.forward));
        const Vec3 up = Rotate(q, kVecUp);
        EXPECT_NEAR(Dot(up, Normalized(c.forward)), 0.0f, 1e-5f);
        const Vec3 upOnPlane = Normalized(ProjectOnPlane(c.up, c.forward));
        if (upOnPlane != kVecZero) ExpectVecNear(up, upOnPlane);
    }
    EXPECT_LT(Angle(LookRotation(kVecRight), AngleAxis(90, kVecUp)), 1e-3f);
    EXPECT_LT(Angle(LookRotation({0, 0, 1}, {1, 0, 0}), AngleAxis(-90, kVecForward)), 1e-3f);
    EXPECT_EQ(LookRotation(kVecZero), kQuatIdentity);
}

TEST(Rotation, SlerpTakesTheShorterWay) {
    const Quat a = AngleAxis(10, kVecUp);
    const Quat b = AngleAxis(350, kVecUp);  // 20 degrees away, the other way round
    EXPECT_LT(Angle(Slerp(a, b, 0.5f), kQuatIdentity), 1e-3f);
    // The same rotation with the opposite sign is no turn at all.
    const Quat c = AngleAxis(120, Vec3{1, 1, 0});
    EXPECT_LT(Angle(Slerp(c, -c, 0.5f), c), 1e-3f);
    // Even angular speed along the arc, and t held to [0, 1].
    const Quat from = kQuatIdentity;
    const Quat to = AngleAxis(120, kVecRight);
    EXPECT_NEAR(Angle(from, Slerp(from, to, 0.25f)), 30, 1e-3f);
    EXPECT_NEAR(Angle(from, Slerp(from, to, 2.0f)), 120, 1e-3f);
    EXPECT_NEAR(Angle(from, SlerpUnclamped(from, to, 1.25f)), 150, 1e-2f);
}

TEST(Rotation, RotateTowardsStepsAndStopsOnTarget) {
    const Quat target = AngleAxis(25, Vec3{0, 1, 1});
    Quat q = kQuatIdentity;
    q = RotateTowards(q, target, 10);
    EXPECT_NEAR(Angle(kQuatIdentity, q), 10, 1e-3f);
    EXPECT_NEAR(Angle(q, target), 15, 1e-3f);
    q = RotateTowards(q, target, 10);
    q = RotateTowards(q, target, 10);
    EXPECT_LT(Angle(q, target), 1e-3f);
    q = RotateTowards(q, target, 10);
    EXPECT_LT(Angle(q, target), 1e-3f);
}

TEST(Rotation, AngleBetweenRotations) {
    EXPECT_NEAR(Angle(kQuatIdentity, AngleAxis(90, kVecUp)), 90, 1e-4f);
    EXPECT_NEAR(Angle(kQuatIdentity, AngleAxis(270, kVecUp)), 90, 1e-4f);
    EXPECT_NEAR(Angle(AngleAxis(30, kVecUp), -AngleAxis(30, kVecUp)), 0, 1e-4f);
    // Small turns are not lost to the rounding of acos near 1.
    EXPECT_NEAR(Angle(kQuatIdentity, AngleAxis(0.01f, kVecRight)), 0.01f, 1e-5f);
}

TEST(Rotation, FromToRotationIncludingOpposites) {
    const Vec3 pairs[][2] = {{kVecForward, kVecRight},
                             {{1, 2, 3}, {-3, 0, 1}},
                             {kVecForward, -kVecForward},
                             {kVecRight, -kVecRight},
                             {kVecUp, kVecUp}};
    for (const auto& p : pairs)
        ExpectVecNear(Rotate(FromToRotation(p[0], p[1]), Normalized(p[0])), Normalized(p[1]));
    ExpectVecNear(Rotate(Inverse(AngleAxis(40, kVecUp)), Rotate(AngleAxis(40, kVecUp), kVecRight)),
                  kVecRight);
}

}  // namespace
}  // namespace hm
