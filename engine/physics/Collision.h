#pragma once
#include "engine/core/Math.h"

namespace hm {

class Collider;
class Rigidbody;
class SceneObject;

// A contact between rigid bodies as seen by one side: everything is about the other side.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
    // The other side's velocity minus this side's, just before they met, m/s.
    Vec3 relativeVelocity{0, 0, 0};
    Vec3 point{0, 0, 0};   // world space
    Vec3 normal{0, 0, 0};  // unit, pointing from the other side towards this one

    SceneObject* Object() const;  // the other collider's scene object
};

}  // namespace hm
