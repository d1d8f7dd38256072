/*
 * Finds the scene object through the contact's collider, null without one.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace hm {

SceneObject* Collision::Object() const {
    return collider ? &collider->Owner() : nullptr;
}

}  // namespace hm
