/*
 * Finds the touched scene object through the hit's collider, null without one.
 */
#include "engine/physics/ControllerColliderHit.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace hm {

SceneObject* ControllerColliderHit::Object() const {
    return collider ? &collider->Owner() : nullptr;
}

}  // namespace hm
