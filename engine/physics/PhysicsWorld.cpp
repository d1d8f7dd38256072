/*
 * Puts a BulletScene behind the engine's world-system interface. Install turns project settings
 * into a PhysicsSettings and adds the system to the world; from then on the settings live in the
 * scene, where the getters read them and the setters change them. The queries sync changed
 * transforms first, settle whether triggers count, and pass the work to SceneQueries. FixedStep
 * advances the scene and sums the time taken, and BeforeUpdate then publishes that sum and blends
 * interpolated bodies.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletScene.h"
#include "engine/physics/bullet/SceneQueries.h"
#include "engine/scene/World.h"

namespace hm {

PhysicsWorld::PhysicsWorld(World& world, PhysicsSettings settings)
    : scene_(std::make_unique<BulletScene>(world, *this, settings)) {
    // Bodies and colliders that went live before the physics came.
    world.ForEachObject([this](SceneObject& o) {
        // Rigidbody::OnEnable does nothing while the world has no PhysicsWorld, so this pass makes
        // up for it. The world_ test keeps a registered component from being added twice.
        for (Rigidbody* rb : o.GetComponents<Rigidbody>()) {
            if (rb->IsActiveAndEnabled() && !rb->world_) scene_->AddBody(*rb);
        }
        for (Collider* c : o.GetComponents<Collider>()) {
            if (c->IsActiveAndEnabled() && !c->world_) scene_->AddCollider(*c);
        }
    });
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Install(World& world, const ProjectSettings* project) {
    // Without a project the defaults stand: all layers collide and queries skip triggers.
    PhysicsSettings settings;
    if (project) {
        Result<PhysicsSettings> read = PhysicsSettings::FromProject(*project);
        settings = read.value;
        for (const std::string& e : read.status.Errors()) Log::Error(e);
    }
    return *world.AddSystem(std::make_unique<PhysicsWorld>(world, settings));
}

namespace {
// Collide gives true and Ignore false whatever the settings say; UseGlobal follows
// queriesHitTriggers as it is at the time of the query.
bool HitsTriggers(QueryTriggers triggers, const PhysicsSettings& settings) {
    return triggers == QueryTriggers::UseGlobal ? settings.queriesHitTriggers
                                                : triggers == QueryTriggers::Collide;
}
}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                           RaycastHit& hit, QueryTriggers triggers) const {
    scene_->EnsureSynced();
    return SceneQueries::Raycast(scene_->Dynamics(), origin, direction, maxDistance, layerMask,
                                 HitsTriggers(triggers, scene_->Settings()), hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 int layerMask, QueryTriggers triggers) const {
    scene_->EnsureSynced();
    return SceneQueries::RaycastAll(scene_->Dynamics(), origin, direction, maxDistance, layerMask,
                                    HitsTriggers(triggers, scene_->Settings()));
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                              int layerMask, RaycastHit& hit, QueryTriggers triggers) const {
    scene_->EnsureSynced();
    return SceneQueries::SphereCast(scene_->Dynamics(), origin, radius, direction, maxDistance,
                                    layerMask, HitsTriggers(triggers, scene_->Settings()), hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, int layerMask,
                                                   QueryTriggers triggers) const {
    scene_->EnsureSynced();
    return SceneQueries::OverlapSphere(scene_->Dynamics(), center, radius, layerMask,
                                       HitsTriggers(triggers, scene_->Settings()));
}

Vec3 PhysicsWorld::Gravity() const {
    return scene_->Settings().gravity;
}
void PhysicsWorld::SetGravity(Vec3 gravity) {
    scene_->SetGravity(gravity);
}
bool PhysicsWorld::LayersCollide(int a, int b) const {
    return scene_->Settings().Collides(a, b);
}

// ignore is the reverse of the matrix's meaning, so ignore = true clears the pair's bit.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    scene_->Settings().SetCollides(a, b, !ignore);
    // Pairs already made are looked at again when their objects re-enter at the next step.
    scene_->RefilterAll();
}

bool PhysicsWorld::QueriesHitTriggers() const {
    return scene_->Settings().queriesHitTriggers;
}
void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
    scene_->Settings().queriesHitTriggers = hit;
}
const PhysicsSettings& PhysicsWorld::Settings() const {
    return scene_->Settings();
}
void PhysicsWorld::SyncTransforms() {
    scene_->SyncAll();
}

// Adds to the sum instead of replacing it, because one frame can hold several fixed steps: 1 ms
// and 2 ms make 3 ms.
void PhysicsWorld::FixedStep() {
    const auto start = std::chrono::steady_clock::now();
    scene_->Step(scene_->GetWorld().GetTime().FixedDeltaTime());
    stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PhysicsWorld::BeforeUpdate() {
    // The frame's fixed steps are over: they run before every system's BeforeUpdate.
    frameStepSeconds_ = stepSeconds_;
    stepSeconds_ = 0;
    const Time& time = scene_->GetWorld().GetTime();
    const float step = time.FixedDeltaTime();
    // A step of zero or NaN would make the division below meaningless. The timing above is
    // published all the same.
    if (!(step > 0)) return;
    // The time since the last fixed step as a share of a step: at time 1.03, with the last step at
    // 1.02 and a step of 0.02, alpha is 0.5. The clamp rules out extrapolation.
    const double alpha = (time.TimeAsDouble() - static_cast<double>(time.FixedTime())) / step;
    scene_->Interpolate(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

}  // namespace hm
