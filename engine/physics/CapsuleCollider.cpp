/*
 * Describes the capsule to the type system and to the physics. Reflect names its four fields, and
 * Shape gathers their present values into a ColliderShape.
 */
#include "engine/physics/CapsuleCollider.h"

namespace hm {

HM_REGISTER_TYPE(CapsuleCollider)

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& type) {
    type.Describe("A capsule collider along one local axis.");
    type.Base<Collider>();
    type.Field("center", &CapsuleCollider::center, "Middle of the capsule in local space, metres.");
    type.Field("radius", &CapsuleCollider::radius, "Radius before scaling, metres.");
    type.Field("height", &CapsuleCollider::height, "Full length with both caps, metres.");
    type.Field("direction", &CapsuleCollider::direction, "Axis: 0 x, 1 y, 2 z.");
}

// Copies the fields raw; scaling, negative sizes and an out-of-range axis are dealt with in
// WorldBounds.
ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

}  // namespace hm
