/*
 * Finds the scene object and transform behind a hit, preferring the rigid body's transform, and
 * gives null when nothing was hit.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

namespace hm {

SceneObject* RaycastHit::Object() const {
    return collider ? &collider->Owner() : nullptr;
}

Transform* RaycastHit::GetTransform() const {
    if (rigidbody) return &rigidbody->GetTransform();
    return collider ? &collider->GetTransform() : nullptr;
}

}  // namespace hm
