/*
 * Registers the box collider with its two described fields and packs them into a ColliderShape.
 */
#include "engine/physics/BoxCollider.h"

namespace hm {

HM_REGISTER_TYPE(BoxCollider)

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) {
    type.Describe("A box collider.");
    type.Base<Collider>();
    type.Field("center", &BoxCollider::center, "Middle of the box in local space, metres.");
    type.Field("size", &BoxCollider::size, "Full edge lengths in local space, metres.");
}

// Nothing is scaled or checked here: both values go out in local space.
ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.size = size;
    return s;
}

}  // namespace hm
