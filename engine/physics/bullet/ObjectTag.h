#pragma once
#include <cstdint>

namespace hm {

class SceneObject;
struct PhysicsBody;
struct PhysicsEntry;

// What each Bullet collision object stands for; its user pointer points here.
enum class TagRole : uint8_t {
    Static,    // a collider without a body: level geometry or a still trigger volume
    Follower,  // a trigger on a body, or a controller's capsule: follows its transform
    Body,      // a rigid body with its colliders as one compound shape
};

struct ObjectTag {
    TagRole role = TagRole::Static;
    bool trigger = false;
    bool controller = false;
    bool kinematic = false;         // Body only
    int layer = 0;                  // as last brought into the simulation
    PhysicsEntry* entry = nullptr;  // null for a Body
    PhysicsBody* body = nullptr;    // a Body itself, or the body a Follower belongs to
    const SceneObject* owner = nullptr;

    bool Moves() const { return role != TagRole::Static; }
    bool IsDynamicBody() const { return role == TagRole::Body && !kinematic; }
};

}  // namespace hm
