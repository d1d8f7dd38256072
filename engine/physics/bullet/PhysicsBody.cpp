/*
 * Keeps one Bullet rigid body in step with a Rigidbody component and its scene transform. Build
 * makes the body, RebuildCompound gathers the colliders into its shape, and Reinsert copies the
 * component's fields and puts the body into the world. ApplyPending and ApplyDrag feed moves,
 * forces and drag into the simulation; WriteBack and Interpolate carry poses out to the transform.
 * Bullet places a body at its centre of mass while the scene places an object at its origin, so
 * poses cross between the two through BodyPose and ObjectPose, which share com.
 */
#include "engine/physics/bullet/PhysicsBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/PhysicsEntry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace hm {
namespace {

// Bodies slower than these for a while fall asleep: m/s and rad/s.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;
constexpr float kMinMass = 1e-4f;            // kg
constexpr float kPlaceholderRadius = 0.01f;  // metres

// The share of the velocity that drag leaves after one step.
float Keep(float drag, float step) {
    // Drag 2 over a 0.02 s step keeps 0.96 of the velocity. Drag 60 would give -0.2, and the clamp
    // to 0 stops the body instead of reversing it.
    return drag > 0 ? std::max(0.0f, 1 - drag * step) : 1.0f;
}

}  // namespace

PhysicsBody::Params PhysicsBody::Wanted() const {
    const Rigidbody& rb = *rigidbody;
    // The list is positional and must follow the member order of Params: two swapped floats or
    // flags would still compile.
    return {rb.mass,        rb.drag,           rb.angularDrag,        rb.useGravity,
            rb.isKinematic, rb.freezeRotation, rb.continuousCollision};
}

btTransform PhysicsBody::BodyPose(Vec3 position, Quat rotation) const {
    // com is in the object's frame, so it turns with the object: com (0, 1, 0) on an object at the
    // origin, rolled 90 degrees about z, puts the body at (-1, 0, 0).
    return ToBt(position + Rotate(rotation, com), rotation);
}

void PhysicsBody::ObjectPose(const btTransform& bodyPose, Vec3& position, Quat& rotation) const {
    // The rotation comes first because the step back from the centre of mass uses it. com must
    // still be the value the pose was made with, or the object shifts.
    rotation = Normalized(ToQuat(bodyPose.getRotation()));
    position = ToVec3(bodyPose.getOrigin()) - Rotate(rotation, com);
}

btTransform PhysicsBody::PartPose(const PhysicsEntry& part) const {
    // The offset is turned back but not divided by the object's scale, so it stays in metres: a
    // centre 2 m from an unrotated object of scale 2 gives 2, not 1.
    const Quat inverse = Inverse(transform->Rotation());
    const Vec3 center = part.transform->TransformPoint(part.shape.center);
    return btTransform(ToBt(Normalized(inverse * part.transform->Rotation())),
                       ToBt(Rotate(inverse, center - transform->Position())));
}

void PhysicsBody::Build() {
    placeholder = std::make_unique<btSphereShape>(kPlaceholderRadius);
    compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, placeholder.get());
    body = std::make_unique<btRigidBody>(info);
    tag = ObjectTag{};
    tag.role = TagRole::Body;
    tag.body = this;
    tag.owner = &rigidbody->Owner();
    tag.layer = tag.owner->Layer();
    // Bullet keeps the address of tag, and tag points back here, so this PhysicsBody must not move
    // in memory while the Bullet body exists.
    body->setUserPointer(&tag);
    body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    const btTransform pose = BodyPose(transform->Position(), transform->Rotation());
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    body->setLinearVelocity(ToBt(rigidbody->velocity_));
    body->setAngularVelocity(ToBt(rigidbody->angularVelocity_));
    previousPose = pose;
    syncedVersion = transform->WorldVersion();
    built = true;
    compoundDirty = true;
}

