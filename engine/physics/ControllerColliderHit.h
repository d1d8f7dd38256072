#pragma once
#include "engine/core/Math.h"

namespace hm {

class CharacterController;
class Collider;
class Rigidbody;
class SceneObject;

// One contact of a capsule controller during a Move.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;    // what the capsule touched
    Rigidbody* rigidbody = nullptr;  // its body, if any
    Vec3 point{0, 0, 0};             // world space
    Vec3 normal{0, 0, 0};            // of the touched surface, pointing towards the capsule
    Vec3 moveDirection{0, 0, 0};     // unit direction of the whole Move
    float moveLength = 0;            // metres travelled in this Move before the contact

    SceneObject* Object() const;  // the touched collider's scene object
};

}  // namespace hm
