/*
 * Wraps and compares Euler angles in degrees and squares horizontal distances, keeping no state
 * between calls.
 */
#include "game/core/Utils.h"

#include <cmath>

namespace game {

namespace {

float Normal(float a) {
    // The remainder keeps the sign and only the upper side is folded: 270 becomes -90, while -270
    // stays -270.
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    return a;
}

}  // namespace

float Utils::GetNormalAngle(float a, bool round) {
    a = Normal(a);
    return round ? hm::RoundHalfEven(a) : a;
}

bool Utils::IsHomeAngle(float eulerDegrees) {
    const float rounded = std::fmod(hm::RoundHalfEven(eulerDegrees), 360.0f);
    return rounded == 0.0f;  // -0 and the remainder of 360 and -360 included
}

float Utils::FastDistance(hm::Vec3 a, hm::Vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

bool Utils::IsLerpStop(float angleReference, float targetAngle) {
    // Brings the target into the range of the reading: -90 becomes 270, and 725 becomes 5 on the
    // next line.
    if (targetAngle < 0.0f) targetAngle += 360.0f;
    if (targetAngle >= 360.0f) targetAngle = std::fmod(targetAngle, 360.0f);
    // A reading a hair either side of 0 is 0.
    if (angleReference > -0.01f && angleReference < 0.01f) angleReference = 0.0f;
    // Both limits count as arrived, so a target of 90 accepts readings from about 89.95 to 90.05.
    return targetAngle - 0.05f <= angleReference && angleReference <= targetAngle + 0.05f;
}

bool Utils::IsLerpStop(hm::Vec3 vectorReference, hm::Vec3 vectorTarget) {
    return IsLerpStop(vectorReference.x, vectorTarget.x) &&
           IsLerpStop(vectorReference.y, vectorTarget.y) &&
           IsLerpStop(vectorReference.z, vectorTarget.z);
}

hm::Quat Utils::GetQuaternion(hm::Vec3 rot) {
    return hm::EulerToQuat({Normal(rot.x), Normal(rot.y), Normal(rot.z)});
}

}  // namespace game
