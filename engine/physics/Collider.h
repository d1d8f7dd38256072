#pragma once
#include "engine/data/TypeBuilder.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/ColliderField.h"
#include "engine/physics/ColliderShape.h"
#include "engine/scene/Component.h"

namespace hm {

class PhysicsWorld;
class Rigidbody;
struct PhysicsEntry;

// Base of every shape that takes part in physics: box, sphere, capsule and mesh colliders
// and the capsule controller. A collider is in the world while it is enabled and its
// object is active in the hierarchy; it follows its object's world transform. It belongs
// to the nearest enabled Rigidbody on its object or a parent (then it moves with that
// body), else it is static geometry.
class Collider : public Component {
public:
    Collider() = default;
    ~Collider() override;

    // A trigger volume reports overlaps (OnTriggerEnter/Stay/Exit) and stops nothing.
    // Setting a collider's fields counts at the next physics step.
    ColliderField<bool> isTrigger{this, false};

    // The body this collider moves with, or null for static geometry.
    Rigidbody* AttachedRigidbody() const;
    // The collider's box in world space, now.
    hm::Bounds Bounds() const;
    // The shape in local space, before scaling.
    virtual ColliderShape Shape() const = 0;
    virtual bool IsController() const { return false; }
    // Whether the physics compares this collider's shape at every step rather than only
    // after one of its fields was set: for shapes that can change behind the fields' back.
    virtual bool ComparedEachStep() const { return false; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Collider>& type);

private:
    friend class PhysicsWorld;
    friend class BulletScene;
    friend void NotePhysicsFieldSet(Collider* collider);
    PhysicsWorld* world_ = nullptr;  // set while registered
    PhysicsEntry* entry_ = nullptr;
};

}  // namespace hm
