#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"

namespace hm {
namespace {

// The exact critically damped spring with omega = 2 / smoothTime, started at x0 with speed
// v0 and pulled to 0: x(t) = (x0 + (v0 + omega x0) t) e^(-omega t).
struct Spring {
    double x0, v0, omega;
    double Position(double t) const { return (x0 + (v0 + omega * x0) * t) * std::exp(-omega * t); }
    double Speed(double t) const {
        return (v0 - omega * (v0 + omega * x0) * t) * std::exp(-omega * t);
    }
};

TEST(SmoothDamp, FollowsTheExactSpringAndNeverOvershoots) {
    struct Case {
        float start, target, smoothTime, dt;
    };
    const Case cases[] = {{0, 10, 0.3f, 1.0f / 60}, {5, -2, 1.0f, 0.02f}, {100, 99, 0.1f, 0.01f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target);
        const Spring exact{c.start - c.target, 0.0, 2.0 / c.smoothTime};
        const double span = std::fabs(c.target - c.start);
        float x = c.start;
        float velocity = 0;
        for (int i = 1; i <= 2000; ++i) {
            const float previous = x;
            x = SmoothDamp(x, c.target, velocity, c.smoothTime, c.dt);
            const double t = i * static_cast<double>(c.dt);
            ASSERT_NEAR(x - c.target, exact.Position(t), 2e-3 * span) << "step " << i;
            ASSERT_NEAR(velocity, exact.Speed(t), 2e-2 * span / c.smoothTime) << "step " << i;
            // Monotonic approach from one side.
            if (c.target > c.start) {
                ASSERT_GE(x, previous);
                ASSERT_LE(x, c.target);
            } else {
                ASSERT_LE(x, previous);
                ASSERT_GE(x, c.target);
            }
        }
        EXPECT_NEAR(x, c.target, 1e-4 * span);
    }
}

TEST(SmoothDamp, SameMotionAtDifferentFrameRates) {
    // Half a second at 30, 60 and 144 frames a second ends at nearly the same place.
    float ends[3];
    const int rates[] = {30, 60, 144};
    for (int r = 0; r < 3; ++r) {
        float x = 0, velocity = 0;
        for (int i = 0; i < rates[r] / 2; ++i)
            x = SmoothDamp(x, 1, velocity, 0.4f, 1.0f / rates[r]);
        ends[r] = x;
    }
    EXPECT_NEAR(ends[0], ends[2], 5e-3f);
    EXPECT_NEAR(ends[1], ends[2], 2e-3f);
}

TEST(SmoothDamp, OneLongStepUsesTheCubicDecay) {
    // omega * dt = 1 from rest one metre short: 1 - 2 d and velocity d, where the decay d is
    // 1 / (1 + 1 + 0.48 + 0.235) = 1 / 2.715 rather than e^-1.
    float velocity = 0;
    const float x = SmoothDamp(0, 1, velocity, 2.0f, 1.0f);
    EXPECT_NEAR(x, 1 - 2 / 2.715, 1e-6);
    EXPECT_NEAR(velocity, 1 / 2.715, 1e-6);
}

TEST(SmoothDamp, ArrivingFastStopsAtTheTarget) {
    float velocity = 100;  // far more than the spring would ever reach
    const float x = SmoothDamp(0, 1, velocity, 0.5f, 0.1f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(SmoothDamp, MaxSpeedCapsEveryStep) {
    const float maxSpeed = 2, dt = 0.02f;
    float x = 0, velocity = 0;
    for (int i = 0; i < 1000; ++i) {
        const float previous = x;
        x = SmoothDamp(x, 50, velocity, 0.5f, dt, maxSpeed);
        ASSERT_LE(x - previous, maxSpeed * dt * 1.0001f) << "step " << i;
    }
    // 20 s at no more than 2 m/s covers at most 40 m of the 50.
    EXPECT_GT(x, 35.0f);
    EXPECT_LT(x, 40.0f);
}

TEST(SmoothDamp, VectorsMoveInAStraightLineAndMatchTheScalarSpring) {
    const Vec3 start{1, 2, 3};
    const Vec3 target{4, -2, 3};  // 5 m away
    const Vec3 direction = Normalized(target - start);
    for (float maxSpeed : {1e30f, 3.0f}) {
        Vec3 p = start, velocity = kVecZero;
        float s = 0, speed = 0;
        for (int i = 0; i < 300; ++i) {
            p = SmoothDamp(p, target, velocity, 0.3f, 1.0f / 60, maxSpeed);
            s = SmoothDamp(s, 5.0f, speed, 0.3f, 1.0f / 60, maxSpeed);
            const Vec3 offset = p - start;
            ASSERT_NEAR(Magnitude(Cross(offset, direction)), 0.0f, 1e-4f) << "off the line";
            ASSERT_NEAR(Dot(offset, direction), s, 1e-4f) << "step " << i;
        }
        Vec2 q{0, 0}, velocity2{0, 0};
        for (int i = 0; i < 300; ++i)
            q = SmoothDamp(q, Vec2{3, -4}, velocity2, 0.3f, 1.0f / 60, maxSpeed);
        EXPECT_NEAR(q.x, 3, 1e-3f);
        EXPECT_NEAR(q.y, -4, 1e-3f);
    }
}

}  // namespace
}  // namespace hm
