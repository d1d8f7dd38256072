#pragma once
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/WorldSystem.h"

namespace hm {

class BulletScene;
class CharacterController;
class Collider;
class ProjectSettings;
class Rigidbody;
class World;

// The physics of one world. Its FixedStep, after every FixedUpdate and step routine,
// brings changed transforms into the simulation, advances it by exactly the fixed step,
// writes dynamic bodies back to their transforms and then reports trigger and contact
// events. Queries between steps see every collider where its transform is now.
class PhysicsWorld final : public WorldSystem {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(World& world, PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Adds a physics world with the project's settings to `world` (each mistake in the
    // settings is logged once; the default stands in for it).
    static PhysicsWorld& Install(World& world, const ProjectSettings* project);

    // The nearest hit along the ray within maxDistance (metres) on the layers of
    // `layerMask`. Rays starting inside a collider do not hit that collider.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                 QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    // Every collider along the ray, nearest first, one hit each.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       int layerMask,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    // A sphere of `radius` swept along the ray; the nearest collider it meets.
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, int layerMask,
                    RaycastHit& hit, QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    // The colliders that overlap the sphere.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal) const;

    Vec3 Gravity() const;
    void SetGravity(Vec3 gravity);
    bool LayersCollide(int a, int b) const;
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool QueriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);
    const PhysicsSettings& Settings() const;

    // Brings every collider and field change into the simulation now (queries and moves
    // do it by themselves for changed transforms).
    void SyncTransforms();

    // CPU seconds the simulation's steps took in this frame (0 in a frame without a step).
    double FrameStepSeconds() const { return frameStepSeconds_; }

    void FixedStep() override;
    void BeforeUpdate() override;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    friend void NotePhysicsFieldSet(Collider* collider);
    friend void NotePhysicsFieldSet(Rigidbody* body);

    std::unique_ptr<BulletScene> scene_;
    double stepSeconds_ = 0;  // of the steps since the last frame's update
    double frameStepSeconds_ = 0;
};

}  // namespace hm
