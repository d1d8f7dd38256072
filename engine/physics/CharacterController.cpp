/*
 * Walks a capsule through the world and tells its object's components what it touched. Move hands
 * the motion to the physics scene, which fills the flags and the hit list, then works out the
 * velocity and calls the hit callbacks. SimpleMove adds falling on top of Move and carries its
 * vertical speed from one call to the next. The grounded state is the Below flag of the last Move,
 * so it changes only when the controller moves.
 */
#include "engine/physics/CharacterController.h"

#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/BulletScene.h"
#include "engine/scene/World.h"

namespace hm {

HM_REGISTER_TYPE(CharacterController)

void CharacterController::Reflect(TypeBuilder<CharacterController>& type) {
    type.Describe("The capsule that walks: collide and slide, steps, slopes.");
    type.Base<Collider>();
    type.Field("center", &CharacterController::center,
               "Middle of the capsule in local space, metres.");
    type.Field("radius", &CharacterController::radius, "Radius, metres.");
    type.Field("height", &CharacterController::height, "Full height with both caps, metres.");
    type.Field("stepOffset", &CharacterController::stepOffset, "Highest step climbed, metres.");
    type.Field("slopeLimit", &CharacterController::slopeLimit,
               "Steepest ground stood on, degrees.");
    type.Field("skinWidth", &CharacterController::skinWidth,
               "Gap kept to what it touches, metres.");
    type.Field("detectCollisions", &CharacterController::detectCollisions,
               "Seen by rays, triggers and other controllers.");
    type.Property("isGrounded", [](const CharacterController& c) { return c.isGrounded(); });
    type.Property(
        "velocity", [](const CharacterController& c) { return c.velocity(); }, "m/s");
    type.Property(
        "collisionFlags",
        [](const CharacterController& c) { return static_cast<int>(c.collisionFlags()); },
        "1 sides, 2 above, 4 below");
}

// The axis is fixed to y, unlike CapsuleCollider's, since the controller has no direction field.
ColliderShape CharacterController::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = 1;
    return s;
}

CollisionFlags CharacterController::Move(Vec3 motion) {
    PhysicsWorld* physics = GetWorld().TryService<PhysicsWorld>();
    if (!IsActiveAndEnabled() || !physics) return CollisionFlags::None;
    // The lists are kept from one Move to the next; a Move from inside a hit callback
    // (rare) takes lists of its own.
    MoveLists own;
    MoveLists& lists = moving_ ? own : lists_;
    // Only the outermost Move lowers the flag again. If a nested one did, a second nested Move
    // would take lists_ while the outer loop still reads it.
    const bool outer = !moving_;
    moving_ = true;
    lists.hits.clear();
    const Vec3 before = GetTransform().Position();
    flags_ = physics->scene_->MoveController(*this, motion, lists.hits);
    const float dt = GetTime().DeltaTime();
    // Measured from the distance really covered: asked for 1 m in 0.02 s but stopped after 0.2 m,
    // the capsule reports 10 m/s, not 50. A zero frame time gives zero velocity instead of a
    // division by zero.
    velocity_ = dt > 0 ? (GetTransform().Position() - before) / dt : Vec3(0, 0, 0);

    // The contacts are reported once the move is over; a callback may switch anything off.
    const std::vector<ControllerColliderHit>& hits = lists.hits;
    lists.touched.clear();
    lists.receivers.clear();
    if (!hits.empty()) {
        // Runs parallel to hits, touched[i] for hits[i], so the loop below can tell when a
        // callback has done away with a collider.
        for (const ControllerColliderHit& h : hits) lists.touched.emplace_back(h.collider);
        // The receivers are copied first because a callback may add or remove components, which
        // would upset a walk over the live list.
        for (const auto& c : Owner().Components()) {
            if (!c->IsBeingDestroyed()) lists.receivers.emplace_back(c.get());
        }
    }
    const Ref<CharacterController> self(this);
    for (size_t i = 0; i < hits.size(); ++i) {
        for (const Ref<Component>& ref : lists.receivers) {
            Component* c = ref.Get();
            // Tested before each callback, since the one before may have changed any of it. The
            // order matters: Owner() is reached through this controller, so self comes first. The
            // break leaves only this hit; the next hit is tested afresh.
            if (!self || !Owner().ActiveInHierarchy() || !lists.touched[i]) break;
            if (c) c->OnControllerColliderHit(hits[i]);
        }
    }
    if (outer) moving_ = false;
    return flags_;
}

// Turns a speed into one frame's motion. Standing under gravity of -9.81 with a frame of 0.02 s,
// the fall speed becomes -0.1962 m/s and the capsule is moved down about 0.004 m, which lets Move
// find the ground again.
bool CharacterController::SimpleMove(Vec3 speed) {
    PhysicsWorld* physics = GetWorld().TryService<PhysicsWorld>();
    if (!IsActiveAndEnabled() || !physics) return false;
    const float dt = GetTime().DeltaTime();
    if (isGrounded()) fallSpeed_ = 0;
    fallSpeed_ += physics->Gravity().y * dt;
    Move(Vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    // Landing ends the fall, so that the speed gathered on the way down is not carried into a
    // later one.
    if (isGrounded()) fallSpeed_ = 0;
    return isGrounded();
}

}  // namespace hm
