#pragma once
// Vector and rotation types, and the rotation conventions the whole game shares:
// left-handed, y up, z forward, angles in degrees. Euler angles apply about z first,
// then x, then y; angles read back from a rotation lie in [0, 360) per axis.

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hm {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // glm::quat(w, x, y, z)
using Mat4 = glm::mat4;

// Colour as floats from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kVecZero{0, 0, 0};
inline const Vec3 kVecOne{1, 1, 1};
inline const Vec3 kVecUp{0, 1, 0};
inline const Vec3 kVecRight{1, 0, 0};
inline const Vec3 kVecForward{0, 0, 1};
inline const Quat kQuatIdentity{1, 0, 0, 0};

// Scalars.
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
// The shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float MoveTowardsAngle(float current, float target, float maxDelta);
float LerpAngle(float a, float b, float t);
// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float RoundHalfEven(float v);
// Non-negative remainder: Repeat(-10, 360) = 350.
float Repeat(float v, float length);
bool Approximately(float a, float b);

// Vectors.
float Magnitude(Vec3 v);
float SqrMagnitude(Vec3 v);
Vec3 Normalized(Vec3 v);  // zero stays zero
float Distance(Vec3 a, Vec3 b);
Vec3 Lerp(Vec3 a, Vec3 b, float t);  // t clamped to [0, 1]
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
// Angle between two vectors in degrees, [0, 180].
float Angle(Vec3 from, Vec3 to);
Vec3 Cross(Vec3 a, Vec3 b);
float Dot(Vec3 a, Vec3 b);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);

// Critically damped smoothing towards a target. `velocity` carries the state between
// calls; smoothTime is roughly the time to reach the target, in seconds; dt > 0.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = 1e30f);
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float dt,
                float maxSpeed = 1e30f);

// Rotations.
Quat EulerToQuat(Vec3 eulerDegrees);  // about z, then x, then y
Vec3 QuatToEuler(Quat q);             // each angle in [0, 360)
Quat AngleAxis(float degrees, Vec3 axis);
Quat LookRotation(Vec3 forward, Vec3 up = kVecUp);  // forward zero gives identity
Quat Slerp(Quat a, Quat b, float t);                // shorter way; t clamped to [0, 1]
Quat SlerpUnclamped(Quat a, Quat b, float t);
Quat Lerp(Quat a, Quat b, float t);  // normalised, shorter way
Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta);
float Angle(Quat a, Quat b);  // degrees, [0, 180]
Quat Inverse(Quat q);
Quat Normalized(Quat q);
Vec3 Rotate(Quat q, Vec3 v);
Quat FromToRotation(Vec3 from, Vec3 to);

// Matrices.
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
Vec3 TransformPoint(const Mat4& m, Vec3 p);
Vec3 TransformVector(const Mat4& m, Vec3 v);

}  // namespace hm