void PhysicsBody::RebuildCompound(btDiscreteDynamicsWorld& world) {
    Vec3 position;
    Quat rotation;
    // Read with the old com, before the loop's result replaces it. The same object pose is set
    // again below with the new com, so the object stays put when its colliders change.
    ObjectPose(body->getWorldTransform(), position, rotation);
    std::vector<btTransform> poses;
    Vec3 weighted(0, 0, 0);
    float volume = 0;
    minHalfExtent = 0;
    for (PhysicsEntry* p : parts) {
        poses.push_back(PartPose(*p));
        // Parts count by volume, as if of one density: volumes 1 and 3 at x = 0 and x = 4 give com
        // x = 3, and the children then sit at -3 and 1. The floor keeps the sum above zero
        // whenever there is a part.
        const float v = std::max(p->bt.volume, 1e-9f);
        weighted += ToVec3(poses.back().getOrigin()) * v;
        volume += v;
        minHalfExtent =
            poses.size() == 1 ? p->bt.minHalfExtent : std::min(minHalfExtent, p->bt.minHalfExtent);
    }
    com = volume > 0 ? weighted / volume : Vec3(0, 0, 0);
    auto fresh = std::make_unique<btCompoundShape>();
    for (size_t i = 0; i < parts.size(); ++i) {
        btTransform child = poses[i];
        child.setOrigin(child.getOrigin() - ToBt(com));
        fresh->addChildShape(child, parts[i]->bt.shape.get());
        parts[i]->childIndex = static_cast<int>(i);
        parts[i]->partPose = poses[i];
    }
    // Without parts the body wears the placeholder sphere, which still gives Reinsert an inertia
    // to work with; QuickAccept in the queries skips hollow bodies.
    hollow = parts.empty();
    if (inWorld) {
        world.removeRigidBody(body.get());
        inWorld = false;
    }
    body->setCollisionShape(hollow ? static_cast<btCollisionShape*>(placeholder.get())
                                   : fresh.get());
    // The old compound is freed here, once the body no longer points to it.
    compound = std::move(fresh);
    const btTransform pose = BodyPose(position, rotation);
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    compoundDirty = false;
    Reinsert(world);
}

void PhysicsBody::Reinsert(btDiscreteDynamicsWorld& world) {
    if (inWorld) {
        world.removeRigidBody(body.get());
        inWorld = false;
    }
    // ApplyDrag, ApplyPending and WriteBack read these copies rather than the component, so a
    // changed field takes effect at the next Reinsert.
    params = Wanted();
    tag.kinematic = params.isKinematic;
    tag.layer = rigidbody->Owner().Layer();
    float mass = params.mass;
    // Bullet treats mass 0 as static, so a mass of zero or less is raised to 1e-4 kg below. The
    // warning comes once per body, not at every reinsertion.
    if (!(mass > 0) && !warnedMass) {
        warnedMass = true;
        const std::string& scene = rigidbody->GetWorld().ScenePath();
        Log::Warning((scene.empty() ? "" : scene + ": ") + rigidbody->Owner().Path() +
                     ": Rigidbody.mass: must be above 0 kg");
    }
    mass = std::max(mass, kMinMass);
    const int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                    btCollisionObject::CF_STATIC_OBJECT);
    if (params.isKinematic) {
        // setMassProps with mass 0 raises Bullet's static flag; setCollisionFlags must come after
        // it to clear that flag again and leave the body kinematic.
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->forceActivationState(DISABLE_DEACTIVATION);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        body->setCollisionFlags(flags);
        body->setMassProps(mass, inertia);
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
    }
    body->setAngularFactor(params.freezeRotation ? 0 : 1);
    body->setDamping(0, 0);  // drag is ours: ApplyDrag
    // addRigidBody hands the world's gravity to bodies without this flag, so the flag has to be
    // settled before insertion. Gravity set by an earlier insertion would linger, hence the
    // explicit zero.
    if (params.useGravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    if (params.continuous && !hollow) {
        // Bullet sweeps the body once its motion in a step exceeds the threshold, using a sphere
        // that fits inside the smallest collider: a half extent of 0.5 m gives 0.25 m and 0.4 m.
        // Threshold 0 turns sweeping off.
        body->setCcdMotionThreshold(minHalfExtent * 0.5f);
        body->setCcdSweptSphereRadius(minHalfExtent * 0.8f);
    } else {
        body->setCcdMotionThreshold(0);
    }
    body->updateInertiaTensor();
    world.addRigidBody(body.get(), -1, -1);
    inWorld = true;
}

void PhysicsBody::ApplyDrag(float step) {
    if (!built || !inWorld || params.isKinematic || !body->isActive()) return;
    // Bullet's own damping, (1 - d)^step, cannot hold strong drag in single precision.
    body->setLinearVelocity(body->getLinearVelocity() * Keep(params.drag, step));
    body->setAngularVelocity(body->getAngularVelocity() * Keep(params.angularDrag, step));
}

