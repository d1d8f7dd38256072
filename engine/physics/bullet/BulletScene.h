#pragma once
// The Bullet world behind a PhysicsWorld: every collider and body, kept in step with the
// scene's transforms. Private to engine/physics.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/CollisionFlags.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/bullet/ContactTracker.h"
#include "engine/physics/bullet/ControllerMotor.h"
#include "engine/physics/bullet/PairCache.h"
#include "engine/physics/bullet/PairFilter.h"
#include "engine/physics/bullet/PhysicsBody.h"
#include "engine/physics/bullet/PhysicsEntry.h"
#include "engine/scene/SceneObject.h"

namespace hm {

class CharacterController;
class Collider;
class PhysicsWorld;
class Rigidbody;
class World;

class BulletScene {
public:
    BulletScene(World& world, PhysicsWorld& owner, PhysicsSettings settings);
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    World& GetWorld() const { return world_; }
    PhysicsSettings& Settings() { return settings_; }
    btDiscreteDynamicsWorld& Dynamics() { return *dynamics_; }
    ContactTracker& Contacts() { return contacts_; }

    // Registration, from the components' OnEnable and OnDisable.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool notify);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);

    // Before a query: builds new colliders and, if any transform changed, brings every
    // changed collider to its transform.
    void EnsureSynced();
    // Also compares every collider's and body's fields with what was built.
    void SyncAll();
    void Step(float dt);
    // Shows interpolating bodies `alpha` (0..1) of the way from their last pose to the
    // current one.
    void Interpolate(float alpha);
    void SetGravity(Vec3 gravity);
    // After a change of the layer matrix: every object is paired afresh.
    void RefilterAll();

    // Brings one body's fields (and its colliders) in now.
    void SyncBody(Rigidbody& rb);
    // One of the collider's or body's fields was set: it is compared at the next step.
    void NoteFieldsSet(Collider& c);
    void NoteFieldsSet(Rigidbody& rb);
    // The body was given a force, an impulse or a move: it is applied at the next step.
    void NotePending(Rigidbody& rb);
    CollisionFlags MoveController(CharacterController& cc, Vec3 motion,
                                  std::vector<ControllerColliderHit>& hits);

private:
    struct Owned {
        std::vector<PhysicsEntry*> entries;
        PhysicsBody* body = nullptr;
    };

    // The probe: a transform of our own whose version reads the global change counter,
    // so that "did anything move since we synced" costs one call.
    bool CheckClean();
    void MarkSynced();

    void BuildPending();
    // Rebuilds the colliders whose fields were set, those compared at every step, and
    // those whose layer changed (when any did).
    void SyncFields();
    // Brings moved colliders to their transforms (and every one to its body after bodies
    // came or went).
    void PassEntries();
    // Brings moved bodies to their transforms (when any transform moved or bodies came or
    // went).
    void PassBodies();
    // Takes in the fields of the bodies whose fields were set, and of all when layers changed.
    void SyncBodyFields(bool layersChanged);
    bool FieldsChanged(const PhysicsEntry& e) const;
    void Build(PhysicsEntry& e);
    void BuildBody(PhysicsBody& b);
    void Unbuild(PhysicsEntry& e, bool rebuildBody);
    void Rebuild(PhysicsEntry& e);
    void RefreshPose(PhysicsEntry& e);
    btTransform EntryPose(const PhysicsEntry& e) const;
    PhysicsBody* AttachedBody(const Collider& c) const;

    void FinishBodies();
    // Applies what the bodies were given since the last step, in the order of the body list.
    void ApplyForces();
    void ListInterpolating(PhysicsBody& b);
    // Brings every collider and body below `root` (itself included) to its transform
    // after we moved it ourselves.
    void SyncSubtree(const Transform& root);

    void Own(PhysicsEntry& e);
    void Disown(PhysicsEntry& e);

    World& world_;
    PhysicsWorld& owner_;
    PhysicsSettings settings_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<PairCache> pairCache_;  // outlives the broadphase that uses it
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    PairFilter filter_{settings_};
    ContactTracker contacts_;
    ShapeFactory shapes_;  // before the entries, whose shapes may share its triangles

    std::vector<std::unique_ptr<PhysicsEntry>> entries_;
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    // Lists that keep their order: a removed entry leaves a null behind.
    std::vector<PhysicsEntry*> pendingEntries_;
    std::vector<PhysicsBody*> pendingBodies_;
    std::vector<PhysicsEntry*> dirtyEntries_;
    std::vector<PhysicsBody*> dirtyBodies_;
    std::vector<PhysicsBody*> forcedBodies_;
    // Every body whose `interpolate` is on (and some whose was): Interpolate looks at these.
    std::vector<PhysicsBody*> interpolating_;
    std::vector<PhysicsBody*> scratchBodies_;  // reused by SyncBodyFields and ApplyForces
    std::vector<PhysicsEntry*> watchedEntries_;
    size_t watchedHoles_ = 0;
    std::vector<PhysicsEntry*> scratchEntries_;  // reused by SyncFields and SyncBody
    uint64_t seenLayerChanges_ = 0;
    uint64_t builds_ = 0;  // colliders built so far
    ControllerMotor::Scratch motorScratch_;
    std::unordered_map<const SceneObject*, Owned> owned_;
    bool reattach_ = false;

    SceneObject probe_;
    uint64_t syncedVersion_ = 0;
};

}  // namespace hm
