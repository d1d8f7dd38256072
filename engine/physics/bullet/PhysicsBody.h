#pragma once
// One rigid body in the simulation. Private to engine/physics.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/bullet/ObjectTag.h"
#include "engine/physics/bullet/ShapeFactory.h"

namespace hm {

class Rigidbody;
class Transform;

struct PhysicsBody {
    // The fields of the component as last applied.
    struct Params {
        float mass = 1;
        float drag = 0;
        float angularDrag = 0;
        bool useGravity = true;
        bool isKinematic = false;
        bool freezeRotation = false;
        bool continuous = false;
        bool operator==(const Params&) const = default;
    };

    Rigidbody* rigidbody = nullptr;
    const Transform* transform = nullptr;
    size_t index = 0;
    ObjectTag tag;
    bool built = false;
    bool pending = false;
    size_t pendingSlot = 0;               // in BulletScene's pending list while pending
    bool dirty = false;                   // a field was set since the last step
    size_t dirtySlot = 0;                 // in BulletScene's dirty list while dirty
    bool forced = false;                  // forces, impulses or moves wait for the next step
    size_t interpolatingSlot = SIZE_MAX;  // in BulletScene's interpolating list, if listed
    size_t forcedSlot = 0;                // in BulletScene's forced list while forced
    bool inWorld = false;
    bool compoundDirty = true;
    bool hollow = true;  // no collider yet: collides with nothing
    Params params;
    uint64_t syncedVersion = 0;

    std::vector<PhysicsEntry*> parts;      // compound children, in child order
    std::vector<PhysicsEntry*> followers;  // triggers and controllers that ride along
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    std::unique_ptr<btRigidBody> body;
    Vec3 com{0, 0, 0};  // centre of mass in the object's unscaled frame, metres

    btTransform previousPose = btTransform::getIdentity();  // before the last step
    Vec3 preStepVelocity{0, 0, 0};
    bool moved = false;  // MovePosition/MoveRotation applied this step

    float minHalfExtent = 0;  // of the smallest collider, metres
    bool warnedMass = false;

    // The component's fields now.
    Params Wanted() const;
    // The body's pose for an object pose, and back (the body sits at the centre of mass).
    btTransform BodyPose(Vec3 position, Quat rotation) const;
    void ObjectPose(const btTransform& bodyPose, Vec3& position, Quat& rotation) const;
    // A collider's pose relative to the body's object, unscaled.
    btTransform PartPose(const PhysicsEntry& part) const;

    // Makes the Bullet body (not yet in the world: RebuildCompound puts it there).
    void Build();
    // Rebuilds the compound from the parts and reinserts the body.
    void RebuildCompound(btDiscreteDynamicsWorld& world);
    // Takes the component's fields and puts the body (back) into the world.
    void Reinsert(btDiscreteDynamicsWorld& world);
    // Takes drag × step of the velocity (and spin) away, before a step.
    void ApplyDrag(float step);
    // Places the body where its transform is, with no velocity implied.
    void TeleportToTransform(btDiscreteDynamicsWorld& world);
    // Applies the forces, impulses and moves gathered since the last step.
    void ApplyPending(btDiscreteDynamicsWorld& world);
    // Writes the body's pose to its transform if it moved; true if it did.
    bool WriteBack();
    // Shows the pose `alpha` of the way from the last step's start; true if it wrote.
    bool Interpolate(float alpha);
};

}  // namespace hm
