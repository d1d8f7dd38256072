#pragma once
#include <optional>

#include "engine/data/TypeBuilder.h"
#include "engine/physics/PhysicsField.h"
#include "engine/scene/Component.h"

namespace hm {

class PhysicsWorld;
struct PhysicsBody;

// How AddForce and AddTorque read their vector.
enum class ForceMode {
    Force,           // newtons (newton-metres), spread over the next physics step
    Acceleration,    // m/s² (rad/s²), spread over the next step, whatever the mass
    Impulse,         // newton-seconds: velocity changes by impulse / mass at once
    VelocityChange,  // m/s (rad/s): velocity changes by the vector at once
};

// Makes its object (and the colliders on it and its children) a simulated body. A dynamic
// body moves under gravity, forces and contacts and writes its pose to the transform after
// each physics step; a kinematic body follows its transform and pushes dynamic bodies.
// Forces and impulses are applied at the next physics step. Changes to the fields take
// effect at the next step (or at once through velocity and force calls, which sync first).
class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // Setting one of these queues the body to be compared at the next step.
    template <class T>
    using Field = PhysicsField<Rigidbody, T>;
    Field<float> mass{this, 1};             // kg, > 0
    Field<float> drag{this, 0};             // per second: each step the velocity loses drag × step
    Field<float> angularDrag{this, 0.05f};  // per second, the same for the spin
    Field<bool> useGravity{this, true};
    Field<bool> isKinematic{this, false};
    Field<bool> freezeRotation{this, false};  // contacts and torques never turn it
    // Between steps the transform shows a blend of the last two poses.
    Field<bool> interpolate{this, false};
    // Swept tests so that fast bodies do not pass through thin walls.
    Field<bool> continuousCollision{this, false};

    // Linear velocity, m/s, and angular velocity, radians per second about world axes.
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Moves a kinematic body to the pose at the next step, with the velocity that implies
    // (so it pushes what is in the way); a dynamic body is placed there.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Rigidbody>& type);

private:
    friend class BulletScene;
    friend class PhysicsWorld;
    friend struct PhysicsBody;
    friend void NotePhysicsFieldSet(Rigidbody* body);

    struct Pending {
        Vec3 force{0, 0, 0};
        Vec3 acceleration{0, 0, 0};
        Vec3 impulse{0, 0, 0};
        Vec3 velocityChange{0, 0, 0};
        Vec3 torque{0, 0, 0};
        Vec3 angularAcceleration{0, 0, 0};
        Vec3 torqueImpulse{0, 0, 0};
        Vec3 angularVelocityChange{0, 0, 0};
        std::optional<Vec3> position;
        std::optional<Quat> rotation;
        bool Any() const;
    };

    PhysicsWorld* world_ = nullptr;  // set while registered
    PhysicsBody* body_ = nullptr;
    Pending pending_;
    // Kept while the body is not in a world; given to it when it enters.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
};

}  // namespace hm
