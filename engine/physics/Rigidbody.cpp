/*
 * Registers a simulated body with the world's BulletScene and passes calls on to it. world_ and
 * body_ are set while the body is registered, but the Bullet object behind body_ may be built
 * later, so both stages are tested before it is used. Velocity calls sync the body and act at
 * once, whereas forces and moves gather in pending_ until a step applies them.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/BulletScene.h"
#include "engine/scene/World.h"

namespace hm {

HM_REGISTER_TYPE(Rigidbody)

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& type) {
    type.Describe("Makes its object a simulated body.");
    type.Field("mass", &Rigidbody::mass, "Mass in kg, above 0.");
    type.Field("drag", &Rigidbody::drag, "Share of the velocity lost per second.");
    type.Field("angularDrag", &Rigidbody::angularDrag, "Share of the spin lost per second.");
    type.Field("useGravity", &Rigidbody::useGravity, "Falls under the world's gravity.");
    type.Field("isKinematic", &Rigidbody::isKinematic,
               "Follows its transform instead of being simulated.");
    type.Field("freezeRotation", &Rigidbody::freezeRotation,
               "Never turned by contacts or torques.");
    type.Field("interpolate", &Rigidbody::interpolate,
               "Shows a blend of the last two steps between steps.");
    type.Field("continuousCollision", &Rigidbody::continuousCollision,
               "Swept tests so that fast bodies do not pass through thin walls.");
    type.Property(
        "velocity", [](const Rigidbody& rb) { return rb.velocity(); }, "m/s");
    type.Property(
        "angularVelocity", [](const Rigidbody& rb) { return rb.angularVelocity(); }, "rad/s");
    type.Operation("WakeUp", &Rigidbody::WakeUp, "Wakes a sleeping body.");
    type.Operation("Sleep", &Rigidbody::Sleep,
                   "Puts the body to sleep until something touches it.");
}

// A body outside a world needs no note: BuildBody queues each body it builds, so fields set
// earlier are taken in then.
void NotePhysicsFieldSet(Rigidbody* body) {
    if (body && body->world_) body->world_->scene_->NoteFieldsSet(*body);
}

// position and rotation count by being present, so a move to the origin is still pending work.
// AddBody uses the answer to queue forces that outlived a removal.
bool Rigidbody::Pending::Any() const {
    const Vec3 zero(0, 0, 0);
    return force != zero || acceleration != zero || impulse != zero || velocityChange != zero ||
           torque != zero || angularAcceleration != zero || torqueImpulse != zero ||
           angularVelocityChange != zero || position || rotation;
}

// ~BulletScene clears world_, so a body that outlives the scene does not call into it.
Rigidbody::~Rigidbody() {
    if (world_) world_->scene_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (auto* physics = GetWorld().TryService<PhysicsWorld>()) physics->scene_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->scene_->RemoveBody(*this);
}

// Bullet holds the current value once the body is built; until then the stored one answers.
Vec3 Rigidbody::velocity() const {
    return body_ && body_->built ? ToVec3(body_->body->getLinearVelocity()) : velocity_;
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ && body_->built ? ToVec3(body_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    velocity_ = v;
    if (!body_) return;
    // Builds the body if it is still pending and takes in changed fields, so that the isKinematic
    // test below sees the current setting and not the one of the last step.
    world_->scene_->SyncBody(*this);
    if (body_->built && !body_->params.isKinematic) {
        body_->body->setLinearVelocity(ToBt(v));
        body_->body->activate(true);
    }
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (!body_) return;
    world_->scene_->SyncBody(*this);
    if (body_->built && !body_->params.isKinematic) {
        body_->body->setAngularVelocity(ToBt(w));
        body_->body->activate(true);
    }
}

// Calls add up within their mode until the step: 10 N and then 5 N along one axis act as 15 N. A
// body that is not registered drops the call.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!body_) return;
    world_->scene_->NotePending(*this);
    switch (mode) {
        case ForceMode::Force:
            pending_.force += force;
            break;
        case ForceMode::Acceleration:
            pending_.acceleration += force;
            break;
        case ForceMode::Impulse:
            pending_.impulse += force;
            break;
        case ForceMode::VelocityChange:
            pending_.velocityChange += force;
            break;
    }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!body_) return;
    world_->scene_->NotePending(*this);
    switch (mode) {
        case ForceMode::Force:
            pending_.torque += torque;
            break;
        case ForceMode::Acceleration:
            pending_.angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            pending_.torqueImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            pending_.angularVelocityChange += torque;
            break;
    }
}

// The last target given before the step wins, unlike forces, which add up.
void Rigidbody::MovePosition(Vec3 position) {
    if (!body_) return;
    world_->scene_->NotePending(*this);
    pending_.position = position;
}

void Rigidbody::MoveRotation(Quat rotation) {
    if (!body_) return;
    world_->scene_->NotePending(*this);
    pending_.rotation = rotation;
}

void Rigidbody::Sleep() {
    if (!body_) return;
    world_->scene_->SyncBody(*this);
    if (!body_->built || body_->params.isKinematic) return;
    body_->body->setLinearVelocity(btVector3(0, 0, 0));
    body_->body->setAngularVelocity(btVector3(0, 0, 0));
    // The forced variant takes hold whatever state the body is in; Bullet's plain setter has no
    // effect under DISABLE_DEACTIVATION.
    body_->body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (body_ && body_->built) body_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return body_ && body_->built && !body_->params.isKinematic &&
           body_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace hm