void PhysicsBody::TeleportToTransform(btDiscreteDynamicsWorld& world) {
    syncedVersion = transform->WorldVersion();
    const btTransform pose = BodyPose(transform->Position(), transform->Rotation());
    body->setWorldTransform(pose);
    // With both transforms equal, Bullet sees no motion to turn into velocity for a kinematic
    // body.
    body->setInterpolationWorldTransform(pose);
    if (!params.isKinematic) body->activate(true);
    if (inWorld) world.updateSingleAabb(body.get());
}

void PhysicsBody::ApplyPending(btDiscreteDynamicsWorld& world) {
    Rigidbody::Pending& p = rigidbody->pending_;
    if (!p.Any()) return;
    if (p.position || p.rotation) {
        Vec3 position;
        Quat rotation;
        ObjectPose(body->getWorldTransform(), position, rotation);
        const btTransform pose =
            BodyPose(p.position.value_or(position), Normalized(p.rotation.value_or(rotation)));
        // A kinematic body keeps its pose before the step, so Bullet derives its velocity.
        body->setWorldTransform(pose);
        if (!params.isKinematic) body->setInterpolationWorldTransform(pose);
        if (inWorld) world.updateSingleAabb(body.get());
        // Lets WriteBack pass a kinematic body, which it otherwise skips.
        moved = true;
    }
    if (!params.isKinematic) {
        body->activate(true);
        // Acceleration is turned into force with the mass Bullet really uses: 3 m/s² on 2 kg adds
        // 6 N. Velocity changes are added directly, so mass plays no part in them.
        const float mass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
        body->applyCentralForce(ToBt(p.force + p.acceleration * mass));
        body->applyCentralImpulse(ToBt(p.impulse));
        body->setLinearVelocity(body->getLinearVelocity() +
                                ToBt(p.velocityChange) * body->getLinearFactor());
        btVector3 torque = ToBt(p.torque);
        // Angular acceleration needs the inertia tensor, but Bullet holds its inverse, so that is
        // inverted back; a singular one cannot be.
        const btMatrix3x3& invInertia = body->getInvInertiaTensorWorld();
        if (SqrMagnitude(p.angularAcceleration) > 0 &&
            std::fabs(invInertia.determinant()) > 1e-12f) {
            torque += invInertia.inverse() * ToBt(p.angularAcceleration);
        }
        body->applyTorque(torque);
        body->applyTorqueImpulse(ToBt(p.torqueImpulse));
        body->setAngularVelocity(body->getAngularVelocity() +
                                 ToBt(p.angularVelocityChange) * body->getAngularFactor());
    }
    // Cleared for kinematic bodies too, whose forces were ignored; otherwise they would pile up
    // until the body became dynamic.
    p = Rigidbody::Pending{};
}

bool PhysicsBody::WriteBack() {
    if (!built || !inWorld) return false;
    const bool simulated = !params.isKinematic && body->isActive();
    if (!simulated && !moved) return false;
    moved = false;
    Vec3 position;
    Quat rotation;
    ObjectPose(body->getWorldTransform(), position, rotation);
    rigidbody->GetTransform().SetPositionAndRotation(position, rotation);
    // Read after the write, so Interpolate does not mistake our own change for someone else's.
    syncedVersion = transform->WorldVersion();
    return true;
}

bool PhysicsBody::Interpolate(float alpha) {
    if (!built || !inWorld || params.isKinematic || !rigidbody->interpolate || !body->isActive())
        return false;
    // Moved by someone else since the step: that placement wins.
    if (transform->WorldVersion() != syncedVersion) return false;
    const btTransform& current = body->getWorldTransform();
    btTransform blend;
    // The blend runs between centre of mass poses, so a spinning object turns about that point.
    // Alpha 0 gives previousPose and 1 the current pose; the Bullet body itself is not touched.
    blend.setOrigin(previousPose.getOrigin().lerp(current.getOrigin(), alpha));
    blend.setRotation(previousPose.getRotation().slerp(current.getRotation(), alpha));
    Vec3 position;
    Quat rotation;
    ObjectPose(blend, position, rotation);
    rigidbody->GetTransform().SetPositionAndRotation(position, rotation);
    syncedVersion = transform->WorldVersion();
    return true;
}

}  // namespace hm
