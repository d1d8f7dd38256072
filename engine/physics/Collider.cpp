/*
 * Ties a collider's life to the physics scene: enabling adds it, disabling or destruction removes
 * it. While it is registered, world_ leads to the scene, and field changes are passed on there.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletScene.h"
#include "engine/scene/World.h"

namespace hm {

HM_REGISTER_TYPE(Collider)

void Collider::Reflect(TypeBuilder<Collider>& type) {
    type.Describe("Any collider: box, sphere, capsule, mesh or the capsule controller.");
    type.Field("isTrigger", &Collider::isTrigger,
               "Reports overlaps instead of blocking (the capsule controller never is one).");
}

void NotePhysicsFieldSet(Collider* collider) {
    // An unregistered collider has no scene to tell, so setting its fields merely stores them.
    if (collider && collider->world_) collider->world_->scene_->NoteFieldsSet(*collider);
}

Collider::~Collider() {
    // Only when the whole world goes down does a collider die without OnDisable.
    if (world_) world_->scene_->RemoveCollider(*this, false);
}

void Collider::OnEnable() {
    if (auto* physics = GetWorld().TryService<PhysicsWorld>()) physics->scene_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->scene_->RemoveCollider(*this, true);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // A built entry already knows its body. Otherwise the search goes from the collider's own
    // object upwards, passing over disabled bodies.
    if (entry_ && entry_->built) return entry_->tag.body ? entry_->tag.body->rigidbody : nullptr;
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        for (Rigidbody* rb : t->Object().GetComponents<Rigidbody>()) {
            if (rb->IsActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

hm::Bounds Collider::Bounds() const {
    // Computed afresh from the present fields and transform, without waiting for a step.
    return WorldBounds(Shape(), GetTransform());
}

}  // namespace hm
