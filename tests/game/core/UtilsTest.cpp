#include <gtest/gtest.h>

#include <cmath>

#include "game/core/Utils.h"

namespace game {
namespace {

TEST(Utils, NormalAngle) {
    struct Case {
        float a;
        bool round;
        float expected;
    };
    const Case cases[] = {
        {270, false, -90},
        {-270, false, -270},
        {180, false, 180},
        {92.5f, true, 92},
        {93.5f, true, 94},
        {-2.5f, true, -2},
        {750, false, 30},
        {540, false, 180},
        {-190, false, -190},
        {360, false, 0},
        {-720, false, 0},
        {181, false, -179},
        {92.4f, false, 92.4f},
        // Read back from a rotation a hair below a full turn: counts as 0 once rounded.
        {359.95f, true, 0},
        {359.4f, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Utils::GetNormalAngle(c.a, c.round), c.expected)
            << c.a << (c.round ? " rounded" : "");
    const float readBack = hm::QuatToEuler(hm::AngleAxis(359.95f, hm::kVecUp)).y;
    EXPECT_EQ(Utils::GetNormalAngle(readBack, true), 0.0f);
}

// A wheel or an item back at its placed orientation reads anything from a hair below 360 to a
// hair above 0; all of it is home, and no other whole degree is.
TEST(Utils, IsHomeAngleAroundAFullTurn) {
    struct Case {
        float degrees;
        bool home;
    };
    const Case cases[] = {
        {0, true},        {0.4f, true},    {0.5f, true},   {-0.3f, true},  {359.99f, true},
        {359.5f, true},   {360, true},     {720.2f, true}, {0.51f, false}, {1.5f, false},
        {359.49f, false}, {359.4f, false}, {60, false},    {300, false},   {180, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Utils::IsHomeAngle(c.degrees), c.home) << c.degrees;
    // As read back from the rotations a turning wheel goes through.
    for (float turned : {359.95f, 0.02f, 360.0f - 1e-4f}) {
        const float y = hm::QuatToEuler(hm::AngleAxis(turned, hm::kVecUp)).y;
        EXPECT_TRUE(Utils::IsHomeAngle(y)) << turned << " read back as " << y;
    }
    hm::Quat q = hm::kQuatIdentity;
    for (int step = 0; step < 36; ++step) q = q * hm::AngleAxis(10, hm::kVecUp);
    EXPECT_TRUE(Utils::IsHomeAngle(hm::QuatToEuler(q).y)) << hm::QuatToEuler(q).y;
}

TEST(Utils, FastDistanceIgnoresHeight) {
    EXPECT_FLOAT_EQ(Utils::FastDistance({0, 0, 0}, {3, 50, 0}), 9);
    EXPECT_FLOAT_EQ(Utils::FastDistance({1, 2, 3}, {4, -7, 7}), 25);
    EXPECT_FLOAT_EQ(Utils::FastDistance({-1, 0, -1}, {-1, 9, -1}), 0);
}

TEST(Utils, IsLerpStop) {
    struct Case {
        float reference, target;
        bool stopped;
    };
    const Case cases[] = {
        {359.97f, -0.01f, true},  // the target becomes 359.99
        {0.005f, 360, true},      // the reference snaps to 0, the target wraps to 0
        {10.06f, 10, false},
        {10.04f, 10, true},
        {9.96f, 10, true},
        {9.9f, 10, false},
        {350, -10, true},
        {0, 720, true},
        {-0.005f, 0, true},
        {0.008f, 0.055f, false},  // snapped to 0, more than 0.05 short of the target
        {0.06f, 0, false},
        {90, 450, true},
        // Only one wrap of the target: a reference just below 360 is not at 0, and a target
        // below -360 stays negative.
        {359.99f, 0, false},
        {320, -400, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::IsLerpStop(c.reference, c.target), c.stopped)
            << "reference " << c.reference << ", target " << c.target;

    EXPECT_TRUE(Utils::IsLerpStop(hm::Vec3{0, 90.02f, 359.97f}, hm::Vec3{0, 90, -0.01f}));
    EXPECT_FALSE(Utils::IsLerpStop(hm::Vec3{0, 90, 10.1f}, hm::Vec3{0, 90, 10}));
    EXPECT_FALSE(Utils::IsLerpStop(hm::Vec3{5, 90, 10}, hm::Vec3{0, 90, 10}));
}

TEST(Utils, GetQuaternionBringsAnglesIntoRangeFirst) {
    // The same rotations either way; the range decides the sign of the quaternion, which
    // interpolation by components would notice.
    struct Case {
        hm::Vec3 rot, normal;
    };
    const Case cases[] = {{{370, 0, 0}, {10, 0, 0}},
                          {{270, 0, 0}, {-90, 0, 0}},
                          {{0, 540, 0}, {0, 180, 0}},
                          {{-200, 725, 190}, {-200, 5, -170}},
                          {{10, 20, 30}, {10, 20, 30}}};
    for (const Case& c : cases) {
        const hm::Quat q = Utils::GetQuaternion(c.rot);
        const hm::Quat expected = hm::EulerToQuat(c.normal);
        EXPECT_NEAR(q.w, expected.w, 1e-6f);
        EXPECT_NEAR(q.x, expected.x, 1e-6f);
        EXPECT_NEAR(q.y, expected.y, 1e-6f);
        EXPECT_NEAR(q.z, expected.z, 1e-6f);
        EXPECT_LT(hm::Angle(q, hm::EulerToQuat(c.rot)), 1e-3f);
    }
    EXPECT_GT(Utils::GetQuaternion({370, 0, 0}).w, 0.0f);
}

}  // namespace
}  // namespace game
