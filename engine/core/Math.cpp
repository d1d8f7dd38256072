/*
 * Scalar, angle, vector and matrix helpers that keep no state. The interpolating functions limit t
 * to 0..1, and the angle functions work in degrees and build on Repeat and DeltaAngle to take the
 * shorter way round. Degenerate input such as equal bounds or a zero vector gets a defined result
 * instead of a division by zero.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace hm {

float Clamp(float v, float lo, float hi) {
    // NaN fails both comparisons and is returned unchanged.
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    // Works for descending bounds too: from 10 to 0, the value 2.5 gives 0.75.
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20. Results lie above -180 and up to 180, so a
    // half turn counts as positive.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // The result is not wrapped: from 350 towards 10 by 15 gives 365. Within reach, the target is
    // returned as given.
    return MoveTowards(current, current + delta, maxDelta);
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float RoundHalfEven(float v) {
    const float down = std::floor(v);
    const float fraction = v - down;
    if (fraction < 0.5f) return down;
    if (fraction > 0.5f) return down + 1.0f;
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    if (fraction == 0.5f) return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
    return v;  // NaN stays NaN
}

float Repeat(float v, float length) {
    float r = std::fmod(v, length);
    // fmod keeps the sign of v, so -30 over 360 leaves -30, which becomes 330.
    if (r < 0.0f) r += length;
    // A tiny negative remainder plus the length can round up to the length itself.
    if (r >= length) r = 0.0f;
    return r + 0.0f;  // no negative zero
}

bool Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    // The tolerance grows with the values, while the fixed minimum lets tiny numbers match zero.
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8);
}

float Magnitude(Vec3 v) {
    return std::sqrt(SqrMagnitude(v));
}

float SqrMagnitude(Vec3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

Vec3 Normalized(Vec3 v) {
    const float length = Magnitude(v);
    // Shorter than this is noise rather than a direction.
    if (length < 1e-5f) return kVecZero;
    return v / length;
}

float Distance(Vec3 a, Vec3 b) {
    return Magnitude(a - b);
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    const Vec3 toTarget = target - current;
    const float distance = Magnitude(toTarget);
    if (distance <= maxDistanceDelta || distance == 0.0f) return target;
    return current + toTarget / distance * maxDistanceDelta;
}

float Angle(Vec3 from, Vec3 to) {
    // atan2 of sine and cosine keeps small and near-180 angles precise, unlike acos.
    const float sine = Magnitude(Cross(from, to));
    const float cosine = Dot(from, to);
    // Happens when either vector is zero, where no angle exists. Lengths need no normalizing, as
    // they scale sine and cosine alike.
    if (sine == 0.0f && cosine == 0.0f) return 0.0f;
    return std::atan2(sine, cosine) * kRad2Deg;
}

Vec3 Cross(Vec3 a, Vec3 b) {
    return glm::cross(a, b);
}

float Dot(Vec3 a, Vec3 b) {
    return glm::dot(a, b);
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
    const float normalSqr = SqrMagnitude(planeNormal);
    if (normalSqr < std::numeric_limits<float>::epsilon()) return v;
    // Dividing by the squared length allows normals of other than unit length: (1, 2, 3) against
    // (0, 2, 0) gives (1, 0, 3).
    return v - planeNormal * (Dot(v, planeNormal) / normalSqr);
}

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
    const Mat4 translation = glm::translate(Mat4(1.0f), position);
    // Points are scaled first, then rotated, then moved. The rotation is normalized because
    // mat4_cast expects a unit quaternion.
    return glm::scale(translation * glm::mat4_cast(Normalized(rotation)), scale);
}

Vec3 TransformPoint(const Mat4& m, Vec3 p) {
    // With w at 1 the translation applies; a vector's 0 below leaves it out.
    return Vec3(m * Vec4(p, 1.0f));
}

Vec3 TransformVector(const Mat4& m, Vec3 v) {
    return Vec3(m * Vec4(v, 0.0f));
}

}  // namespace hm
