#pragma once
// A bare world with physics, and builders for the small scenes of the physics tests.
#include <memory>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

namespace hm::test {

inline constexpr float kStep = 0.02f;

struct PhysicsScene {
    explicit PhysicsScene(PhysicsSettings settings = {}) {
        world.GetTime().SetFixedDeltaTime(kStep);
        physics = world.AddSystem(std::make_unique<PhysicsWorld>(world, settings));
    }

    // A box collider on a new object; `size` in metres, `euler` in degrees.
    BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size, Vec3 euler = Vec3(0),
                     Transform* parent = nullptr) {
        SceneObject* o = world.CreateObject(name, parent);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        BoxCollider* box = o->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
    BoxCollider* Floor(float y = 0) { return Box("Floor", Vec3(0, y - 0.5f, 0), Vec3(40, 1, 40)); }
    BoxCollider* Trigger(const std::string& name, Vec3 position, Vec3 size) {
        BoxCollider* box = Box(name, position, size);
        box->isTrigger = true;
        return box;
    }
    // A controller whose capsule (radius 0.5, height 2) stands with its feet at `feet`.
    CharacterController* Controller(const std::string& name, Vec3 feet) {
        SceneObject* o = world.CreateObject(name);
        o->GetTransform().SetPosition(feet);
        CharacterController* cc = o->AddComponent<CharacterController>();
        cc->center = Vec3(0, 1, 0);
        return cc;
    }
    Rigidbody* Body(Collider& c, float mass = 1) {
        Rigidbody* rb = c.Owner().AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }

    // One frame of exactly one physics step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) world.Frame(kStep);
    }
    // Moves the controller by `velocity` for one step's time, `steps` times, stepping the
    // world after each move; returns the flags of the last move.
    CollisionFlags Walk(CharacterController& cc, Vec3 velocity, int steps) {
        CollisionFlags flags = CollisionFlags::None;
        for (int i = 0; i < steps; ++i) {
            flags = cc.Move(velocity * kStep);
            Step();
        }
        return flags;
    }
    // Lets the controller settle on whatever is under it.
    void Settle(CharacterController& cc) { Walk(cc, Vec3(0, -2, 0), 10); }

    World world;
    PhysicsWorld* physics = nullptr;
};

}  // namespace hm::test
