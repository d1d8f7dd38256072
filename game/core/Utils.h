#pragma once
#include "engine/core/Math.h"

namespace game {

// Small stateless angle and distance routines shared by the game's components.
class Utils {
public:
    // The remainder of a by 360 (sign of a kept), lowered by 360 above 180: angles read from
    // a rotation come out in (-180, 180]. With round, to the nearest degree, halves to even,
    // so 359.95 reads as 0.
    static float GetNormalAngle(float a, bool round);
    // Whether an Euler angle read back from a rotation (0 to 360 degrees) stands at the placed
    // orientation: rounded to the nearest degree, halves to even, it is 0, or 360 for a
    // reading a fraction below a full turn. The wheel lock and the rotation puzzle test
    // their solutions with it.
    static bool IsHomeAngle(float eulerDegrees);
    // Squared horizontal distance (x and z only), to compare with squared ranges.
    static float FastDistance(hm::Vec3 a, hm::Vec3 b);
    // Whether an angle eased towards targetAngle has arrived, within 0.05 degrees. The
    // reference is read from a rotation (0 to 360); the target may lie in any range.
    static bool IsLerpStop(float angleReference, float targetAngle);
    // The one-angle test for x, y and z.
    static bool IsLerpStop(hm::Vec3 vectorReference, hm::Vec3 vectorTarget);
    // The rotation of three Euler angles in degrees, each brought into (-360, 180] first.
    static hm::Quat GetQuaternion(hm::Vec3 rot);
};

}  // namespace game
