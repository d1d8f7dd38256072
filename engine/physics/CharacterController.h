#pragma once
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/physics/ControllerColliderHit.h"

namespace hm {

// The capsule that walks: Move slides it along what it touches, climbs steps up to
// `stepOffset`, refuses slopes steeper than `slopeLimit` and reports every contact to
// OnControllerColliderHit on its object's components. The capsule stays upright whatever
// the object's rotation and never pushes anything. Other controllers, ray casts and
// trigger volumes see it as a collider while `detectCollisions` is on.
class CharacterController final : public Collider {
public:
    ColliderField<Vec3> center{this, Vec3(0, 0, 0)};  // middle of the capsule, local, metres
    ColliderField<float> radius{this, 0.5f};  // metres, scaled by the larger horizontal scale
    ColliderField<float> height{this, 2.0f};  // full height with both caps, metres, y-scaled
    float stepOffset = 0.3f;
    float slopeLimit = 45;    // degrees; steeper ground is slid down, not stood on
    float skinWidth = 0.08f;  // gap kept to what the capsule touches, metres
    // Off: the capsule leaves the world (rays, triggers and other controllers pass through
    // it); its own Move still collides.
    ColliderField<bool> detectCollisions{this, true};

    // Moves by `motion` (metres, world space) as far as the world allows; returns where
    // it touched. Does nothing on a disabled or inactive controller.
    CollisionFlags Move(Vec3 motion);
    // Moves at `speed` (m/s, its vertical part ignored) for the frame time, falling under
    // the world's gravity; returns whether it stands on the ground.
    bool SimpleMove(Vec3 speed);

    // The last Move had ground below.
    bool isGrounded() const { return HasAny(flags_, CollisionFlags::Below); }
    // The capsule's actual displacement in the last Move divided by the frame time, m/s.
    Vec3 velocity() const { return velocity_; }
    CollisionFlags collisionFlags() const { return flags_; }

    ColliderShape Shape() const override;
    bool IsController() const override { return true; }

    static void Reflect(TypeBuilder<CharacterController>& type);

private:
    struct MoveLists {
        std::vector<ControllerColliderHit> hits;
        std::vector<Ref<Collider>> touched;
        std::vector<Ref<Component>> receivers;
    };

    CollisionFlags flags_ = CollisionFlags::None;
    MoveLists lists_;      // reused by Move, so that walking allocates nothing
    bool moving_ = false;  // inside Move
    Vec3 velocity_{0, 0, 0};
    float fallSpeed_ = 0;  // SimpleMove's vertical speed, m/s
};

}  // namespace hm
