#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace hm {

namespace {

float LengthOf(float v) {
    return std::fabs(v);
}
float LengthOf(Vec2 v) {
    return glm::length(v);
}
float LengthOf(Vec3 v) {
    return glm::length(v);
}
float DotOf(float a, float b) {
    return a * b;
}
float DotOf(Vec2 a, Vec2 b) {
    return glm::dot(a, b);
}
float DotOf(Vec3 a, Vec3 b) {
    return glm::dot(a, b);
}

// A critically damped spring with angular frequency omega = 2 / smoothTime, advanced by one
// step of dt. The exact step multiplies by e^(-omega dt); the cubic fraction below stands in
// for it, within 0.12 % while omega * dt stays below 1.
template <class V>
V SmoothDampStep(V current, V target, V& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const V originalTarget = target;
    V change = current - target;
    // The spring never pulls harder than maxSpeed allows: a far target is brought nearer.
    const float maxChange = maxSpeed * smoothTime;
    const float changeLength = LengthOf(change);
    if (changeLength > maxChange) change = change / changeLength * maxChange;
    target = current - change;

    const V temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    V output = target + (change + temp) * decay;

    // Passing the target means we have arrived: stop there instead of swinging back.
    if (DotOf(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = V(0.0f);
    }
    return output;
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
    return SmoothDampStep(current, target, velocity, smoothTime, dt, maxSpeed);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    return SmoothDampStep(current, target, velocity, smoothTime, dt, maxSpeed);
}

Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float dt,
                float maxSpeed) {
    return SmoothDampStep(current, target, velocity, smoothTime, dt, maxSpeed);
}

}  // namespace hm
