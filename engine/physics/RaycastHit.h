#pragma once
#include "engine/core/Math.h"

namespace hm {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// Whether a query reports trigger volumes: as the project's "queriesHitTriggers" says, or
// explicitly.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

// What a ray or sweep met. The pointers are valid for the frame of the query only.
struct RaycastHit {
    Vec3 point{0, 0, 0};   // world space
    Vec3 normal{0, 0, 0};  // of the surface that was hit, unit length
    float distance = 0;    // from the origin along the direction, metres
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any

    // The scene object that carries the collider.
    SceneObject* Object() const;
    // The rigid body's transform when the collider belongs to one, else the collider's.
    Transform* GetTransform() const;
};

}  // namespace hm
