#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace hm {

namespace {

constexpr double kDegToRadD = 3.14159265358979323846 / 180.0;

// Below this cosine of the x angle (radians of distance from +-90 degrees) the y and z axes
// line up and only their sum is defined; float rounding of a rotation meant to lie exactly at
// +-90 stays far below it.
constexpr double kGimbalCosine = 1e-5;

glm::dquat AngleAxisD(double degrees, glm::dvec3 axis) {
    const double half = degrees * kDegToRadD * 0.5;
    const double s = std::sin(half);
    return glm::dquat(std::cos(half), axis.x * s, axis.y * s, axis.z * s);
}

// Degrees in radians to a float angle in [0, 360).
float ToReadBackDegrees(double radians) {
    double degrees = std::fmod(radians / kDegToRadD, 360.0);
    if (degrees < 0.0) degrees += 360.0;
    auto result = static_cast<float>(degrees);
    // Just below 360 in double can round to 360 in float.
    if (result >= 360.0f) result = 0.0f;
    return result + 0.0f;  // no negative zero
}

}  // namespace

Quat EulerToQuat(Vec3 eulerDegrees) {
    const glm::dquat qx = AngleAxisD(eulerDegrees.x, {1, 0, 0});
    const glm::dquat qy = AngleAxisD(eulerDegrees.y, {0, 1, 0});
    const glm::dquat qz = AngleAxisD(eulerDegrees.z, {0, 0, 1});
    return Quat(qy * qx * qz);
}

Vec3 QuatToEuler(Quat q) {
    glm::dquat d(q);
    const double length = glm::length(d);
    if (length == 0.0) return kVecZero;
    d /= length;
    const double w = d.w, x = d.x, y = d.y, z = d.z;
    // Rotation matrix entries mRC (row R, column C) for R = Ry * Rx * Rz.
    const double m00 = 1 - 2 * (y * y + z * z);
    const double m01 = 2 * (x * y - w * z);
    const double m02 = 2 * (x * z + w * y);
    const double m12 = 2 * (y * z - w * x);
    const double m20 = 2 * (x * z - w * y);
    const double m21 = 2 * (y * z + w * x);
    const double m22 = 1 - 2 * (x * x + y * y);

    // The forward column is (cos ax sin ay, -sin ax, cos ax cos ay).
    const double cosX = std::hypot(m02, m22);
    const double ax = std::atan2(-m12, cosX);
    double ay = 0.0;
    double az = 0.0;
    if (cosX < kGimbalCosine) {
        // With z = 0 the right column is (cos ay, 0, -sin ay) whatever x is.
        ay = std::atan2(-m20, m00);
    } else {
        ay = std::atan2(m02, m22);
        // Undo y, leaving Rx * Rz, whose first row is (cos az, -sin az, 0): z read this way
        // stays exact even when y came out imprecise near the gimbal.
        const double cy = std::cos(ay), sy = std::sin(ay);
        const double r00 = cy * m00 - sy * m20;
        const double r01 = cy * m01 - sy * m21;
        az = std::atan2(-r01, r00);
    }
    return {ToReadBackDegrees(ax), ToReadBackDegrees(ay), ToReadBackDegrees(az)};
}

Quat AngleAxis(float degrees, Vec3 axis) {
    const glm::dvec3 a(axis);
    const double length = glm::length(a);
    if (length == 0.0) return kQuatIdentity;
    return Quat(AngleAxisD(degrees, a / length));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = Normalized(forward);
    if (f == kVecZero) return kQuatIdentity;
    const Vec3 right = Cross(up, f);
    const float rightLength = Magnitude(right);
    // Up along forward (or no up at all): the least turn that brings forward round.
    if (rightLength < 1e-6f) return FromToRotation(kVecForward, f);
    const Vec3 r = right / rightLength;
    const Vec3 u = Cross(f, r);
    return Normalized(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    a = Normalized(a);
    b = Normalized(b);
    float cosine = glm::dot(a, b);
    if (cosine < 0.0f) {
        b = -b;
        cosine = -cosine;
    }
    // Nearly the same rotation: the sine below would vanish; a straight blend is exact enough.
    if (cosine > 0.9995f) return Normalized(a + (b - a) * t);
    const float angle = std::acos(std::min(cosine, 1.0f));
    const float sine = std::sin(angle);
    const float wa = std::sin((1.0f - t) * angle) / sine;
    const float wb = std::sin(t * angle) / sine;
    return Normalized(a * wa + b * wb);
}

Quat Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quat Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    if (glm::dot(a, b) < 0.0f) b = -b;
    return Normalized(a * (1.0f - t) + b * t);
}

Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f || maxDegreesDelta >= angle) return Normalized(to);
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

float Angle(Quat a, Quat b) {
    const glm::dquat relative = glm::inverse(glm::dquat(a)) * glm::dquat(b);
    const double sine = glm::length(glm::dvec3(relative.x, relative.y, relative.z));
    const double angle = 2.0 * std::atan2(sine, std::fabs(relative.w)) / kDegToRadD;
    return static_cast<float>(angle);
}

Quat Inverse(Quat q) {
    return glm::inverse(q);
}

Quat Normalized(Quat q) {
    const float length = glm::length(q);
    if (length == 0.0f) return kQuatIdentity;
    return q / length;
}

Vec3 Rotate(Quat q, Vec3 v) {
    return q * v;
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = Normalized(from);
    const Vec3 b = Normalized(to);
    if (a == kVecZero || b == kVecZero) return kQuatIdentity;
    const float cosine = Dot(a, b);
    if (cosine < -0.999999f) {
        // Opposite: half a turn about any axis square to `from`.
        Vec3 axis = Cross(kVecRight, a);
        if (SqrMagnitude(axis) < 1e-6f) axis = Cross(kVecUp, a);
        return AngleAxis(180.0f, axis);
    }
    const Vec3 axis = Cross(a, b);
    // (1 + cos, sin * axis) is twice the half-angle quaternion, before normalising.
    return Normalized(Quat(1.0f + cosine, axis.x, axis.y, axis.z));
}

}  // namespace hm
