/*
 * Registers the sphere collider's fields and describes the sphere as a ColliderShape in local,
 * unscaled terms; BulletScene handles the scale itself and compares shapes to notice edits.
 */
#include "engine/physics/SphereCollider.h"

namespace hm {

HM_REGISTER_TYPE(SphereCollider)

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type) {
    type.Describe("A sphere collider.");
    type.Base<Collider>();
    type.Field("center", &SphereCollider::center, "Middle of the sphere in local space, metres.");
    type.Field("radius", &SphereCollider::radius, "Radius before scaling, metres.");
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

}  // namespace hm
