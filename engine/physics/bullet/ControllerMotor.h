#pragma once
// The capsule controller's collide-and-slide on Bullet's convex sweeps. Private to
// engine/physics.
#include <vector>

#include "engine/physics/CollisionFlags.h"
#include "engine/physics/bullet/BulletMath.h"

namespace hm {

class Collider;
class Transform;
struct PhysicsSettings;

class ControllerMotor {
public:
    struct Params {
        float skinWidth = 0.08f;  // metres
        float stepOffset = 0.3f;  // metres
        float slopeLimit = 45;    // degrees
        int layer = 0;
    };
    struct Contact {
        Collider* collider;
        Vec3 point, normal;
        float moved;  // metres travelled in this Move before the contact
    };
    struct Result {
        Vec3 end{0, 0, 0};
        CollisionFlags flags = CollisionFlags::None;
        std::vector<Contact> contacts;
        std::vector<Collider*> triggers;  // trigger volumes the capsule passed into
    };
    struct Attempt {
        Vec3 pos{0, 0, 0};
        CollisionFlags flags = CollisionFlags::None;
        std::vector<Contact> contacts;
        std::vector<std::pair<Collider*, float>> triggers;  // with the distance moved when met
        float travelled = 0;
        float lifted = 0;
    };
    // The lists a Move fills, kept from one Move to the next so that walking allocates
    // nothing. One per physics world; a Move does not nest.
    struct Scratch {
        Attempt tries[2];
        std::vector<std::pair<Collider*, float>> swept;  // the triggers of one sweep
        Result result;
    };

    // `self` is the controller's own collision object (its shape is the capsule), `root`
    // the controller's transform: nothing in its hierarchy stops it.
    ControllerMotor(btCollisionWorld& world, btCollisionObject& self, const Transform& root,
                    const PhysicsSettings& settings, Params params, Scratch& scratch);

    // Moves the capsule's centre from `start` by `motion`. The result lives in the scratch
    // until the next Move.
    const Result& Move(Vec3 start, Vec3 motion, bool wasGrounded);

private:
    struct Sweep {
        bool hit = false;
        float distance = 0;  // to the contact along the direction, metres
        Vec3 point{0, 0, 0}, normal{0, 0, 0};
        Collider* collider = nullptr;
    };

    Sweep Cast(Attempt& a, Vec3 from, Vec3 dir, float length);
    float Allowed(const Sweep& s, Vec3 dir, float length) const;
    void Record(Attempt& a, const Sweep& s);
    // Whether the capsule may stand on what the sweep met.
    bool StandsOn(const Sweep& s) const;
    void Run(Attempt& a, Vec3 start, Vec3 motion, float stepUp, bool reportBelow);
    void Slide(Attempt& a, Vec3 horizontal);
    void Descend(Attempt& a, float distance, bool reportBelow);
    Vec3 Depenetrate(Vec3 center);

    btCollisionWorld& world_;
    btCollisionObject& self_;
    const btConvexShape& capsule_;
    const Transform& root_;
    const PhysicsSettings& settings_;
    Params params_;
    Scratch& scratch_;
    float cosSlope_;
    float startFeet_ = 0;  // height of the capsule's lowest point when the Move began
};

}  // namespace hm
